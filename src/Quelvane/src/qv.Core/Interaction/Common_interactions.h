#ifndef QV_INTERACTION_COMMON_INTERACTIONS_H
#define QV_INTERACTION_COMMON_INTERACTIONS_H

#include "Interaction/Interaction_frame.h"

namespace QV {

class Force_field;
class Model;

// The base of every force-field interaction: the model it works on and the energy components
// (kcal/mol) its terms fill in. An evaluation resets the components its term owns and adds to
// them; nothing fills the two solvation parts, which stay 0.
class Common_interactions : public Interaction_frame {
 public:
  explicit Common_interactions(Model& model) : model_(&model) {}

  // A new interaction of the same class, for the given model or for the same one; the caller
  // owns it.
  virtual Interaction* create(Model& model) const = 0;
  virtual Interaction* clone() const = 0;

  virtual double van_der_Waals_energy() const { return van_der_Waals_; }
  virtual double electrostatic_energy() const { return electrostatic_; }
  virtual double bond_energy() const { return bond_; }
  virtual double angle_energy() const { return angle_; }
  virtual double torsion_energy() const { return torsion_; }
  virtual double improper_energy() const { return improper_; }
  virtual double hydrophobic_energy() const { return hydrophobic_; }
  // The sum of the three intermolecular components.
  virtual double intermolecular_energy() const {
    return intermolecular_van_der_Waals_ + intermolecular_electrostatic_ + intermolecular_induction_;
  }
  virtual double intermolecular_van_der_Waals_energy() const { return intermolecular_van_der_Waals_; }
  virtual double intermolecular_electrostatic_energy() const { return intermolecular_electrostatic_; }
  virtual double intermolecular_induction_energy() const { return intermolecular_induction_; }
  virtual double solvation_energy_1() const { return solvation_1_; }
  virtual double solvation_energy_2() const { return solvation_2_; }
  virtual double solvation_energy() const { return solvation_1_ + solvation_2_; }
  virtual double induction_energy() const { return induction_; }
  virtual double water_energy() const { return water_; }

  // The name, then one line per component (15 significant digits) and the total.
  void report(Text& out, int option) const override;

  // The force field of the model's kit; fails with "No force field." when it holds none.
  Force_field& force_field() const;
  Model& model() const { return *model_; }

  // The radius (Å) of the pressure's tail correction when the cut-off is not used.
  double length = 1000000;
  bool use_cut_off_length = true;

 protected:
  // Sets the total energy and every component to 0.
  void zero_components();

  Model* model_;
  double van_der_Waals_ = 0;
  double electrostatic_ = 0;
  double bond_ = 0;
  double angle_ = 0;
  double torsion_ = 0;
  double improper_ = 0;
  double hydrophobic_ = 0;
  double solvation_1_ = 0;
  double solvation_2_ = 0;
  double induction_ = 0;
  double water_ = 0;
  double intermolecular_van_der_Waals_ = 0;
  double intermolecular_electrostatic_ = 0;
  double intermolecular_induction_ = 0;
};

}  // namespace QV

#endif
