#ifndef QV_ATOM_ATOM_KIT_H
#define QV_ATOM_ATOM_KIT_H

#include "Atom/Hyperchem_attributes.h"
#include "Atom/Pdb_attributes.h"
#include "Atom/Selectable.h"
#include "Atom/Visual_atom_composite.h"
#include "Event/Command.h"
#include "Event/Event.h"
#include "Geometry/Vector_3D_impl.h"
#include "memory/Block_pool.h"
#include "Util/DbC.h"
#include "Util/Own.h"
#include "Util/Text.h"

#include <cstdint>
#include <memory>

namespace QV {

class Atom;
class Atom_cache_record;
class Molecule;
class Residue;

// Everything an atom carries besides its chemistry and geometry: its molecule and residue, its
// number and types, the force and velocity vectors, selection, the names files gave it, one
// visual per view and three listener lists. A passive record: the force loops read and write
// it directly, so the accessors are inline. The force and velocity vectors, the listener lists and
// the type name are made when first written or asked for: an atom only read from a file has none.
class Atom_kit : public Selectable, public DbC {
 public:
  static constexpr std::uint32_t visited = 2048;  // the mark of the molecular walks

  explicit Atom_kit(Atom& atom);
  ~Atom_kit() override;
  Atom_kit(const Atom_kit&) = delete;
  Atom_kit& operator=(const Atom_kit&) = delete;

  bool is_picked() const override { return picked_ != 0; }
  bool is_selected() const override { return selected_ != 0; }
  // Store the state, renew the atom's visuals and then, bond by bond, the bond's visuals.
  void set_selected(bool selected) override;
  void set_picked(bool picked);
  // Stores the state and renews the atom's visuals (a frozen atom is drawn pale).
  void set_frozen(bool frozen);
  bool is_frozen() const { return frozen_ != 0; }

  const Atom& atom() const { return *atom_; }
  Atom& atom() { return *atom_; }

  int number() const { return number_; }
  void set_number(int number) { number_ = number; }
  Molecule* molecule() const { return molecule_; }
  void set_molecule(Molecule* molecule) { molecule_ = molecule; }
  Residue* residue() const { return residue_; }
  void set_residue(Residue* residue) { residue_ = residue; }

  // The fine-type id (0 is the type "-").
  int fine_type_id() const { return fine_type_; }
  void set_fine_type_id(int id) { fine_type_ = id; }
  // The fine type by name, through the fine-type registry of the installed chemistry link; an
  // unknown name fails and changes nothing.
  Text fine_type() const;
  void set_fine_type(const Text& name);
  // The micro-object type: an index into the type list (0 when none) and the name last set,
  // kept even when the list does not know it.
  bool has_mot_type() const { return mot_type_ != 0 || (mot_type_name_ && !mot_type_name_->name.is_blank()); }
  int mot_type_index() const { return mot_type_; }
  void set_mot_type_index(int index) { mot_type_ = index; }
  // The type's name: the list's name of the index when it is not 0, else the name last set. A
  // copied atom keeps only the index, so whatever shows or writes a type reads this.
  Text mot_type() const;
  // Stores the name and the list's index of it (0 when the list does not know it).
  void set_mot_type(const Text& name);
  // The name last set, as stored (empty when none was).
  const Text& mot_type_name() const;
  void set_mot_type_name(const Text& name);

  std::uint32_t& flags() { return flags_; }
  std::uint32_t flags() const { return flags_; }
  std::uint32_t test_flags(std::uint32_t mask) const { return flags_ & mask; }
  void set_flags(std::uint32_t mask) { flags_ |= mask; }
  void clear_flags(std::uint32_t mask) { flags_ &= ~mask; }
  bool flags_clear(std::uint32_t mask) const { return (flags_ & mask) == 0; }

  // When not 0, the atom's mass instead of its element's (amu).
  double mass_override() const { return mass_override_; }
  void set_mass_override(double mass) { mass_override_ = mass; }
  // A per-atom quantity of the induction energy of the pair-list terms.
  double induction_quantity() const { return induction_quantity_; }
  void set_induction_quantity(double q) { induction_quantity_ = q; }
  const Text& comment() const { return comment_; }
  void set_comment(const Text& comment) { comment_ = comment; }
  // Set by the model-addition builder on atoms that overlap the current model.
  bool overlaps() const { return overlap_ != 0; }
  void set_overlaps(bool overlaps) { overlap_ = overlaps ? 1 : 0; }
  // Factor on the atom's pair terms in the all-pairs interaction.
  double nonbonded_weight() const { return nonbonded_weight_; }
  void set_nonbonded_weight(double weight) { nonbonded_weight_ = weight; }

  // The total force and its parts (kcal/mol/A), and the velocity (A per AKMA time unit). Until
  // one is written all are zero.
  Vector_3D_impl& force() { return motion().force; }
  Vector_3D_impl& stretch_force() { return motion().stretch_force; }
  Vector_3D_impl& angle_force() { return motion().angle_force; }
  Vector_3D_impl& torsion_force() { return motion().torsion_force; }
  Vector_3D_impl& improper_force() { return motion().improper_force; }
  Vector_3D_impl& multiple_time_step_force() { return motion().multiple_time_step_force; }
  Vector_3D_impl& velocity() { return motion().velocity; }
  const Vector_3D_impl& force() const { return motion().force; }
  const Vector_3D_impl& stretch_force() const { return motion().stretch_force; }
  const Vector_3D_impl& angle_force() const { return motion().angle_force; }
  const Vector_3D_impl& torsion_force() const { return motion().torsion_force; }
  const Vector_3D_impl& improper_force() const { return motion().improper_force; }
  const Vector_3D_impl& multiple_time_step_force() const { return motion().multiple_time_step_force; }
  const Vector_3D_impl& velocity() const { return motion().velocity; }

  void set_force(const Vector_3D& v) { copy(v, force()); }
  void set_force(const Vector_3D_impl& v) { force() = v; }
  void set_stretch_force(const Vector_3D& v) { copy(v, stretch_force()); }
  void set_angle_force(const Vector_3D& v) { copy(v, angle_force()); }
  void set_torsion_force(const Vector_3D& v) { copy(v, torsion_force()); }
  void set_improper_force(const Vector_3D& v) { copy(v, improper_force()); }
  void set_multiple_time_step_force(const Vector_3D& v) { copy(v, multiple_time_step_force()); }
  void add_force(const Vector_3D& v) { force().add(v); }
  void add_force(const Vector_3D_impl& v) { force().add(v); }
  void add_stretch_force(const Vector_3D& v) { stretch_force().add(v); }
  void set_velocity(const Vector_3D& v) { copy(v, velocity()); }
  void set_velocity(double x, double y, double z) {
    Vector_3D_impl& v = velocity();
    v.set_x(x);
    v.set_y(y);
    v.set_z(z);
  }
  void add_velocity(const Vector_3D& v) { velocity().add(v); }
  void scale_velocity(double factor) { velocity().scale(factor); }

  // The PDB record; pdb() and remove_pdb_attributes() fail when none is held.
  bool has_pdb_attributes() const { return pdb_.is_valid(); }
  Pdb_attributes& pdb() const { return pdb_(); }
  // Deletes the held record and holds the given one (none: holds nothing).
  void set_pdb_attributes(Pdb_attributes* record);
  void remove_pdb_attributes();
  // The HyperChem record; hyperchem() makes a default one for the atom when none is held.
  // A record of default values (as every atom cloned from the usual prototype has) is held as a
  // mark and made when first read.
  bool has_hyperchem_attributes() const { return hyperchem_.is_valid() || default_hyperchem_ != 0; }
  Hyperchem_attributes& hyperchem();
  // The held record; fails when none is held.
  const Hyperchem_attributes& hyperchem() const;
  void set_hyperchem_attributes(Hyperchem_attributes* record);
  // Holds a default record, made when first read, in place of any other.
  void give_default_hyperchem_attributes();
  // The held record has the default values (or is yet to be made).
  bool has_default_hyperchem_attributes() const;
  void remove_hyperchem_attributes();
  // The atom's name as a file gave it: the PDB record's (a Mol2 file's names are kept there), else
  // the HyperChem record's; empty when no file named it. Every writer with a name column writes it.
  Text file_atom_name() const;

  bool has_visuals() const { return visuals_ && visuals_->size() > 0; }
  // Takes the visual over.
  void add_visual(Visual_atom* visual) { visuals().add(visual); }
  // The composite is made when first asked for: an atom that no view draws needs none.
  Visual_atom_composite& visuals() { return visuals_ ? *visuals_ : make_visuals(); }
  const Visual_atom_composite& visuals() const { return visuals_ ? *visuals_ : make_visuals(); }
  // The composite if it was made, else null: for renewals, which have nothing to do without it.
  Visual_atom_composite* existing_visuals() const { return visuals_.get(); }

  // Commands run after the atom moved, after set_charge and after set_element. Listeners are
  // attached to the lists directly; the kit owns them.
  Event<Command>& position_listeners() { return listeners().position; }
  Event<Command>& charge_listeners() { return listeners().charge; }
  Event<Command>& element_listeners() { return listeners().element; }
  // Run the listeners of one list, if the atom has any.
  void tell_position() {
    if (listeners_) listeners_->position.fire();
  }
  void tell_charge() {
    if (listeners_) listeners_->charge.fire();
  }
  void tell_element() {
    if (listeners_) listeners_->element.fire();
  }

  // The atom's record in the interaction cache while the cache lives.
  Atom_cache_record* cache_record() const { return cache_record_; }
  void set_cache_record(Atom_cache_record* record) { cache_record_ = record; }

 private:
  struct Motion {
    QV_POOLED(Motion)

   public:
    Vector_3D_impl force, stretch_force, angle_force, torsion_force, improper_force, multiple_time_step_force,
        velocity;
  };
  struct Listener_lists {
    QV_POOLED(Listener_lists)

   public:
    Event<Command> position, charge, element;
  };
  // Only typed atoms have a type name: it is made when first set.
  struct Mot_type_name {
    QV_POOLED(Mot_type_name)

   public:
    Text name;
  };

  Motion& motion() { return motion_ ? *motion_ : make_motion(); }
  const Motion& motion() const { return motion_ ? *motion_ : at_rest(); }
  Motion& make_motion();
  // All zero: what an atom without its own vectors reads.
  static const Motion& at_rest();
  Listener_lists& listeners() { return listeners_ ? *listeners_ : make_listeners(); }
  Listener_lists& make_listeners();
  // Made on first use, by const readers too: the kit fills them in as a cache would.
  Visual_atom_composite& make_visuals() const;
  void make_hyperchem() const;

  static void copy(const Vector_3D& from, Vector_3D_impl& to) {
    to.set_x(from.x());
    to.set_y(from.y());
    to.set_z(from.z());
  }
  void renew_bond_views();

  // Fields of four bytes and less go in pairs and runs: a model holds an atom's kit by the million.
  Molecule* molecule_;
  Residue* residue_;
  int mot_type_ = 0;
  int number_ = -1;
  std::uint32_t flags_ = 0;
  int fine_type_ = 0;
  double mass_override_ = 0;
  double induction_quantity_ = 0;
  Atom* atom_;
  Text comment_;
  double nonbonded_weight_ = 1.0;
  // Destroyed in reverse order: the listeners first, the visuals before the records they show.
  Own<Pdb_attributes> pdb_;
  mutable Own<Hyperchem_attributes> hyperchem_;
  mutable std::unique_ptr<Visual_atom_composite> visuals_;
  std::unique_ptr<Mot_type_name> mot_type_name_;
  std::unique_ptr<Motion> motion_;
  std::unique_ptr<Listener_lists> listeners_;
  unsigned char overlap_ = 0;
  unsigned char picked_ = 0;
  unsigned char selected_ = 0;
  unsigned char frozen_ = 0;
  mutable unsigned char default_hyperchem_ = 0;  // a default record is held but not made yet
  Atom_cache_record* cache_record_ = nullptr;
};

}  // namespace QV

#endif
