#ifndef QV_ATOM_ATOM_IMPL_H
#define QV_ATOM_ATOM_IMPL_H

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Minimum_mass.h"
#include "Atom/Partner_list.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/ID.h"
#include "Collections/Array_of.h"
#include "memory/Block_pool.h"
#include "Util/DbC.h"
#include "Util/Own.h"
#include "Util/Text.h"

namespace QV {

// The atom. Its accessors are final and inline so that code holding an Atom_impl reads
// coordinates and the kit without a virtual call. Atoms come from a pool: a model holds millions.
class Atom_impl final : public Atom, public DbC {
  QV_POOLED(Atom_impl)

 public:
  // The prototype form: element "Unknown". Both forms clone the registered ID* prototype
  // for the atom's identity.
  Atom_impl();
  explicit Atom_impl(const Element& element);
  ~Atom_impl() override;
  Atom_impl(const Atom_impl&) = delete;
  Atom_impl& operator=(const Atom_impl&) = delete;

  // One process-wide atom of element "Unknown", made on first use: the atom of records that
  // stand for no atom.
  static Atom_impl& placeholder();

  // The fine-type registry lives in the chemistry library above this one and lends the atoms
  // the one lookup they make: a fine type's name under the scheme "Name" (null when it has
  // none). Until a lookup is set no fine type counts as backbone. Returns the previous lookup.
  using Fine_type_name_lookup = const char* (*)(int fine_type_id);
  static Fine_type_name_lookup set_fine_type_name_lookup(Fine_type_name_lookup lookup);

  bool invariant() const override { return partners_.atom_count() == partners_.bond_count(); }

  // Material point
  // The mass raised to the dynamics floor while the floor is on (Atom/Minimum_mass.h).
  double dynamics_mass() const final {
    const double m = mass();
    return (use_minimum_mass && m < minimum_mass) ? minimum_mass : m;
  }
  double mass() const final {
    const double override_mass = kit_.mass_override();
    return override_mass != 0 ? override_mass : element_.mass();
  }
  Point_3D_impl& position() final { return position_; }
  const Point_3D_impl& position() const final { return position_; }
  void move_to(const Point_3D& p, bool silent) final;
  void set_position(double x, double y, double z) final { store_position(x, y, z); }
  void move_by(const Vector_3D& v, bool silent) final;
  void transform(const Vector_3D& axis, const Point_3D& centre, double angle) final;
  void notify() final;

  // Bond registration
  void add_bond(Bond& bond) final { partners_.append(&bond); }
  void add_bound(Atom& atom) final { partners_.append(&atom); }
  void remove_bond(Bond& bond) final;
  void remove_bound(Atom& atom) final;
  void unregister_bond(Bond& bond) final;
  void clear_bonds() final { partners_.clear(); }

  // Atom
  const Atom_kit& kit() const final { return kit_; }
  Atom_kit& kit() final { return kit_; }
  const ID& id() const final { return identity_(); }
  bool has_name() const final { return name_.size() > 0; }
  const Text& name() const final { return name_; }
  void set_name(const Text& name) final;
  bool is_backbone() const final;
  double charge() const final { return charge_; }
  void set_charge(double charge) final;
  const Element& element() const final { return element_; }
  void set_element(const Element& element) final;
  Atom* clone(const Element& element) const final;
  Atom* clone() const final { return clone(element_); }
  double x() const final { return position_.x(); }
  double y() const final { return position_.y(); }
  double z() const final { return position_.z(); }
  void set_x(double x) final;
  void set_y(double y) final;
  void set_z(double z) final;
  const Atom& bound(int i) const final { return *partners_.atom(checked(i, partners_.atom_count())); }
  Atom& bound(int i) final { return *partners_.atom(checked(i, partners_.atom_count())); }
  const Bond& bond(int i) const final { return *partners_.bond(checked(i, partners_.bond_count())); }
  Bond& bond(int i) final { return *partners_.bond(checked(i, partners_.bond_count())); }
  int bound_count() const final { return partners_.atom_count(); }
  bool is_bound_to(const Atom& a, int* index = nullptr) const final;
  bool is_not_bound_to(const Atom& a) const final { return !is_bound_to(a); }
  void detach() final;
  void rotate(const Vector_3D& axis, double angle) final;

 private:
  // A wrong index fails before it reaches the lists.
  static int checked(int i, int count) {
    if (i < 0 || i >= count) index_failure(i, count);
    return i;
  }
  [[noreturn]] static void index_failure(int i, int count);
  // Coordinates that are not finite numbers never reach the position.
  void store_position(double x, double y, double z);
  // Renews the atom's drawings and those of its bonds, then runs the position listeners.
  void renew_and_tell();

  Atom_kit kit_;
  double charge_ = 0;
  Own<ID> identity_;
  Text name_;
  Point_3D_impl position_;
  Element element_;
  Partner_list partners_;
};

}  // namespace QV

#endif
