/*
 * Builds a supercell by copying a model's atoms along the cell vectors held in its box. set_copies
 * starts the editor, and regenerate deletes old copies, multiplies the model and records the
 * copies' addresses. place lays each copy at its original plus i a + j b + k c, and runs again
 * when the lattice changes. copies_intact checks the atom layout before the copies are used and
 * drops the copy state when the layout is broken.
 */
#include "Crystal_builder_impl.h"

#include "Atom/Atom.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Bond_detector.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/User.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box_impl.h"
#include "Model/Cleaner.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Any.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

#include <typeinfo>

namespace QV {

namespace {

// Shared by every builder: a change listener that calls back into a builder while it makes or
// places copies returns at once.
bool regenerating = false;
bool placing = false;

// Sets the flag for its own lifetime and clears it on exit or exception. regenerate and place
// return while their flag is set, so no mark nests on one flag, and clearing is enough.
class Busy_mark {
 public:
  explicit Busy_mark(bool& flag) : flag_(flag) { flag_ = true; }
  ~Busy_mark() { flag_ = false; }
  Busy_mark(const Busy_mark&) = delete;
  Busy_mark& operator=(const Busy_mark&) = delete;

 private:
  bool& flag_;
};

const double cell_margin = 1.5;  // angstrom around the atoms when the cell is fitted

}  // namespace

Crystal_builder_impl::Crystal_builder_impl() : model_(nullptr), copy_atoms_(new Arbitrary_atom_group) {}

Crystal_builder_impl::Crystal_builder_impl(Model& model) : model_(&model), copy_atoms_(new Arbitrary_atom_group) {}

Crystal_builder_impl::~Crystal_builder_impl() = default;

// Held in a unique_ptr, so a failing fit frees the builder. A model whose box is still the default
// gets a box fitted around its atoms.
Crystal_builder* Crystal_builder_impl::clone(Model& model) const {
  std::unique_ptr<Crystal_builder_impl> builder(new Crystal_builder_impl(model));
  // The model's own cell is fitted as it is made, not changed by a user: no run refuses it.
  if (model.kit().box().is_default()) builder->box().fit(model, true, cell_margin);
  return builder.release();
}

Model& Crystal_builder_impl::model() const {
  if (model_ == nullptr) QV_FLAW("The crystal builder prototype serves no model.");
  return *model_;
}

Box_impl& Crystal_builder_impl::box() const { return model().kit().box(); }

Text Crystal_builder_impl::name() const {
  static const Text text("Crystal builder");
  return text;
}

const Vector_3D& Crystal_builder_impl::vector_a() const { return box().a(); }
const Vector_3D& Crystal_builder_impl::vector_b() const { return box().b(); }
const Vector_3D& Crystal_builder_impl::vector_c() const { return box().c(); }
double Crystal_builder_impl::length_a() const { return box().a_length(); }
double Crystal_builder_impl::length_b() const { return box().b_length(); }
double Crystal_builder_impl::length_c() const { return box().c_length(); }
double Crystal_builder_impl::alpha() const { return box().alpha(); }
double Crystal_builder_impl::beta() const { return box().beta(); }
double Crystal_builder_impl::gamma() const { return box().gamma(); }

// The change is refused first, then the box changes, then place lays the copies out on the new
// vectors.
void Crystal_builder_impl::set_lattice_parameters(double a, double b, double c, double alpha, double beta,
                                                  double gamma) {
  refuse_while_held();
  box().set_lattice_parameters(a, b, c, alpha, beta, gamma);
  place();
}

void Crystal_builder_impl::set_lattice_vectors(const Vector_3D& a, const Vector_3D& b, const Vector_3D& c) {
  refuse_while_held();
  box().set_vectors(a, b, c);
  place();
}

bool Crystal_builder_impl::uses_PBC() const { return model().kit().boundary_conditions().has_model_box(); }

void Crystal_builder_impl::set_use_PBC(bool on) {
  refuse_while_held();
  Boundary_conditions& conditions = model().kit().boundary_conditions();
  if (on)
    conditions.use_model_box();
  else
    conditions.copy_box();
}

// Example: 4 atoms per cell and 2 x 1 x 3 copies make 6 cells. The model must then hold 24 atoms,
// and the last 20 must sit at the addresses in made_, in order.
bool Crystal_builder_impl::copies_intact() {
  if (made_.empty()) return true;
  Model& m = model();
  const int cells = na_ * nb_ * nc_;
  bool intact = m.atom_count() == atoms_per_cell_ * cells &&
                m.atom_count() - atoms_per_cell_ == static_cast<int>(made_.size());
  for (int l = 0; intact && l < static_cast<int>(made_.size()); ++l)
    intact = &m.atom(atoms_per_cell_ + l) == made_[l];
  if (intact) return true;
  User::instance().warning(Text("The crystal copies (") + Text(na_) + " x " + Text(nb_) + " x " + Text(nc_) +
                           " cells) were changed by another tool: their atoms stay as ordinary atoms and the "
                           "crystal builder has no copies any more.");
  drop_copies();
  return false;
}

// Only the builder's bookkeeping is cleared: the atoms stay in the model, and the editor stops
// only if it is current.
void Crystal_builder_impl::drop_copies() {
  copy_atoms_.reset(new Arbitrary_atom_group);
  made_.clear();
  na_ = nb_ = nc_ = 1;
  if (Editor::current() == this) stop();
}

void Crystal_builder_impl::set_copies(int na, int nb, int nc) {
  if (na < 1 || nb < 1 || nc < 1) {
    User::instance().error(Text("Cell copies must be at least 1 along each axis, not ") + Text(na) + ", " +
                           Text(nb) + ", " + Text(nc) + "; the copies stay as they are.");
    return;
  }
  refuse_while_held();
  Model& m = model();
  // May drop a broken copy state, which resets the counts to 1 before the comparison below; a
  // request of 1, 1, 1 then changes nothing.
  copies_intact();
  if (na == na_ && nb == nb_ && nc == nc_) return;
  // Going back to one cell stops the editor; regenerate then removes the copies and multiplies by
  // 0.
  if (na == 1 && nb == 1 && nc == 1) {
    stop();
  } else {
    start();
    // The user kept another editor that has a job pending: no copies now.
    if (Editor::current() != this) return;
  }
  na_ = na;
  nb_ = nb;
  nc_ = nc;
  regenerate();
  m.kit().views().fit_to_screen();
}

void Crystal_builder_impl::regenerate() {
  if (regenerating) return;
  Busy_mark busy(regenerating);
  Model& m = model();
  // The old copies are forgotten before they go, so that a listener that runs during the purge
  // finds no copies to place.
  Cleaner cleaner(m);
  for (int i = static_cast<int>(made_.size()) - 1; i >= 0; --i) cleaner.atoms.append(&copy_atoms_->atom(i));
  copy_atoms_.reset(new Arbitrary_atom_group);
  made_.clear();
  cleaner.clean();
  // With the copies gone, the remaining atoms are the first cell, whose size is recorded here.
  atoms_per_cell_ = m.atom_count();
  // For 2 x 2 x 1 this makes three copies; the new atoms are gathered in copy_atoms_.
  m.multiply(na_ * nb_ * nc_ - 1, copy_atoms_.get());
  made_.reserve(copy_atoms_->atom_count());
  for (int i = 0; i < copy_atoms_->atom_count(); ++i) made_.push_back(&copy_atoms_->atom(i));
  place();
}

void Crystal_builder_impl::place() {
  if (placing) return;
  // Without copies there is nothing to lay out, and a broken layout is dropped here.
  if (made_.empty() || !copies_intact()) return;
  Busy_mark busy(placing);
  Model& m = model();
  const int count = m.atom_count() / (na_ * nb_ * nc_);
  const Vector_3D_impl a(box().a()), b(box().b()), c(box().c());
  int offset = count;
  // Cells run in the order i, then j, then k, with k fastest; cell 0 0 0, the originals, is
  // skipped. For 2 x 1 x 2 with 3 atoms per cell, atoms 3 to 5 go to +c, 6 to 8 to +a, and 9 to 11
  // to +a + c.
  for (int i = 0; i < na_; ++i)
    for (int j = 0; j < nb_; ++j)
      for (int k = 0; k < nc_; ++k) {
        if (i == 0 && j == 0 && k == 0) continue;
        const double x = i * a.x() + j * b.x() + k * c.x();
        const double y = i * a.y() + j * b.y() + k * c.y();
        const double z = i * a.z() + j * b.z() + k * c.z();
        for (int l = 0; l < count; ++l) {
          const Atom& original = m.atom(l);
          m.atom(offset + l).move_to(Point_3D_impl(original.x() + x, original.y() + y, original.z() + z), false);
        }
        offset += count;
      }
}

// The copies become ordinary atoms, and each cell vector is scaled by its count, so one cell now
// covers them all; the counts return to 1.
void Crystal_builder_impl::apply() {
  refuse_while_held();
  if (!copies_intact()) return;
  copy_atoms_.reset(new Arbitrary_atom_group);
  made_.clear();
  Box_impl& cell = box();
  cell.scale_a(na_);
  na_ = 1;
  cell.scale_b(nb_);
  nb_ = 1;
  cell.scale_c(nc_);
  nc_ = 1;
  stop();
}

// Reads each atom's x, y, z as fractions f and moves the atom to f0 a + f1 b + f2 c: (0.5, 0, 0)
// with a = (10, 0, 0) lands at (5, 0, 0).
void Crystal_builder_impl::fractional_to_cartesian() {
  refuse_while_held();
  Model& m = model();
  const Vector_3D_impl a(box().a()), b(box().b()), c(box().c());
  for (int i = 0; i < m.atom_count(); ++i) {
    Atom& atom = m.atom(i);
    const double f[3] = {atom.x(), atom.y(), atom.z()};
    atom.move_to(Point_3D_impl(f[0] * a.x() + f[1] * b.x() + f[2] * c.x(), f[0] * a.y() + f[1] * b.y() + f[2] * c.y(),
                               f[0] * a.z() + f[1] * b.z() + f[2] * c.z()),
                 false);
  }
  // Bonds found while the fractional coordinates stood as angstroms join atoms that are not
  // neighbours: the Cartesian structure's own bonds take their place.
  Bond_detector::redetect_bonds(m);
}

void Crystal_builder_impl::fit_cell_to_model() {
  refuse_while_held();
  box().fit(model(), true, cell_margin);
}

// The cell is the model's: every route that changes it comes through here (a run's barostat
// scales the box it holds itself).
void Crystal_builder_impl::refuse_while_held() const { model().kit().refuse_change_while_running("its cell"); }

Arbitrary_atom_group& Crystal_builder_impl::copy_atoms() {
  // The prototype has no model to check against and returns its empty group.
  if (model_ != nullptr) copies_intact();
  return *copy_atoms_;
}

void install_crystal_builder_prototype() {
  // A prototype already filed is kept, so calling this twice files one builder.
  if (!Prototype_repository::instance().find(typeid(Crystal_builder*)).is_empty()) return;
  add_adopted<Crystal_builder>(new Crystal_builder_impl);
}

}  // namespace QV
