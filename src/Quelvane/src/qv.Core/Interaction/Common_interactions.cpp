/*
 * Resets and reports the energy components that every force-field interaction shares, and finds
 * the model's force field through its kit's replica.
 */
#include "Interaction/Common_interactions.h"

#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Util/Text.h"


namespace QV {

namespace {

// Text(value, 15) writes the value with 15 significant digits.
Text line(const char* label, double value) { return Text(label) + Text(value, 15); }

}  // namespace

Force_field& Common_interactions::force_field() const { return model_->kit().replica().force_field(); }

void Common_interactions::zero_components() {
  energy_ = 0;
  van_der_Waals_ = electrostatic_ = bond_ = angle_ = torsion_ = improper_ = hydrophobic_ = 0;
  solvation_1_ = solvation_2_ = induction_ = water_ = 0;
  intermolecular_van_der_Waals_ = intermolecular_electrostatic_ = intermolecular_induction_ = 0;
}

// option is not used. Solvation and induction go through the virtual getters, so a subclass's
// overrides appear in the report. The hydrophobic and intermolecular parts are not listed.
void Common_interactions::report(Text& out, int /*option*/) const {
  out += name();
  out += "\n";
  out += line("\nwater           \t", water_);
  out += line("\nbond            \t", bond_);
  out += line("\nangle           \t", angle_);
  out += line("\ntorsion         \t", torsion_);
  out += line("\nimproper        \t", improper_);
  out += line("\nVan der Waals   \t", van_der_Waals_);
  out += line("\nelectrostatic   \t", electrostatic_);
  out += line("\nsolvation        \t", solvation_energy());
  out += line("\ninduction        \t", induction_energy());
  out += "\n";
  out += "\n E = " + Text(energy_);
  out += "\n";
}

}  // namespace QV
