/*
 * Appends an HTML summary of a model to a Text. The first table holds the file, boundary
 * conditions, box and optional force field, plus the chemical mass from chemical_mass. A line of
 * atom, bond and molecule counts follows. The second table has one row per molecular type from
 * Molecular_sequence, and types with no molecules are skipped. The Project overload summarises the
 * current model when there is one.
 */
#include "Model/Model_summary.h"

#include "Atom/Atom.h"
#include "Atom_groups/Molecular_sequence.h"
#include "Atom_groups/Molecule.h"
#include "Geometry/Vector_3D.h"
#include "Model/Box_impl.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Project/Project.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Storable.h"
#include "Util/Flaw.h"
#include "Util/Numeric_tolerances.h"
#include "Util/Text.h"

#include <cmath>
#include <memory>

namespace QV {

namespace {
const char* const table_head = "<table border=1 cellpadding=3 bgcolor=#F8F8F2>";
const char* const gap = "&nbsp;&nbsp;&nbsp;";

// Builds one two-column table row; name and value are inserted into the HTML as they are.
Text row(const Text& name, const Text& value) { return Text("<tr><td>") + name + "</td><td>" + value + "</td></tr>"; }

// The chemical mass: the atoms' own masses. Dynamics masses count light atoms heavier (hydrogen
// as 10) for longer time steps, which is no molecule's weight.
double chemical_mass(const Atom_group& atoms) {
  double mass = 0;
  for (int i = 0, n = atoms.atom_count(); i < n; ++i) mass += atoms.atom(i).mass();
  return mass;
}
}  // namespace

void model_summary_html(Text& out, Model& model) {
  Model_kit& kit = model.kit();
  out += table_head;
  out += row("File", kit.storable().file_name());
  out += row("Boundary conditions", kit.boundary_conditions().type());
  const Box& box = kit.box();
  // Only a periodic box is a crystal cell; in vacuum the box is no more than room around the atoms
  // (a PDB cell of any space group but P 1 makes none).
  const char* const box_name = kit.boundary_conditions().is_periodic() ? "Crystal cell" : "Extent (no crystal cell)";
  out += row(box_name, Text("a=") + Text(box.a().length()) + gap + " b=" + Text(box.b().length()) + gap +
                                 " c=" + Text(box.c().length()) + "<br/>" + " alpha=" + Text(box.alpha()) + gap +
                                 " beta=" + Text(box.beta()) + gap + " gamma=" + Text(box.gamma()));
  // The force-field row appears only when the replica has a force field, so scratch-form kits
  // print none.
  if (kit.replica().has_force_field()) out += row("Force Field", Chemistry_link::installed().force_field_name(model));
  out += row("Mass", Text(chemical_mass(model)) + " Dalton");
  out += "</table>";
  out += Text("<p>") + Text(model.atom_count()) + " atoms " + gap + Text(model.bond_count()) + " bonds " + gap +
         Text(model.molecule_count()) + " molecules</p>";
  out += table_head;
  // The sequence is owned here and freed on return or on a flaw. A null result fails before any
  // type is read.
  std::unique_ptr<Molecular_sequence> sequence(Molecular_sequence::make(model));
  if (!sequence) QV_FLAW("class QV::Molecular_sequence * invariant violation: not initialized.");
  for (int t = 0; t < sequence->type_count(); ++t) {
    Molecular_type& kind = sequence->type(t);
    const int n = kind.molecule_count();
    // Types with no molecules are skipped, which also keeps q / n from dividing by zero.
    if (n == 0) continue;
    double q = 0;
    for (int i = 0; i < n; ++i) q += kind.molecule(i).charge();
    // Summed charges leave rounding residue. For example, three molecules summing to 1e-9 fall
    // below the tolerance and print as 0 rather than a tiny number.
    if (std::fabs(q) < sqrt_machine_epsilon_float) q = 0;
    Text formula;
    // The formula and the mass come from the first molecule alone, as every molecule of a type
    // shares them. The charge shown is the mean, q / n.
    const Molecule& first = kind.molecule(0);
    first.molecular_formula(formula, true);
    out += Text("<tr><td><h3>") + formula + "</h3></td><td>" + Text(n) + " molecules</td><td>" + Text(chemical_mass(first)) +
           " Dalton</td><td>" + Text(q / n) + " electrons" + "</td></tr>";
  }
  out += "</table>";
}

void model_summary_html(Text& out, Project& project) {
  // An empty project appends nothing, not even an empty table.
  if (project.model_count() == 0) return;
  model_summary_html(out, project.current_model());
}

}  // namespace QV
