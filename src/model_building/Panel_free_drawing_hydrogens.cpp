// Hydrogen completion of the drawing panel. The valence rule decides which atoms get how many
// hydrogens; each group is then placed at the bond length of its element pair and at the angles
// of its atom's shape (tetrahedral, trigonal, linear). A lone atom, which has no neighbour to
// orient the group, takes the water kernel's directions at its own element's length.
#include "Panel_free_drawing.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Pdb_attributes.h"
#include "Atom/Visual_atom_composite.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_order_perception.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecular_detector.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Residue_impl.h"
#include "Failure_report.h"
#include "IO/User.h"
#include "Model/Cleaner.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model/Visual_bond_composite.h"
#include "Model/Visual_style.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cctype>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

namespace QV {

namespace {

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

Vec plus(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec times(Vec a, double f) { return {a.x * f, a.y * f, a.z * f}; }

bool has_order(const Atom& a, Order::Value value, const Atom* other_than = nullptr) {
  for (int i = 0; i < a.bound_count(); ++i) {
    Order order;
    a.bond(i).order(order);
    if (order.value() == value && &a.bound(i) != other_than) return true;
  }
  return false;
}

// Whether the atom has a double bond to an oxygen.
bool double_to_oxygen(const Atom& a) {
  for (int i = 0; i < a.bound_count(); ++i) {
    Order order;
    a.bond(i).order(order);
    if (order.value() == Order::Double && a.bound(i).element() == Element("O")) return true;
  }
  return false;
}

enum class Shape { tetrahedral, trigonal, linear };

// A triple bond or two double bonds make the atom linear, a double or aromatic bond trigonal; a
// nitrogen next to such a bond (amide, guanidine, aniline) shares it and is trigonal too. An
// atom with more partners than its shape has places falls back to the next roomier shape.
Shape shape_of(const Atom& x, int hydrogens) {
  int doubles = 0;
  bool triple = false, aromatic = false;
  for (int i = 0; i < x.bound_count(); ++i) {
    Order order;
    x.bond(i).order(order);
    doubles += order == Order::Double;
    triple = triple || order == Order::Triple;
    aromatic = aromatic || order == Order::Aromatic;
  }
  Shape shape = Shape::tetrahedral;
  if (triple || doubles >= 2) shape = Shape::linear;
  else if (doubles == 1 || aromatic) shape = Shape::trigonal;
  else if (x.element() == Element("N"))
    for (int i = 0; i < x.bound_count(); ++i)
      if (has_order(x.bound(i), Order::Double, &x) || has_order(x.bound(i), Order::Aromatic, &x)) shape = Shape::trigonal;
  const int partners = x.bound_count() + hydrogens;
  if (shape == Shape::linear && partners > 2) shape = Shape::trigonal;
  if (shape == Shape::trigonal && partners > 3) shape = Shape::tetrahedral;
  return shape;
}

// Bond lengths to hydrogen (angstrom): C-H by the carbon's shape, N-H, O-H and the thiol's S-H.
double hydrogen_length(const Atom& x, Shape shape) {
  if (x.element() == Element("C")) return shape == Shape::tetrahedral ? 1.09 : shape == Shape::trigonal ? 1.08 : 1.06;
  if (x.element() == Element("N")) return 1.01;
  if (x.element() == Element("O")) return 0.96;
  if (x.element() == Element("S")) return 1.336;
  return 1.0;
}

// A unit vector at right angles to u (unit).
Vec any_perpendicular(Vec u) {
  const Vec axis = std::fabs(u.x) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
  return unit(cross(u, axis));
}

// The unit vector at right angles to the bond x-q (unit u, from x to q) toward q's first other
// neighbour, so that groups stand staggered and planar groups lie in the plane of that neighbour.
Vec reference_side(const Atom& x, const Atom& q, Vec u) {
  for (int i = 0; i < q.bound_count(); ++i) {
    if (&q.bound(i) == &x) continue;
    const Vec m = minus(at(q.bound(i)), at(q));
    const Vec side = minus(m, times(u, dot(m, u)));
    if (length(side) > no_length) return unit(side);
  }
  return any_perpendicular(u);
}

// The directions (unit) of the n hydrogens of x.
std::vector<Vec> hydrogen_directions(const Atom& x, int n, Shape shape) {
  std::vector<Vec> u;
  for (int i = 0; i < x.bound_count(); ++i) {
    const Vec d = minus(at(x.bound(i)), at(x));
    if (length(d) > no_length) u.push_back(unit(d));
  }
  std::vector<Vec> h;
  if (u.empty()) return h;
  const double tetrahedral = std::acos(-1.0 / 3.0);
  if (u.size() == 1) {
    const Vec side = reference_side(x, x.bound(0), u[0]);
    const Vec other = cross(u[0], side);
    const double angle = shape == Shape::tetrahedral ? tetrahedral : shape == Shape::trigonal ? 2 * pi / 3 : pi;
    // Tetrahedral: anti to the reference side, then the two other staggered places; trigonal:
    // trans to it, then cis.
    const double turns[3] = {pi, pi + (shape == Shape::trigonal ? pi : 2 * pi / 3), pi - 2 * pi / 3};
    for (int k = 0; k < n && k < 3; ++k) {
      const Vec around = plus(times(side, std::cos(turns[k])), times(other, std::sin(turns[k])));
      h.push_back(plus(times(u[0], std::cos(angle)), times(around, std::sin(angle))));
    }
    return h;
  }
  Vec sum = {0, 0, 0};
  for (const Vec& d : u) sum = plus(sum, d);
  if (u.size() == 2 && (shape == Shape::tetrahedral || n == 2)) {
    // Two places in the plane at right angles to the neighbours' plane, 109.5 degrees apart.
    Vec normal = cross(u[0], u[1]);
    const Vec bisector = length(sum) > no_length ? times(unit(sum), -1.0) : any_perpendicular(u[0]);
    normal = length(normal) > no_length ? unit(normal) : unit(cross(bisector, u[0]));
    const double half = tetrahedral / 2;
    h.push_back(plus(times(bisector, std::cos(half)), times(normal, std::sin(half))));
    if (n >= 2) h.push_back(plus(times(bisector, std::cos(half)), times(normal, -std::sin(half))));
    return h;
  }
  // One hydrogen opposite the sum of the neighbours; neighbours that cancel leave it at right
  // angles to them.
  if (length(sum) > no_length) h.push_back(times(unit(sum), -1.0));
  else if (u.size() >= 3 && length(cross(minus(u[1], u[0]), minus(u[2], u[0]))) > no_length)
    h.push_back(unit(cross(minus(u[1], u[0]), minus(u[2], u[0]))));
  else h.push_back(any_perpendicular(u[0]));
  return h;
}

double weight(const Order& order) {
  switch (order.value()) {
    case Order::Aromatic: return 1.5;
    case Order::Double: return 2.0;
    case Order::Triple: return 3.0;
    default: return 1.0;
  }
}

// The cases the completion serves: n missing hydrogens on an atom with nb neighbours.
bool handled(int n, int nb) { return (n == 3 && nb == 1) || (n == 2 && nb <= 2) || (n == 1 && nb >= 1); }

const char* const water_kernel = "H2O.qvl";
const int water_atoms = 3;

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

// The two records name one residue: name, chain, number, insertion code and segment.
bool same_residue(const Pdb_attributes& a, const Pdb_attributes& b) {
  return a.same_residue_as(b) && a.segment() == b.segment();
}

// A hydrogen takes the residue of its heavy atom x: the model's residue, and the PDB record's
// residue, chain, record kind, occupancy and temperature factor with a name no other atom of
// that residue has ("H" and what follows the element in x's name, and a digit when x gains
// several: HA, HB1, HB2),
// so that the file a save writes reads back in other programs. It has no serial number: the
// writer puts it after its residue's atoms.
void join_residue_of(Model& model, const Atom& x, Atom& h, int added) {
  Residue* residue = x.kit().residue();
  if (residue != nullptr && residue != &Residue_impl::prototype()) residue->add_atom(h);
  if (!x.kit().has_pdb_attributes()) return;
  const Pdb_attributes& heavy = x.kit().pdb();
  std::unordered_set<std::string> taken;
  for (int i = 0; i < model.atom_count(); ++i) {
    const Atom_kit& kit = model.atom(i).kit();
    if (&kit != &h.kit() && kit.has_pdb_attributes() && same_residue(kit.pdb(), heavy))
      taken.insert(kit.pdb().name().c_str());
  }
  std::string stem = heavy.name().c_str();
  const std::string symbol = x.element().symbol();
  bool starts_with_symbol = stem.size() >= symbol.size();
  for (std::size_t k = 0; k < symbol.size() && starts_with_symbol; ++k)
    starts_with_symbol = std::toupper(static_cast<unsigned char>(stem[k])) == std::toupper(static_cast<unsigned char>(symbol[k]));
  stem = "H" + (starts_with_symbol ? stem.substr(symbol.size()) : std::string());
  std::string name;
  // One hydrogen takes the stem alone (the backbone's H, HA), several are numbered.
  if (added == 1 && stem.size() <= 4 && taken.count(stem) == 0) name = stem;
  for (int k = 1; name.empty() && k < 10 && stem.size() < 4; ++k)
    if (taken.count(stem + std::to_string(k)) == 0) name = stem + std::to_string(k);
  for (int k = 1; name.empty() && k < 1000; ++k)
    if (taken.count("H" + std::to_string(k)) == 0) name = "H" + std::to_string(k);
  auto* record = new Pdb_attributes(heavy);
  record->set_number(-1);
  record->set_name(name.c_str());
  record->set_name_column(0);
  record->set_formal_charge("");
  record->set_ends_chain(false);
  h.kit().set_pdb_attributes(record);
}

// A lone atom becomes the centre of the water kernel, its hydrogens along the file's directions.
void add_stored_water(Model& model, Atom& x) {
  Atom_numerator before(model);
  const Text which = Text(x.element().symbol()) + " " + Text(x.kit().number());
  const int old_atoms = model.atom_count(), old_molecules = model.molecule_count();
  model.load(Program_folders::kernels() + water_kernel, "auto detect");
  if (!kernel_is_as_expected(model, old_atoms, old_molecules, water_atoms)) {
    // Whatever the read added goes again; the model's own atoms are untouched.
    Cleaner cleaner(model);
    for (int i = old_atoms; i < model.atom_count(); ++i) cleaner.atoms.append(&model.atom(i));
    cleaner.clean();
    User::instance().error(Text("The kernel '") + water_kernel + "' could not be read as one molecule of " +
                           Text(water_atoms) + " atoms; no hydrogens were added to atom " + which + ".");
    return;
  }
  Atom* k[3] = {&model.atom(old_atoms), &model.atom(old_atoms + 1), &model.atom(old_atoms + 2)};
  // The kernel is water: another element's hydrogens keep its directions at that element's own
  // length (H2S: 1.34 A, not water's 0.96).
  const bool water = x.element() == Element("O");
  for (Atom* h : {k[1], k[2]}) {
    const Vec arm = minus(at(*h), at(*k[0]));
    const Vec p = water || !(length(arm) > no_length)
                      ? plus(at(x), arm)
                      : plus(at(x), times(unit(arm), hydrogen_length(x, Shape::tetrahedral)));
    h->set_position(p.x, p.y, p.z);
    h->kit().visuals().take_styles_of(x.kit().visuals());
  }
  {
    Cleaner cleaner(model);
    cleaner.atoms.append(k[0]);
    cleaner.clean();
  }
  for (Atom* h : {k[1], k[2]}) {
    Bond* bond = model.bond_prototype().create(x, *h, Order(Order::Single));
    model.add_bond(bond);
    bond->kit().visuals().take_styles_of(x.kit().visuals());
    join_residue_of(model, x, *h, 2);
  }
}

// The n hydrogens of x at its element's bond length and its shape's angles, bonded to it.
void place_hydrogens(Model& model, Atom& x, int n) {
  const Shape shape = shape_of(x, n);
  const double bond_length = hydrogen_length(x, shape);
  for (const Vec& d : hydrogen_directions(x, n, shape)) {
    const Vec p = plus(at(x), times(d, bond_length));
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) {
      User::instance().error("The hydrogens of an atom could not be placed; none were added to it.");
      return;
    }
  }
  for (const Vec& d : hydrogen_directions(x, n, shape)) {
    const Vec p = plus(at(x), times(d, bond_length));
    Atom* h = model.atom_prototype().clone(Element("H"));
    h->set_position(p.x, p.y, p.z);
    model.add_atom(h);
    // Drawn in each view as the atom it completes is there: in another style (small balls in a
    // model shown in CPK) it would hide inside its atom's sphere.
    h->kit().visuals().take_styles_of(x.kit().visuals());
    Bond* bond = model.bond_prototype().create(x, *h, Order(Order::Single));
    model.add_bond(bond);
    bond->kit().visuals().take_styles_of(x.kit().visuals());
    join_residue_of(model, x, *h, n);
  }
}

// The atoms (in model order) as "C 3, N 4", the first ten of them, then how they are numbered:
// by the serial numbers their file gave them, where it gave them all one, else from 1 in the model.
Text atom_list(Model& model, const std::vector<Atom*>& atoms) {
  const std::unordered_set<const Atom*> wanted(atoms.begin(), atoms.end());
  bool by_serial = true;
  for (const Atom* a : atoms) by_serial = by_serial && a->kit().has_pdb_attributes() && a->kit().pdb().number() >= 0;
  Text which;
  for (int i = 0, listed = 0; i < model.atom_count() && listed < 10; ++i)
    if (wanted.count(&model.atom(i)) > 0) {
      const int number = by_serial ? model.atom(i).kit().pdb().number() : i + 1;
      which += Text(listed++ > 0 ? ", " : "") + model.atom(i).element().symbol() + " " + Text(number);
    }
  if (atoms.size() > 10) which += Text(" and ") + Text(static_cast<int>(atoms.size()) - 10) + " more";
  return which + (by_serial ? ", by their serial numbers in the file" : ", counted from 1");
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
    // Bonds found from distances carry no orders: they get them first, or every double bond
    // would be saturated.
    const std::vector<Atom*> undecided = Bond_order_perception::perceive(model);
    const std::vector<int> valences = Bond_order_perception::valences(model);
    // A protein's backbone C or N whose peptide bond the file lacks (a gap, an end without OXT)
    // gets the hydrogens it has in a peptide: none on the C, which would make an aldehyde, and one
    // on the N, not an amine's two.
    const std::vector<Atom*> ends = Bond_order_perception::open_backbone_ends(model);
    const std::unordered_set<const Atom*> open_ends(ends.begin(), ends.end());
    std::vector<Atom*> kept_as_peptide;
    const int count = model.atom_count();
    const std::unordered_set<const Atom*> left_out(undecided.begin(), undecided.end());
    std::vector<Atom*> bare;  // lone atoms whose hydrogens have no neighbour to be placed by
    std::vector<Atom*> phosphorus_bare;  // phosphorus with room for hydrogens, which are not added
    for (int i = 0; i < count; ++i) {
      Atom& atom = model.atom(i);
      if (left_out.count(&atom) > 0) continue;
      // A P-H (an H-phosphonate's, a phosphine's) is not added, but the user is told where one is
      // missing: a phosphorus of valence below 3, of valence 4 with three neighbours (its P=O
      // beside them), or of valence 3 with two, one its P=O (hypophosphorous acid), has room for
      // hydrogens; a phosphonium's four single bonds leave none, nor does a phosphaalkene's P=C.
      if (atom.element() == Element("P") &&
          (valences[i] < 3 || (valences[i] == 4 && atom.bound_count() == 3) ||
           (valences[i] == 3 && atom.bound_count() == 2 && double_to_oxygen(atom))))
        phosphorus_bare.push_back(&atom);
      int full = 0;
      if (atom.element() == Element("C")) full = 4;
      else if (atom.element() == Element("N")) full = 3;
      else if (atom.element() == Element("O") || atom.element() == Element("S")) full = 2;
      else continue;
      int missing = full - valences[i];
      if (missing > 0 && open_ends.count(&atom) > 0) {
        --missing;
        kept_as_peptide.push_back(&atom);
      }
      if (missing > 0 && !handled(missing, atom.bound_count())) bare.push_back(&atom);
      add_hydrogens(atom, missing);
    }
    if (!kept_as_peptide.empty())
      User::instance().warning(Text(static_cast<int>(kept_as_peptide.size())) +
                               " backbone atoms lack the peptide bond of a chain that goes on (" +
                               atom_list(model, kept_as_peptide) +
                               "): the file has a gap there or ends the chain without OXT; they were given "
                               "the hydrogens they have in a peptide.");
    if (!undecided.empty())
      User::instance().warning(Text("The bond orders of ") + Text(static_cast<int>(undecided.size())) +
                               " atoms could not be decided from their geometry (" + atom_list(model, undecided) +
                               "): they were given no hydrogens.");
    if (!phosphorus_bare.empty())
      User::instance().warning(Text(static_cast<int>(phosphorus_bare.size())) +
                               " phosphorus atoms have room for hydrogens (" + atom_list(model, phosphorus_bare) +
                               "): Add hydrogen gives none to phosphorus; they were left bare.");
    if (!bare.empty())
      User::instance().warning(Text(static_cast<int>(bare.size())) +
                               " atoms stand alone, with no neighbour to place their hydrogens by (" +
                               atom_list(model, bare) + "): they were left bare.");
    model.kit().notify(Model_event::changed);
  } catch (...) {
    report_failure_to_user("Adding hydrogens");
  }
}

void Panel_free_drawing::add_hydrogens(Atom& x, int n) {
  Model& model = current_model();
  const int nb = x.bound_count();
  if (handled(n, nb)) {
    if (nb == 0) add_stored_water(model, x);
    else place_hydrogens(model, x, n);
  }
  Molecular_detector::detect(model);
}

}  // namespace QV
