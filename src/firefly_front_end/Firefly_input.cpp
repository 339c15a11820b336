/*
 * Builds the text of a Firefly input file from Firefly_options and a Model, and checks beforehand
 * whether the charge and multiplicity fit the model's electrons. firefly_input writes the groups
 * in a fixed order: control, correlation, accuracy, basis, SCF, optimisation, system, MP2,
 * electrostatics, then the $DATA block. It relies on firefly_correlation_allowed,
 * firefly_spherical_basis, firefly_basis_text and firefly_data_text for parts of that text.
 * firefly_basis_text also hands back, through its out-parameter, the external basis library the
 * job needs. extrapolated_energy is separate: it combines two energies read back from finished
 * runs.
 */
#include "Firefly_input.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Input_text.h"
#include "Model/Model.h"

#include <cmath>
#include <string>

namespace QV {

namespace {

// Each generated line ends in a newline; the text is otherwise unchanged.
Text line(const Text& text) { return text + "\n"; }

bool one_of(const Text& text, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (text == name) return true;
  return false;
}

}  // namespace

Text firefly_refusal(const Firefly_options& o, const Model& model) {
  // Electrons are the atoms' atomic numbers summed, less the charge. For water with charge 0 that
  // is 8+1+1 = 10.
  long electrons = -long(o.charge);
  for (int i = 0; i < model.atom_count(); ++i) electrons += model.atom(i).element().number();
  const long unpaired = long(o.multiplicity) - 1;
  const Text counted = Text("Firefly can not take this job: with charge ") + Text(o.charge) + " the model has " +
                       Text(electrons) + " electrons";
  // A negative count is reported first, before it is compared with the unpaired electrons.
  if (electrons < 0) return counted + ". Please change the charge.";
  if (unpaired > electrons)
    return counted + ", too few for multiplicity " + Text(o.multiplicity) + " (" + Text(unpaired) +
           " unpaired electrons). Please change the charge or the multiplicity.";
  // Parity test. Water (10 electrons) with multiplicity 2 has 1 unpaired electron: 1 is odd and 10
  // is even, so the text says 10 is an even number and needs an odd multiplicity.
  if (unpaired % 2 != electrons % 2)
    return counted + ", an " + (electrons % 2 ? "odd" : "even") + " number, which multiplicity " + Text(o.multiplicity) +
           " can not have (it needs an " + (electrons % 2 ? "even" : "odd") +
           " multiplicity). Please change the charge or the multiplicity.";
  // The empty text means the job may run.
  return "";
}

bool firefly_correlation_allowed(const Firefly_options& o) {
  // Only these semi-empirical names, chosen on the Assembly tab, turn correlation off; every other
  // combination allows it.
  return !(o.basis_tab == "Assembly" && one_of(o.assembly_basis, {"MNDO", "AM1", "PM3", "RM1"}));
}

bool firefly_spherical_basis(const Firefly_options& o) {
  return o.basis_tab == "Standard" &&
         one_of(o.standard_basis, {"aug-cc-pVDZ", "aug-cc-pVTZ", "aug-cc-pVQZ", "cc-pVDZ", "cc-pVTZ", "cc-pVQZ", "sbsse-2"});
}

Text firefly_basis_text(const Firefly_options& o, Text& library) {
  // Cleared first so that built-in sets and unknown names leave no library from an earlier call.
  library = "";
  Text t;
  if (o.basis_tab == "Standard") {
    const Text& b = o.standard_basis;
    if (b == "MINI") return line(" $BASIS GBASIS=MINI           $END");
    if (b == "3-21+G")
      return line(" $BASIS GBASIS=N21            $END") + line(" $BASIS NGAUSS=3              $END") +
             line(" $BASIS diffSP=.true.         $END");
    if (b == "6-31+G(d)")
      return line(" $BASIS GBASIS=N31            $END") + line(" $BASIS NGAUSS=6              $END") +
             line(" $BASIS nDfunc=1              $END") + line(" $BASIS diffSP=.true.         $END");
    if (b == "6-311+G(2d,p)")
      return line(" $BASIS GBASIS=N311           $END") + line(" $BASIS NGAUSS=6              $END") +
             line(" $BASIS nDfunc=2              $END") + line(" $BASIS nPfunc=1              $END") +
             line(" $BASIS diffSP=.true.         $END");
    if (b == "6-311+G(3df,2p)")
      return line(" $BASIS GBASIS=N311           $END") + line(" $BASIS NGAUSS=6              $END") +
             line(" $BASIS nDfunc=3              $END") + line(" $BASIS nFfunc=1              $END") +
             line(" $BASIS nPfunc=2              $END") + line(" $BASIS diffSP=.true.         $END");
    // Display name and library name of each external set. A match writes an extfil line, and the
    // library name goes back to the caller, which passes the library file to the program.
    const char* const external[][2] = {{"aug-cc-pVDZ", "acc-pvdz"}, {"aug-cc-pVTZ", "acc-pvtz"}, {"aug-cc-pVQZ", "acc-pvqz"},
                                       {"cc-pVDZ", "cc-pvdz"},      {"cc-pVTZ", "cc-pvtz"},      {"cc-pVQZ", "cc-pvqz"},
                                       {"sbsse-1", "sbsse-1"},      {"sbsse-2", "sbsse-2"},      {"user", "user"}};
    for (const auto& e : external)
      if (b == e[0]) {
        library = e[1];
        return line(Text(" $BASIS extfil=.t. gbasis=") + e[1] + "  $END");
      }
    // A standard name that matches none of the above gives no $BASIS lines at all.
    return "";
  }
  // Every tab other than "Standard" takes this path. Names other than N311/N31/N21/STO, such as
  // "RM1", get a single GBASIS line. The split-valence ones get NGAUSS, the optional diffuse
  // lines, the polarisation counts and the optional SPLIT lines.
  const Text b = one_input_line(o.assembly_basis);
  if (!one_of(b, {"N311", "N31", "N21", "STO"})) return line(Text(" $BASIS GBASIS=") + b + "           $END");
  t += line(Text(" $BASIS NGAUSS=") + Text(o.gauss) + "              $END");
  t += line(Text(" $BASIS GBASIS=") + b + "           $END");
  if (o.diffSP) t += line(" $BASIS diffSP=.true.         $END");
  if (o.diffS) t += line(" $BASIS diffS=.true.          $END");
  t += line(Text(" $BASIS nDfunc=") + Text(o.d_functions) + "              $END");
  if (o.f_functions) t += line(" $BASIS nFfunc=1              $END");
  t += line(Text(" $BASIS nPfunc=") + Text(o.p_functions) + "              $END");
  if (o.split3) t += line(Text(" $BASIS SPLIT3(1)=") + one_input_line(o.split3_text) + "  $END");
  if (o.split2) t += line(Text(" $BASIS SPLIT2(1)=") + one_input_line(o.split2_text) + "  $END");
  return t;
}

Text firefly_data_text(const Model& model) {
  // The line of 53 dashes fills the title line after $DATA, and "C1" asks for no symmetry. Each
  // atom then gives its symbol, its atomic number and its three coordinates.
  Text t = line(" $DATA") + line(std::string(53, '-').c_str()) + line("C1");
  for (int i = 0; i < model.atom_count(); ++i) {
    const Atom& atom = model.atom(i);
    const Element& element = atom.element();
    t += Text(" ") + element.symbol() + "    " + Text(element.number()) + "    " + input_number(atom.x(), 15) + " " +
         input_number(atom.y(), 15) + " " + input_number(atom.z(), 15) + "\n";
  }
  return t + line(" $END");
}

Text firefly_input(const Firefly_options& o, const Model& model, const char* first_line, Text& library) {
  // "Electrostatics" and "Extrapolation" are pages of the form, not Firefly run types, so both run
  // as ENERGY. Other run types are written as they stand.
  const Text run_type = one_of(o.run_type, {"Electrostatics", "Extrapolation"}) ? Text("ENERGY") : o.run_type;
  const bool correlation = firefly_correlation_allowed(o);
  Text t = line(first_line);
  t += line(Text(" $CONTRL RUNTYP=") + run_type + "   $END") + "\n";
  t += line(Text(" $CONTRL ICHARG=") + Text(o.charge) + "        $END");
  t += line(Text(" $CONTRL MULT=") + Text(o.multiplicity) + "          $END");
  t += line(Text(" $CONTRL NPRINT=") + Text(o.nprint) + "       $END");
  t += line(" $CONTRL INTTYP=HONDO    $END") + "\n";
  // HF adds no line here. When correlation is not allowed, no correlation line is written at all.
  if (correlation) {
    if (o.correlation == "MP2") t += line(" $CONTRL MPLEVL=2        $END") + "\n";
    if (o.correlation == "MP3") t += line(" $CONTRL MPLEVL=3        $END") + "\n";
    if (o.correlation == "MP4") t += line(" $CONTRL MPLEVL=4        $END") + line(" $MP4 SDTQ=.true.        $END") + "\n";
    if (o.correlation == "DFT") t += line(Text(" $CONTRL DFTTYP=") + one_input_line(o.functional) + "  $END") + "\n";
  }
  // D5 asks for spherical functions with the correlation-consistent sets and sbsse-2.
  if (firefly_spherical_basis(o)) t += line(" $CONTRL D5=.T.                         $END");
  const Text cutoffs = line(" $MP2    CUTOFF=1e-15                   $END") + line(" $MP3    CUTOFF=1e-15                   $END") +
                       line(" $MP4    CUTOFF=1e-15                   $END");
  // Normal and Accurate differ only in their cutoffs and tolerances; any other accuracy, such as
  // "Fast", adds none of these lines.
  if (o.accuracy == "Normal")
    t += line(" $CONTRL ICUT=11 ITOL=23 INTTYP=HONDO   $END") + line(" $SCF soscf=0 diis=1 NCONV=7 MAXDII=15  $END") +
         line(" $MP2    CPTOL=1e-11                    $END") + cutoffs + line(" $MP2GRD TOL1=1D-11 TOL2=1D-11          $END") + "\n";
  if (o.accuracy == "Accurate")
    t += line(" $CONTRL ICUT=13 ITOL=25 INTTYP=HONDO   $END") + line(" $SCF soscf=0 diis=1 NCONV=10 MAXDII=20  $END") +
         line(" $MP2    CPTOL=1e-12                    $END") + cutoffs + line(" $MP2GRD TOL1=1D-12 TOL2=1D-12          $END") + "\n";
  // This call also sets library, which the caller needs in order to run the job.
  t += firefly_basis_text(o, library) + "\n";
  t += line(" $CONTRL MAXIT=100       $END");
  // A multiplicity of 1 gets restricted HF; every other multiplicity gets unrestricted HF.
  t += line(o.multiplicity == 1 ? " $CONTRL SCFTYP=RHF      $END" : " $CONTRL SCFTYP=UHF      $END");
  t += line(" $CONTRL NZVAR=0         $END") + line(" $CONTRL IREST=0         $END") + line(" $CONTRL GEOM=INPUT      $END") + "\n";
  t += line(" $SCF DEM=.FALSE.        $END") + line(" $SCF dirSCF=.TRUE.      $END") + "\n";
  if (o.run_type == "OPTIMIZE") {
    const char* const methods[] = {"GDIIS noreg=1", "QA", "NR", "RFO", "SCHLEGEL", "CONOPT"};
    // The index follows the optimiser list; an index outside 0..5 falls back to GDIIS.
    const char* method = o.method >= 0 && o.method < 6 ? methods[o.method] : methods[0];
    t += line(Text(" $STATPT METHOD=") + method + "    $END");
    t += line(Text(" $STATPT OPTTOL=") + one_input_line(o.gradient) + "    $END");
    t += line(Text(" $STATPT NSTEP=") + Text(o.nstep) + "      $END");
    t += line(Text(" $STATPT DXMAX=") + input_number(o.dxmax) + "       $END");
    t += line(Text(" $STATPT TRMAX=") + input_number(o.trmax) + "       $END") + "\n";
  }
  t += line(" $SYSTEM TIMLIM=6000     $END") + line(Text(" $SYSTEM MEMORY=") + one_input_line(o.memory) + "    $END") + "\n";
  // The test is only "not HF", so these lines are also written for DFT and when correlation is not
  // allowed.
  if (!(o.correlation == "HF"))
    t += line(" $MP2 GRDMET=2           $END") + line(" $MP2 DM2MET=-1          $END") + line(" $MP2 MNRECL=1000        $END") + "\n";
  if (o.coordinates == "CART") t += line(" $CONTRL COORD=CART      $END") + "\n";
  // The electrostatics page adds a potential fit at PDC points and multipole moments at one point
  // at the origin, with MP2 properties.
  if (o.run_type == "Electrostatics") {
    t += line(" $ELPOT IEPOT=1          $END") + line(" $ELPOT WHERE=PDC        $END");
    t += line(Text(" $PDC   CONSTR=") + one_input_line(o.constraint) + "    $END");
    t += line(Text(" $PDC   NFREQ=") + Text(o.nfreq) + "         $END");
    t += line(Text(" $PDC   MAXPDC=") + Text(o.maxpdc) + "        $END");
    t += line(Text(" $PDC   VDWSCL=") + input_number(o.vdwscl) + "        $END");
    t += line(Text(" $PDC   VDWINC=") + input_number(o.vdwinc) + "        $END");
    t += line(Text(" $PDC   LAYER=") + Text(o.layer) + "          $END");
    t += line(Text(" $ELMOM IEMOM=") + Text(o.iemom) + "          $END");
    t += line(" $ELMOM  WHERE=POINTS    $END") + line(" $POINTS") + line(" ANGS 1") + line(" 0 0 0") + line(" $END");
    t += line(" $MP2   MP2PRP=.true.    $END") + "\n";
  }
  t += "\n";
  t += line("# $p2p p2p=.t. dlb=.t. xdlb=.t.           $END") + line("# $MP2 METHOD=1                           $END") +
       line("# $p2p mxbuf=2048 $end                    $END") + line("# $smp csmtx=.t. $end                     $END") + "\n" +
       line("# $CONTRL nzvar=1                         $END") + line("# $zmat dlc=1 auto=1 nonvdw(1)=3,6        $END") + "\n";
  t += firefly_data_text(model) + "\n";
  return t;
}

// Solves E_X = E + A·X^α through both points: E = (Y^α·Ex − X^α·Ey)/(Y^α − X^α). With α = −3, X =
// 2, Y = 3, Ex = −1.0 and Ey = −1.1, a = 0.125 and b ≈ 0.0370, which gives E ≈ −1.142.
bool extrapolated_energy(double ex, double ey, double x, double y, double alpha, double& energy) {
  // Equal levels would make the denominator zero.
  if (x == y) return false;
  const double a = std::pow(x, alpha), b = std::pow(y, alpha);
  const double result = (b * ex - a * ey) / (b - a);
  // This also catches α = 0, where a and b are both 1 and the division gives no finite number;
  // energy is left untouched on failure.
  if (!std::isfinite(result)) return false;
  energy = result;
  return true;
}

}  // namespace QV
