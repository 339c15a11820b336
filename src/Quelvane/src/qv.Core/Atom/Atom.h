#ifndef QV_ATOM_ATOM_H
#define QV_ATOM_ATOM_H

#include "Atom/Atom_bond_manager.h"
#include "Atom/Living.h"
#include "Atom/Material_point.h"
#include "Atom/Owner.h"
#include "Collections/Array_of.h"
#include "Util/Own.h"

namespace QV {

class Atom_kit;
class Bond;
class Element;
class ID;
class Text;
class Vector_3D;

// The unit of every model: an element at a position with a charge, a name and an identity, the
// atoms it is bound to with the bonds that bind it, and a kit of per-atom services.
// New atoms are always clones of a prototype; a model owns its atoms, everything else refers.
class Atom : public Living_frame, public Material_point, public Atom_bond_manager {
 public:
  ~Atom() override {
    if (owner_record_) owner_record_->let_go();
  }
  Atom(const Atom&) = delete;
  Atom& operator=(const Atom&) = delete;

  virtual const Atom_kit& kit() const = 0;
  virtual Atom_kit& kit() = 0;
  virtual const ID& id() const = 0;
  virtual bool has_name() const = 0;
  virtual const Text& name() const = 0;
  // "-" is stored as the empty name.
  virtual void set_name(const Text& name) = 0;
  // A protein backbone atom (C alpha, amide C or N) by its fine type or the names a file gave it.
  virtual bool is_backbone() const = 0;
  virtual double charge() const = 0;  // electron charges
  // Runs the charge listeners after storing.
  virtual void set_charge(double charge) = 0;
  virtual const Element& element() const = 0;
  // Drops the file attributes (their names no longer fit), renews the visuals, runs the
  // element listeners.
  virtual void set_element(const Element& element) = 0;
  // A new atom of the element with this atom's charge, coordinates, kit values, file attributes
  // and one new visual per visual of this atom; no name, its own identity, no bonds, no owner.
  // The caller owns it.
  virtual Atom* clone(const Element& element) const = 0;
  virtual Atom* clone() const = 0;
  virtual double x() const = 0;
  virtual double y() const = 0;
  virtual double z() const = 0;
  // Each renews the views and runs the position listeners.
  virtual void set_x(double x) = 0;
  virtual void set_y(double y) = 0;
  virtual void set_z(double z) = 0;
  // The bound atom and the bond at an index (the same index names both); a wrong index fails.
  virtual const Atom& bound(int i) const = 0;
  virtual Atom& bound(int i) = 0;
  virtual const Bond& bond(int i) const = 0;
  virtual Bond& bond(int i) = 0;
  virtual int bound_count() const = 0;
  // True when the atom is bound to a; its index is written through index when one is given.
  virtual bool is_bound_to(const Atom& a, int* index = nullptr) const = 0;
  virtual bool is_not_bound_to(const Atom& a) const = 0;
  // Tells the observers that this atom goes, then asks the owner record to remove and delete it.
  // An atom without an owner record is only announced. Bonds and groups are not told.
  virtual void detach() = 0;
  // Turns the position about a unit axis through the origin; silent. An axis that is not of unit
  // length does nothing.
  virtual void rotate(const Vector_3D& axis, double angle) = 0;

  // The owner record, which the owning model gives the atom; the atom lets the previous record
  // go (Owner::let_go), and the record it holds when it goes.
  void set_owner_record(Owner<Atom>* record) {
    if (owner_record_) owner_record_->let_go();
    owner_record_ = record;
  }
  bool has_owner_record() const { return owner_record_ != nullptr; }
  // Fails, before anything changes, while the atom's owner may not change (a run holds the
  // model). Every operation that changes what the model keeps of the atom, and that the views and
  // listeners hear of, asks this first; the silent moves (a run's own steps, a reader's
  // placing) do not.
  void before_change() const {
    if (owner_record_) owner_record_->before_change(*this);
  }
  // Objects to be told when the atom is detached, in order; the atom owns them. The list is made
  // when first asked for: few atoms have observers.
  Array_of_own<Aware<Atom>>& observers() {
    if (!observers_.is_valid()) observers_ = Own<Array_of_own<Aware<Atom>>>(new Array_of_own<Aware<Atom>>);
    return observers_();
  }

 protected:
  Atom() = default;

  Owner<Atom>* owner_record_ = nullptr;
  Own<Array_of_own<Aware<Atom>>> observers_;
};

}  // namespace QV

#endif
