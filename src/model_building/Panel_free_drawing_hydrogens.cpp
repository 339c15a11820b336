// Hydrogen completion of the drawing panel: each group of hydrogens comes from the methane or
// water kernel, laid over the atom with the geometry tool and stripped of what is not wanted.
#include "Panel_free_drawing.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D_impl.h"
#include "Atom/Visual_atom_composite.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecular_detector.h"
#include "Atom_groups/Molecule.h"
#include "Failure_report.h"
#include "IO/User.h"
#include "Measures/Angle_unit.h"
#include "Measures/Length_unit.h"
#include "Measures/Measure_geometry_impl.h"
#include "Model/Cleaner.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Visual_bond_composite.h"
#include "Model/Visual_style.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cmath>
#include <vector>

namespace QV {

namespace {

const Visual_style ball_and_stick(2);
const double pi = 3.141592653589793;
// Below this length (angstrom) a direction, an arm of an angle or a plane normal counts as none.
const double no_length = 1e-6;

struct Vec {
  double x, y, z;
};
Vec at(const Atom& a) { return {a.x(), a.y(), a.z()}; }
Vec minus(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(Vec a) { return std::sqrt(dot(a, a)); }
Vec unit(Vec a) {
  const double l = length(a);
  return {a.x / l, a.y / l, a.z / l};
}

double weight(const Order& order) {
  switch (order.value()) {
    case Order::Aromatic: return 1.5;
    case Order::Double: return 2.0;
    case Order::Triple: return 3.0;
    default: return 1.0;
  }
}

// One handled case: the kernel, the kernel atoms kept (by their place in the kernel) and the
// kernel atoms removed, in the order they go.
struct Plan {
  const char* kernel = nullptr;
  std::vector<int> kept, removed;
  enum Placing { along_bond, as_stored, two_neighbours, double_bonded_end, one_hydrogen } placing = as_stored;
};

bool plan_for(const Atom& x, int n, Plan& plan) {
  const int nb = x.bound_count();
  Order first;
  if (nb > 0) x.bond(0).order(first);
  if (n == 3 && nb == 1) plan = {"CH4.qvl", {1, 2, 3}, {0, 4}, Plan::along_bond};
  else if (n == 2 && nb == 0) plan = {"H2O.qvl", {1, 2}, {0}, Plan::as_stored};
  else if (n == 2 && nb == 1 && first == Order::Single) plan = {"CH4.qvl", {1, 2}, {0, 3, 4}, Plan::along_bond};
  else if (n == 2 && nb == 1) plan = {"H2O.qvl", {1, 2}, {0}, Plan::double_bonded_end};
  else if (n == 2 && nb == 2) plan = {"CH4.qvl", {1, 2}, {0, 3, 4}, Plan::two_neighbours};
  else if (n == 1 && nb >= 1) plan = {"H2O.qvl", {1}, {0, 2}, Plan::one_hydrogen};
  else return false;
  return true;
}

// The kernel read last must be the model's last molecule: its central atom first, then only
// hydrogens bonded to it, and nothing else added by the read.
bool kernel_is_as_expected(Model& model, int old_atoms, int old_molecules, int kernel_atoms) {
  if (model.atom_count() != old_atoms + kernel_atoms || model.molecule_count() != old_molecules + 1) return false;
  Molecule& kernel = model.molecule(model.molecule_count() - 1);
  if (kernel.atom_count() != kernel_atoms) return false;
  Atom& centre = model.atom(old_atoms);
  if (&kernel.atom(0) != &centre || centre.bound_count() != kernel_atoms - 1) return false;
  for (int k = 1; k < kernel_atoms; ++k) {
    Atom& h = model.atom(old_atoms + k);
    if (&kernel.atom(k) != &h || !(h.element() == Element("H")) || !h.is_bound_to(centre)) return false;
  }
  return true;
}

// A dihedral about a vanished axis or with an arm along it has no value: setting it would turn
// by an undefined angle.
bool dihedral_defined(Vec a, Vec b, Vec c, Vec d) {
  const Vec axis = minus(c, b);
  if (length(axis) < no_length) return false;
  return length(cross(minus(a, b), axis)) > no_length && length(cross(minus(d, c), axis)) > no_length;
}

bool angle_defined(Vec a, Vec b, Vec c) { return length(minus(a, b)) > no_length && length(minus(c, b)) > no_length; }

bool finite(const Atom& a) { return std::isfinite(a.x()) && std::isfinite(a.y()) && std::isfinite(a.z()); }

// Sets the measure of the active points of the tool to the value: a length (angstrom) with two
// points, an angle (radians) otherwise.
void set_measure(Measure_geometry_impl& tool, double value, bool is_length) {
  if (is_length) {
    Length_unit u;
    u.set_display_unit("A");
    u.set_value(value, "A");
    tool.set_measure(u);
  } else {
    Angle_unit u;
    u.set_display_unit("rad");
    u.set_value(value, "rad");
    tool.set_measure(u);
  }
}

void only_points(Measure_geometry_impl& tool, int count) {
  for (int i = 0; i < 4; ++i) tool.set_point_active(i, i < count);
}

}  // namespace

int Panel_free_drawing::valence(const Atom& atom) {
  double sum = 0;
  for (int i = 0; i < atom.bound_count(); ++i) {
    Order order;
    atom.bond(i).order(order);
    sum += weight(order);
  }
  return static_cast<int>(sum + 0.6);
}

void Panel_free_drawing::add_hydrogen() {
  try {
    Model& model = current_model();
    const int count = model.atom_count();
    for (int i = 0; i < count; ++i) {
      Atom& atom = model.atom(i);
      int full = 0;
      if (atom.element() == Element("C")) full = 4;
      else if (atom.element() == Element("N")) full = 3;
      else if (atom.element() == Element("O") || atom.element() == Element("S")) full = 2;
      else continue;
      add_hydrogens(atom, full - valence(atom));
    }
  } catch (...) {
    report_failure_to_user("Adding hydrogens");
  }
}

void Panel_free_drawing::add_hydrogens(Atom& x, int n) {
  Model& model = current_model();
  Plan plan;
  if (plan_for(x, n, plan)) {
    const int nb = x.bound_count();
    Atom_numerator before(model);
    const Text which = Text(x.element().symbol()) + " " + Text(x.kit().number());
    const int old_atoms = model.atom_count(), old_molecules = model.molecule_count();
    const int kernel_atoms = static_cast<int>(plan.kept.size() + plan.removed.size());
    model.load(Program_folders::kernels() + plan.kernel, "auto detect");
    if (!kernel_is_as_expected(model, old_atoms, old_molecules, kernel_atoms)) {
      // Whatever the read added goes again; the model's own atoms are untouched.
      Cleaner cleaner(model);
      for (int i = old_atoms; i < model.atom_count(); ++i) cleaner.atoms.append(&model.atom(i));
      cleaner.clean();
      User::instance().error(Text("The kernel '") + plan.kernel + "' could not be read as one molecule of " +
                             Text(kernel_atoms) + " atoms; no hydrogens were added to atom " +
                             which + ".");
      Molecular_detector::detect(model);
      return;
    }
    Atom* k[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < kernel_atoms; ++i) k[i] = &model.atom(old_atoms + i);
    for (int i : plan.kept) k[i]->kit().visuals().set_style(ball_and_stick);
    Atom_numerator numbers(model);

    auto index = [&](const Atom* a) {
      for (int i = 0; i < model.atom_count(); ++i)
        if (&model.atom(i) == a) return i;
      return -1;
    };
    const int ix = index(&x);
    const int kernel_centre = model.molecule_count() - 1;
    Measure_geometry_impl tool([&model]() -> Model& { return model; });
    auto atom_points = [&](std::initializer_list<const Atom*> atoms) {
      int i = 0;
      for (const Atom* a : atoms) tool.set_atom_point(i++, index(a));
      only_points(tool, i);
    };
    auto lay_centre_on_x = [&] {
      atom_points({&x, k[0]});
      set_measure(tool, 0, true);
    };
    auto point_along = [&](Atom& q, Atom& kernel_atom) {
      if (!angle_defined(at(q), at(x), at(kernel_atom))) return;
      atom_points({&q, &x, &kernel_atom});
      set_measure(tool, 0, false);
    };

    switch (plan.placing) {
      case Plan::as_stored:
        lay_centre_on_x();
        break;
      case Plan::along_bond:
        lay_centre_on_x();
        point_along(x.bound(0), *k[4]);
        break;
      case Plan::two_neighbours:
        lay_centre_on_x();
        point_along(x.bound(0), *k[4]);
        if (dihedral_defined(at(x.bound(1)), at(*k[4]), at(*k[0]), at(*k[3]))) {
          atom_points({&x.bound(1), k[4], k[0], k[3]});
          set_measure(tool, 0, false);
        }
        break;
      case Plan::double_bonded_end: {
        Atom& q0 = x.bound(0);
        Point_3D_impl centre(0, 0, 0);
        tool.set_atom_point(0, index(&q0));
        tool.set_atom_point(1, ix);
        tool.set_mass_center_point(2, kernel_centre);
        only_points(tool, 3);
        tool.point_position(2, centre);
        const Vec c = {centre.x(), centre.y(), centre.z()};
        if (angle_defined(at(q0), at(x), c)) set_measure(tool, pi, false);
        tool.set_atom_point(0, ix);
        tool.set_atom_point(1, index(k[0]));
        tool.point_position(2, centre);
        if (angle_defined(at(x), at(*k[0]), {centre.x(), centre.y(), centre.z()})) set_measure(tool, pi, false);
        if (q0.bound_count() >= 2) {
          Atom& m = &q0.bound(0) == &x ? q0.bound(1) : q0.bound(0);
          if (dihedral_defined(at(m), at(q0), at(*k[0]), at(*k[1]))) {
            atom_points({&m, &q0, k[0], k[1]});
            set_measure(tool, 0, false);
          }
        }
        tool.set_point_active(0, false);
        tool.set_point_active(3, false);
        tool.set_atom_point(1, ix);
        tool.set_atom_point(2, index(k[0]));
        set_measure(tool, 0, true);
        break;
      }
      case Plan::one_hydrogen: {
        lay_centre_on_x();
        point_along(x.bound(0), *k[2]);
        if (nb >= 2) {
          Vec b = {0, 0, 0};
          for (int i = 1; i < nb; ++i) {
            const Vec away = minus(at(x), at(x.bound(i)));
            if (length(away) < no_length) continue;
            const Vec u = unit(away);
            b = {b.x + u.x, b.y + u.y, b.z + u.z};
          }
          const Vec c = cross(minus(at(x), at(x.bound(0))), minus(at(x), at(x.bound(1))));
          Vec direction = b;
          if (length(c) > no_length && length(b) > no_length && dot(unit(b), unit(c)) < 0.1 && nb == 3) direction = c;
          else if (length(b) <= no_length && nb == 3 && length(c) > no_length) direction = c;
          // Neighbours that cancel each other leave no side to turn to: the hydrogen stays where
          // the angle put it.
          if (length(direction) > no_length) {
            direction = unit(direction);
            const Vec p = {x.x() + direction.x, x.y() + direction.y, x.z() + direction.z};
            if (dihedral_defined(p, at(*k[2]), at(*k[0]), at(*k[1]))) {
              tool.set_space_point(0, Point_3D_impl(p.x, p.y, p.z));
              tool.set_atom_point(1, index(k[2]));
              tool.set_atom_point(2, index(k[0]));
              tool.set_atom_point(3, index(k[1]));
              set_measure(tool, 0, false);
            }
          }
        }
        break;
      }
    }

    bool placed = true;
    for (int i = 0; i < kernel_atoms; ++i) placed = placed && finite(*k[i]);
    std::vector<Atom*> kept;
    {
      Cleaner cleaner(model);
      if (placed) {
        for (int i : plan.removed) cleaner.atoms.append(k[i]);
        for (int i : plan.kept) kept.push_back(k[i]);
      } else {
        for (int i = 0; i < kernel_atoms; ++i) cleaner.atoms.append(k[i]);
        User::instance().error("The hydrogens of an atom could not be placed; none were added to it.");
      }
      cleaner.clean();
    }
    for (Atom* h : kept) {
      Bond* bond = model.bond_prototype().create(x, *h, Order(Order::Single));
      model.add_bond(bond);
      bond->kit().visuals().set_style(ball_and_stick);
    }
  }
  Molecular_detector::detect(model);
}

}  // namespace QV
