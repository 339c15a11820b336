/*
 * Lets the user place a model read from a file beside a target model, then merge it in. The
 * builder owns the added model. add_file fills it and opens the dialog, and step and turn move one
 * side (moved_). Each translation step re-runs mark_overlaps, which hides the molecules of the
 * pruned side that touch the other side. finish deletes those molecules unless overlap is allowed,
 * then merges; cancel empties the addition.
 */
#include "Add_builder_impl.h"
#include "Sequence_editor_impl.h"

#include "Factory/Default_prototypes.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecule.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/User.h"
#include "Model/Add_model_dialog.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Visual_style.h"
#include "Util/Any.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace QV {

namespace {

// Style 2 draws atoms at 2/7 of their display radius: the addition stands apart from the model.
const Visual_style small_style(2);

// The mean of the two radii: a van der Waals radius of 1.7 and a covalent radius of 0.7 give 1.2.
double contact_radius(const Element& element) {
  return (element.van_der_Waals_radius() + element.covalent_radius()) / 2;
}

// Undoes, for every atom and bond, the hiding done by mark_overlaps.
void show_all(Model& model) {
  for (int i = 0; i < model.atom_count(); ++i) model.atom(i).kit().visuals().show(true);
  for (int i = 0; i < model.bond_count(); ++i) model.bond(i).kit().visuals().show(true);
}

// Positions and contact radii side by side, so that the pair loop reads plain arrays.
struct Spheres {
  // Entry i of all four arrays belongs to the i-th atom added.
  std::vector<double> x, y, z, r;
  void add(const Atom& atom) {
    x.push_back(atom.x());
    y.push_back(atom.y());
    z.push_back(atom.z());
    r.push_back(contact_radius(atom.element()));
  }
  std::size_t size() const { return x.size(); }
};

}  // namespace

// The prototype: target() and added() fail, and mark_overlaps, step, turn, prune_addition and
// move_current do nothing.
Add_builder_impl::Add_builder_impl()
    : target_(nullptr), translation_increment_(0), rotation_increment_(0), moved_(nullptr), other_(nullptr),
      pruned_(nullptr) {}

// By default the target moves and the addition is pruned. The rotation step is pi/30 radians
// (acos(-1) is pi), which is 6 degrees.
Add_builder_impl::Add_builder_impl(Model& target)
    : target_(&target),
      added_(prototype<Model>().clone()),
      translation_increment_(1.0),
      rotation_increment_(std::acos(-1.0) / 30),
      moved_(&target),
      other_(&target),
      pruned_(added_.get()) {
  if (!added_) QV_FLAW("class QV::Model * invariant violation: not initialized.");
}

Add_builder_impl::~Add_builder_impl() = default;

Add_builder* Add_builder_impl::create(Model& model) const { return new Add_builder_impl(model); }

Text Add_builder_impl::name() const { return "Add"; }

Model& Add_builder_impl::target() const {
  if (target_ == nullptr) QV_FLAW("The add builder prototype serves no model.");
  return *target_;
}

Model& Add_builder_impl::added() const {
  if (!added_) QV_FLAW("The add builder prototype has no added model.");
  return *added_;
}

bool Add_builder_impl::has_atoms() const { return added_ && added_->atom_count() > 0; }

// target() and added() come before start, so the prototype fails before the current editor
// changes.
void Add_builder_impl::add_file(const char* file_name, const char* format) {
  Model& to = target();
  Model& addition = added();
  start();
  // The user kept another editor that has a job pending: no addition now.
  if (Editor::current() != this) return;

  // The prototypes hand the small style and the target's views on to what is read; they are no
  // part of either model, so they are never drawn (a drawn one would be a pickable stray point).
  Atom* atom = to.atom_prototype().clone(Element("Dummy"));
  atom->kit().visuals().set_style(small_style);
  atom->kit().visuals().show(false);
  addition.set_atom_prototype(atom);
  Bond* bond = to.bond_prototype().clone();
  bond->kit().visuals().set_style(small_style);
  bond->kit().visuals().show(false);
  addition.set_bond_prototype(bond);

  addition.load_replacing(file_name, format);
  // A file that gave nothing to add has been reported by the read: no addition is open.
  if (addition.atom_count() == 0) {
    stop();
    return;
  }

  for (int i = 0; i < addition.atom_count(); ++i) {
    Atom_kit& kit = addition.atom(i).kit();
    kit.visuals().set_style(small_style);
    kit.visuals().renew();
  }
  for (int i = 0; i < addition.bond_count(); ++i) {
    Bond_kit& kit = addition.bond(i).kit();
    kit.visuals().set_style(small_style);
    kit.visuals().renew();
  }
  prototype<Add_model_dialog>().show();
}

void Add_builder_impl::cancel() {
  added().clear();
  // Molecules of the model hidden as overlapping are drawn again: nothing of them was removed.
  show_all(target());
  stop();
}

void Add_builder_impl::finish() {
  Model& addition = added();
  // Removing overlaps marks the target's atoms before the merge would be refused: a held target
  // is refused first, with nothing marked.
  target().kit().refuse_change_while_running();
  for (int i = 0; i < addition.atom_count(); ++i) addition.atom(i).kit().visuals().renew_view();
  // With remove, the overlapping molecules of the pruned side are killed and purged before the
  // merge; after prune_addition(false) the pruned side is the target.
  if (!overlap_allowed_) mark_overlaps(true);
  target().merge(addition);
  stop();
}

void Add_builder_impl::set_overlap_allowed(bool allowed) {
  // Either value re-marks: allowing overlap shows both sides again, and forbidding it hides
  // overlapping molecules at once.
  overlap_allowed_ = allowed;
  mark_overlaps(false);
}

int Add_builder_impl::mark_overlaps(bool remove) {
  // Null only in the prototype.
  if (other_ == nullptr || pruned_ == nullptr) return 0;
  Model& other = *other_;
  Model& pruned = *pruned_;
  show_all(other);
  show_all(pruned);
  if (overlap_allowed_) return 0;

  // Only atoms of the other side within reach of the pruned side's box can overlap.
  Spheres near, candidates;
  // Atoms are added in index order, so candidate a is pruned.atom(a), which the marking below
  // relies on.
  for (int i = 0; i < pruned.atom_count(); ++i) candidates.add(pruned.atom(i));
  if (candidates.size() > 0) {
    // reach is the largest pruned radius. An other-side atom is kept when it lies inside the
    // pruned atoms' bounding box grown by its own radius plus reach. With x from 0 to 10, reach
    // 1.5 and radius 1.2, it is kept for x between -2.7 and 12.7.
    const double reach = *std::max_element(candidates.r.begin(), candidates.r.end());
    const auto [x0, x1] = std::minmax_element(candidates.x.begin(), candidates.x.end());
    const auto [y0, y1] = std::minmax_element(candidates.y.begin(), candidates.y.end());
    const auto [z0, z1] = std::minmax_element(candidates.z.begin(), candidates.z.end());
    for (int i = 0; i < other.atom_count(); ++i) {
      const Atom& b = other.atom(i);
      const double r = contact_radius(b.element()) + reach;
      if (b.x() > *x0 - r && b.x() < *x1 + r && b.y() > *y0 - r && b.y() < *y1 + r && b.z() > *z0 - r &&
          b.z() < *z1 + r)
        near.add(b);
    }
  }
  // The test is strict and stops at the first overlap. Radii 1.2 and 1.3 give a contact of 2.5,
  // and a separation of (2, 1, 0) has squared length 5, below 6.25, so it overlaps.
  for (std::size_t a = 0; a < candidates.size(); ++a) {
    bool overlaps = false;
    for (std::size_t b = 0; b < near.size() && !overlaps; ++b) {
      const double dx = candidates.x[a] - near.x[b];
      const double dy = candidates.y[a] - near.y[b];
      const double dz = candidates.z[a] - near.z[b];
      const double contact = candidates.r[a] + near.r[b];
      overlaps = dx * dx + dy * dy + dz * dz < contact * contact;
    }
    if (overlaps) pruned.atom(static_cast<int>(a)).kit().set_overlaps(true);
  }

  int count = 0;
  // A molecule with any flagged atom is taken whole. Each of its atoms loses its flag, so the next
  // call starts clean, and is then either killed or hidden together with its bonds.
  for (int m = 0; m < pruned.molecule_count(); ++m) {
    Molecule& molecule = pruned.molecule(m);
    bool marked = false;
    for (int i = 0; i < molecule.atom_count() && !marked; ++i) marked = molecule.atom(i).kit().overlaps();
    if (!marked) continue;
    for (int i = 0; i < molecule.atom_count(); ++i) {
      Atom& atom = molecule.atom(i);
      atom.kit().set_overlaps(false);
      if (remove) {
        atom.set_dead(true);
      } else {
        atom.kit().visuals().show(false);
        for (int k = 0; k < atom.bound_count(); ++k) atom.bond(k).kit().visuals().show(false);
      }
    }
    ++count;
  }
  // Dead atoms are purged once, after the walk.
  if (remove) pruned.purge();
  User::instance().status(Text(count) + " overlapped molecules");
  return count;
}

// With an increment of 1.0, right() moves the moving side by (1, 0, 0); overlaps are then marked
// again.
void Add_builder_impl::step(double x, double y, double z) {
  if (moved_ == nullptr) return;
  moved_->move(Vector_3D_impl(x * translation_increment_, y * translation_increment_, z * translation_increment_));
  mark_overlaps(false);
}

void Add_builder_impl::turn(double x, double y, double z) {
  if (moved_ == nullptr) return;
  moved_->rotate(Vector_3D_impl(x, y, z), rotation_increment_);
}

void Add_builder_impl::up() { step(0, 1, 0); }
void Add_builder_impl::down() { step(0, -1, 0); }
void Add_builder_impl::right() { step(1, 0, 0); }
void Add_builder_impl::left() { step(-1, 0, 0); }
void Add_builder_impl::out() { step(0, 0, 1); }
void Add_builder_impl::in() { step(0, 0, -1); }
void Add_builder_impl::right_X() { turn(1, 0, 0); }
void Add_builder_impl::left_X() { turn(-1, 0, 0); }
void Add_builder_impl::right_Y() { turn(0, 1, 0); }
void Add_builder_impl::left_Y() { turn(0, -1, 0); }
void Add_builder_impl::right_Z() { turn(0, 0, 1); }
void Add_builder_impl::left_Z() { turn(0, 0, -1); }

// true prunes the addition against the target, and false does the reverse; the marks are then
// redone.
void Add_builder_impl::prune_addition(bool addition) {
  if (target_ == nullptr) return;
  pruned_ = addition ? added_.get() : target_;
  other_ = addition ? target_ : added_.get();
  mark_overlaps(false);
}

void Add_builder_impl::move_current(bool current) {
  if (target_ == nullptr) return;
  moved_ = current ? target_ : added_.get();
}

void install_build_prototypes() {
  set_add_builder_maker([]() -> Add_builder* { return new Add_builder_impl; });
  install_sequence_editor();
}

}  // namespace QV
