/*
 * Computes a reference pair energy for a model by brute force. energy() walks every unordered pair
 * of atoms once, summing the Lennard-Jones and Coulomb terms from the force field's pair table and
 * the atoms' charges. forces() only zeroes the atoms' forces through prepare(). Both hold an
 * Atom_numerator over the model while they work and route any exception to a fatal error.
 */
#include "Energy/Commonplace_interactions.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D.h"
#include "Atom_groups/Molecular_detector.h"
#include "ChemTools/Force_field.h"
#include "Energy/Pair_terms.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/Interruption.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Util/Text.h"

namespace QV {

namespace {

const char* const failure_text = "Commonplace_interactions: Unknown exception.";

}  // namespace

Commonplace_interactions::Commonplace_interactions(Model& model) : Common_interactions(model), bonds_(&model) {}

double Commonplace_interactions::energy() {
  energy_ = 0;
  // The bonded components are zeroed too and stay zero, because only pair terms are summed.
  van_der_Waals_ = electrostatic_ = bond_ = angle_ = torsion_ = improper_ = hydrophobic_ = 0;
  try {
    Model& model = *model_;
    Atom_numerator numbered(model);
    const Force_field& field = force_field();
    const double coulomb = coulomb_constant / field.dielectric;
    const int n = model.atom_count();
    for (int a = 0; a < n; ++a) {
      const Atom& first = model.atom(a);
      const Point_3D& p = first.position();
      const Van_der_Waals_pair* row = field.pair_table[table_type(first.kit().mot_type_index())];
      double van_der_Waals = 0, electrostatic = 0;
      // Starting at a + 1 visits each pair once; with three atoms the pairs are (0,1), (0,2) and
      // (1,2).
      for (int b = a + 1; b < n; ++b) {
        const Atom& second = model.atom(b);
        // Only the second atom's weight scales the pair, so the atom order decides which weight
        // applies.
        const double w = second.kit().nonbonded_weight();
        const double r2 = p.squared_distance(second.position());
        van_der_Waals += w * lennard_jones_energy(row[table_type(second.kit().mot_type_index())], r2);
        electrostatic += w * coulomb_energy(coulomb * first.charge() * second.charge(), r2);
      }
      van_der_Waals_ += van_der_Waals;
      electrostatic_ += electrostatic;
      // Each atom's sums are added to the totals after its inner loop ends.
      energy_ += van_der_Waals + electrostatic;
    }
  } catch (...) {
    Interruption::pass_on();
    User::instance().fatal_error(failure_text);
  }
  return energy_;
}

void Commonplace_interactions::prepare() {
  for (int i = 0, n = model_->atom_count(); i < n; ++i) model_->atom(i).kit().set_force(Vector_3D_impl());
}

void Commonplace_interactions::forces() {
  try {
    Atom_numerator numbered(*model_);
    prepare();
  } catch (...) {
    Interruption::pass_on();
    User::instance().fatal_error(failure_text);
  }
}

Text Commonplace_interactions::name() const { return "Commonplace"; }

Interaction* Commonplace_interactions::create(Model& model) const { return new Commonplace_interactions(model); }

Interaction* Commonplace_interactions::clone() const { return new Commonplace_interactions(*model_); }

}  // namespace QV
