/*
 * Writes CP2K's input text for a model from the form's options, and says when a model can not be
 * written. cp2k_refusal walks the atoms and checks each element against the kinds table and the
 * DZV-GTH rule; cp2k_input appends the FORCE_EVAL, SUBSYS and GLOBAL sections in file order, with
 * the RESP properties section only for the "Electrostatics" run type. The kinds table serves both:
 * it lists the elements accepted and the KIND sections written. cp2k_input writes KIND sections
 * for H, C, N and O whatever the model holds, so cp2k_refusal is to be asked first.
 */
#include "CP2K_input.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Input_text.h"
#include "Model/Model.h"
#include "Util/Flaw.h"

#include <cstring>
#include <string>

namespace QV {

namespace {

// The line followed by n blanks, then a line end.
Text line(const char* text, int blanks = 0) { return Text(text) + Text(std::string(blanks, ' ').c_str()) + "\n"; }
// A line of 52 blanks, used as the separator between sections.
Text blank_line() { return line("", 52); }

// Each row is an element symbol and the q number of its pseudopotential name: C with PBE gives
// "GTH-PBE-q4".
const char* const kinds[][2] = {{"H", "1"}, {"C", "4"}, {"N", "5"}, {"O", "6"}};

// The pseudopotential family for the form's functional text; any other text reaches QV_FLAW.
Text family(const Text& functional) {
  if (functional == "BLYP") return "BLYP";
  if (functional == "PADE (LDA)") return "PADE";
  if (functional == "PBE") return "PBE";
  QV_FLAW("Unknown DFT");
}

// One KIND block per table row, in table order, not per element of the model. With PBE and
// aug-DZVP-GTH the O block reads "&KIND O", "BASIS_SET aug-DZVP-GTH", "POTENTIAL GTH-PBE-q6",
// "&END KIND".
Text kind_text(const CP2K_options& o) {
  const Text f = family(o.functional);
  Text t;
  for (const auto& kind : kinds) {
    t += Text("    &KIND ") + kind[0] + " \n";
    t += Text("      BASIS_SET ") + one_input_line(o.basis) + " \n";
    t += Text("      POTENTIAL GTH-") + f + "-q" + kind[1] + " \n";
    t += "    &END KIND \n";
  }
  return t;
}

}  // namespace

// Stops at the first atom that fails and numbers atoms from 1: a sulphur at index 2 gives "atom 3
// is S". With DZV-GTH every non-hydrogen atom is refused, so only all-hydrogen models pass.
Text cp2k_refusal(const CP2K_options& o, const Model& model) {
  for (int i = 0; i < model.atom_count(); ++i) {
    const char* symbol = model.atom(i).element().symbol();
    bool known = false;
    // known turns true on the first matching row and stays true.
    for (const auto& kind : kinds) known = known || std::strcmp(symbol, kind[0]) == 0;
    if (!known)
      return Text("CP2K can not take this model: its input has basis sets and pseudopotentials for H, C, N and O "
                  "only, and atom ") +
             Text(i + 1) + " is " + symbol + ".";
    if (o.basis == "DZV-GTH" && std::strcmp(symbol, "H") != 0)
      return Text("CP2K can not take this model: the basis set DZV-GTH exists for H only, and atom ") + Text(i + 1) +
             " is " + symbol + ". Please choose another basis set.";
  }
  return "";
}

Text cp2k_input(const CP2K_options& o, const Model& model) {
  // Any accuracy text other than "Accurate" gives the fast settings.
  const bool accurate = o.accuracy == "Accurate";
  // Only "PADE (LDA)" is renamed; BLYP and PBE pass through one_input_line, and kind_text still
  // sends every functional through family, which rejects unknown ones.
  const Text functional = o.functional == "PADE (LDA)" ? Text("PADE") : one_input_line(o.functional);
  Text t;
  t += line("&FORCE_EVAL", 29);
  t += line("  METHOD Quickstep", 22);
  t += line("  &DFT", 34);
  t += Text("  CHARGE ") + Text(o.charge) + "\n";
  t += line("    BASIS_SET_FILE_NAME GTH_BASIS_SETS", 2);
  t += line("    POTENTIAL_FILE_NAME GTH_POTENTIALS", 2);
  t += line("");
  t += line("    &MGRID", 34);
  // The cutoff is the form's value; the text after it is a CP2K comment.
  t += Text("      CUTOFF ") + input_number(o.cutoff) + line("            ! Default 280", 3);
  t += line("    &END MGRID", 30);
  t += line("");
  t += line("    &QS", 45);
  t += line("      METHOD GPW", 36);
  t += line("      EXTRAPOLATION ASPC \t! Default", 15);
  t += line("    &END QS", 41);
  t += blank_line();
  t += line("    &SCF", 44);
  // Accurate gives MAX_SCF 10000, EPS_SCF 1.0E-6 and ENERGY_GAP 0.001; fast gives 1000, 1.0E-5 and
  // 0.2.
  t += Text("      MAX_SCF ") + (accurate ? "10000" : "1000") + line("", 52);
  t += Text("      EPS_SCF 1.0E-") + (accurate ? "6" : "5") + line("  \t\t! Default 1.0E-05", 27);
  t += line("      SCF_GUESS ATOMIC  \t! Default", 15);
  t += line("      &OT", 43);
  t += Text("        ENERGY_GAP ") + (accurate ? "0.001" : "0.2") + line("  \t! Default 0.2 to 0.001 with a FULL_ALL.", 9);
  t += line("        PRECONDITIONER FULL_ALL\t!               for almost all systems");
  t += line("        MINIMIZER  DIIS  \t!               50% faster", 16);
  t += line("!        MINIMIZER  CG  \t! Default \tfor difficult systems", 9);
  t += line("      &END", 42);
  t += line("    &END SCF", 40);
  t += line("");
  t += line("    &XC", 45);
  t += Text("      &XC_FUNCTIONAL ") + functional +
       line(" ! B3LYP BLYP BP HCTH120 NONE NO_SHORTCUT OLYP PADE PBE PBE0 TPSS");
  t += line("      &END XC_FUNCTIONAL", 28);
  t += line("    &END XC", 41);
  t += blank_line();
  t += line("    &PRINT", 42);
  t += line("      &MOMENTS", 38);
  t += line(" !       FILENAME  ../Report/CP2K", 20);
  t += line("        MAX_MOMENT 1", 32);
  t += line("        PERIODIC F", 34);
  t += line("      &END MOMENTS", 34);
  t += line("    &END", 44);
  t += blank_line();
  t += line("    &POISSON", 40);
  t += line("      PERIODIC NONE", 33);
  t += line("      POISSON_SOLVER  WAVELET  \t\t! Default PERIODIC    MT  WAVELET");
  t += line("    &END", 44);
  t += blank_line();
  t += line("  &END DFT", 42);
  t += line("");
  t += line("  &SUBSYS", 43);
  t += line("    &CELL       ! 19 MGRID cutof 180, 18 - 220, 16 - 180, 15 - 320");
  // The cell is cubic: the one edge from the options is written three times.
  t += Text("      ABC ") + input_number(o.cell) + " " + input_number(o.cell) + " " + input_number(o.cell) + "\n";
  t += line("      PERIODIC NONE", 33);
  t += line("    &END CELL", 39);
  t += blank_line();
  t += line("    &TOPOLOGY", 39);
  // Today's CP2K takes centring as a section of its own.
  t += line("      &CENTER_COORDINATES", 27);
  t += line("      &END CENTER_COORDINATES", 23);
  t += line("    &END", 44);
  t += blank_line();
  t += line("    &COORD", 42);
  t += atom_lines(model, "   ! ") + "\n";
  t += line("    &END COORD", 38);
  t += blank_line();
  // Matches the model only because cp2k_refusal has accepted it.
  t += kind_text(o) + "\n";
  t += line("  &END SUBSYS", 39);
  t += blank_line();
  // The run type is the name of the options page the form shows, so only that page's name turns on
  // the RESP section.
  if (o.run_type == "Electrostatics") {
    // The run information is printed from the RESP section's PRINT section, and the sampling
    // radii belong to its SPHERE_SAMPLING section.
    t += line("    &PROPERTIES", 37);
    t += line("      &RESP", 41);
    t += line("        &PRINT", 38);
    t += line("          &PROGRAM_RUN_INFO", 25);
    t += line("  !        FILENAME  ../Report/CP2K", 18);
    t += line("          &END", 38);
    t += line("        &END", 40);
    t += blank_line();
    t += line("        &SPHERE_SAMPLING", 28);
    // The sampling radii come from the form (defaults 3 and 3.5).
    t += Text("          RMIN ") + input_number(o.rmin) + line("", 50);
    t += Text("          RMAX ") + input_number(o.rmax) + line("", 50);
    t += line("        &END", 40);
    t += Text("        STRIDE ") + Text(o.stride) + line("", 36);
    t += line("        RESTRAIN_HEAVIES_TO_ZERO F", 18);
    t += blank_line();
    t += line("      &END", 42);
    t += line("      &FIT_CHARGE", 35);
    t += line("      &END", 42);
    t += line("    &END", 44);
    t += blank_line();
  }
  t += line("&END FORCE_EVAL", 37);
  t += blank_line();
  t += line("&GLOBAL", 45);
  // CP2K names its restart file after the project, which gives "~tmp-RESTART.wfn" among the
  // panel's scratch files.
  t += line("  PROJECT ~tmp", 38);
  // The run type stays ENERGY for both choices; RESP charges come from the PROPERTIES section.
  t += line("  RUN_TYPE ENERGY", 35);
  t += line("  PRINT_LEVEL LOW", 35);
  t += line("  SAVE_MEM", 42);
  t += line("&END GLOBAL", 41);
  t += line("");
  return t;
}

}  // namespace QV
