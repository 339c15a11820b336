// Writes the fragment kernels (data/Kernels/*.qvl) through the program's native writer.
//
//   build/tools/make_kernels/make_kernels data/Kernels
//
// The geometries are experimental equilibrium structures (bond lengths in angstrom, angles in
// degrees) as the NIST Computational Chemistry Comparison and Benchmark Database lists them;
// data/PROVENANCE.md gives the values and their sources. The central atom comes first and its
// hydrogens follow it, as the hydrogen completion reads them. Methane and water are turned so
// that none of their bonds lies along a coordinate axis. The output is deterministic.
#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Util/Any.h"
#include "Util/Text.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const double degree = std::acos(-1.0) / 180;

struct Place {
  const char* element;
  double x, y, z;
};

struct Link {
  int a, b;
  QV::Order::Value order;
};

struct Kernel {
  const char* file;
  std::vector<Place> atoms;
  std::vector<Link> bonds;
};

// Reports go to standard error; questions are never asked while writing.
class Console_user : public QV::User {
 public:
  void status(const QV::Text&) override {}
  void info(const QV::Text&) override {}
  void warning(const QV::Text& t) override { std::fprintf(stderr, "warning: %s\n", t.c_str()); }
  void error(const QV::Text& t) override { std::fprintf(stderr, "error: %s\n", t.c_str()); }
  void fatal_error(const QV::Text& t) override { std::fprintf(stderr, "fatal: %s\n", t.c_str()); }
  void clock() override {}
  bool question(const QV::Text&) override { return false; }
  bool choose(const QV::Text&, const QV::Array_of<QV::Text>&, int&) override { return false; }
  bool choose(const QV::Text&, const QV::Array_of<QV::Text>&, QV::Text&) override { return false; }
};

// Rounds to 1e-6 A so that the files do not depend on the last bits of the trigonometry.
double r6(double v) {
  const double r = std::round(v * 1e6) / 1e6;
  return r == 0 ? 0 : r;  // no "-0"
}

// Methane: r(CH) 1.087, tetrahedral. The hydrogens sit on alternate corners of a cube around
// the carbon, so each bond points along a body diagonal.
Kernel methane() {
  const double s = 1.087 / std::sqrt(3.0);
  return {"CH4.qvl",
          {{"C", 0, 0, 0}, {"H", s, s, s}, {"H", -s, -s, s}, {"H", -s, s, -s}, {"H", s, -s, -s}},
          {{0, 1, QV::Order::Single}, {0, 2, QV::Order::Single}, {0, 3, QV::Order::Single}, {0, 4, QV::Order::Single}}};
}

// A central atom with two hydrogens at r and the angle, in the x-y plane about the y axis.
Kernel bent(const char* file, const char* centre, double r, double angle, double tilt) {
  const double h = angle / 2 * degree;
  // The molecule is turned by tilt about z, so that a symmetric pose does not put a bond on an
  // axis.
  auto turned = [&](double x, double y) {
    const double c = std::cos(tilt * degree), s = std::sin(tilt * degree);
    return std::pair<double, double>(c * x - s * y, s * x + c * y);
  };
  const auto h1 = turned(r * std::sin(h), r * std::cos(h));
  const auto h2 = turned(-r * std::sin(h), r * std::cos(h));
  return {file,
          {{centre, 0, 0, 0}, {"H", h1.first, h1.second, 0}, {"H", h2.first, h2.second, 0}},
          {{0, 1, QV::Order::Single}, {0, 2, QV::Order::Single}}};
}

// Ammonia: r(NH) 1.012, HNH 106.7, C3v about z; the nitrogen first.
Kernel ammonia() {
  const double r = 1.012, hnh = 106.7 * degree;
  // The hydrogens lie on a cone about -z: with t the angle of a bond from the axis,
  // cos(HNH) = cos^2 t + sin^2 t cos 120.
  const double c = std::cos(hnh);
  const double t = std::acos(std::sqrt((1 + 2 * c) / 3));
  Kernel k{"NH3.qvl", {{"N", 0, 0, 0}}, {}};
  for (int i = 0; i < 3; ++i) {
    const double phi = i * 120 * degree;
    k.atoms.push_back({"H", r * std::sin(t) * std::cos(phi), r * std::sin(t) * std::sin(phi), -r * std::cos(t)});
    k.bonds.push_back({0, i + 1, QV::Order::Single});
  }
  return k;
}

// A planar X2C=Y group: the carbon first, the double bond along x, the other substituents of
// the carbon at r and the angle between them; for ethylene the second carbon carries the
// mirror image.
Kernel ethylene() {
  const double cc = 1.339, ch = 1.086, half = 117.6 / 2 * degree;
  const double hx = -ch * std::cos(half), hy = ch * std::sin(half);
  return {"C2H4.qvl",
          {{"C", 0, 0, 0}, {"C", cc, 0, 0}, {"H", hx, hy, 0}, {"H", hx, -hy, 0}, {"H", cc - hx, hy, 0},
           {"H", cc - hx, -hy, 0}},
          {{0, 1, QV::Order::Double},
           {0, 2, QV::Order::Single},
           {0, 3, QV::Order::Single},
           {1, 4, QV::Order::Single},
           {1, 5, QV::Order::Single}}};
}

// Formaldehyde: r(CO) 1.205, r(CH) 1.111, HCH 116.1; the carbon first.
Kernel formaldehyde() {
  const double co = 1.205, ch = 1.111, half = 116.1 / 2 * degree;
  const double hx = -ch * std::cos(half), hy = ch * std::sin(half);
  return {"HCHO.qvl",
          {{"C", 0, 0, 0}, {"O", co, 0, 0}, {"H", hx, hy, 0}, {"H", hx, -hy, 0}},
          {{0, 1, QV::Order::Double}, {0, 2, QV::Order::Single}, {0, 3, QV::Order::Single}}};
}

// Furan (C2v): O1-C2 1.362, C2-C3 1.361, C2OC5 106.6, OC2C3 110.6 fix the ring; C3-C4 follows
// (1.431 within 0.001); C2-H 1.075 with OC2H 115.9, C3-H 1.077 with C2C3H 126.1 (outward). The
// oxygen first, on the y axis; atoms O1 C2 C3 C4 C5 H2 H3 H4 H5.
Kernel furan() {
  const double oc = 1.3621, cc = 1.3609, coc = 106.55 * degree, occ = 110.65 * degree;
  const double c2h = 1.0750, oc2h = 115.92 * degree, c3h = 1.0768, c2c3h = 126.07 * degree;
  struct V {
    double x, y;
  };
  auto along = [](V from, double angle, double r) { return V{from.x + r * std::cos(angle), from.y + r * std::sin(angle)}; };
  const V o{0, 0};
  // Bond directions as angles in the plane; C2 on the +x side, the ring below the oxygen.
  const double to_c2 = -90 * degree + coc / 2;
  const V c2 = along(o, to_c2, oc);
  const double c2_to_o = to_c2 + 180 * degree;
  const double c2_to_c3 = c2_to_o + occ;  // turning towards the ring's inside (-y)
  const V c3 = along(c2, c2_to_c3, cc);
  const V h2 = along(c2, c2_to_o - oc2h, c2h);
  const double c3_to_c2 = c2_to_c3 + 180 * degree;
  const V h3 = along(c3, c3_to_c2 - c2c3h, c3h);
  auto mirror = [](V v) { return V{-v.x, v.y}; };
  const V c4 = mirror(c3), c5 = mirror(c2), h4 = mirror(h3), h5 = mirror(h2);
  return {"Furan.qvl",
          {{"O", o.x, o.y, 0},
           {"C", c2.x, c2.y, 0},
           {"C", c3.x, c3.y, 0},
           {"C", c4.x, c4.y, 0},
           {"C", c5.x, c5.y, 0},
           {"H", h2.x, h2.y, 0},
           {"H", h3.x, h3.y, 0},
           {"H", h4.x, h4.y, 0},
           {"H", h5.x, h5.y, 0}},
          {{0, 1, QV::Order::Aromatic},
           {1, 2, QV::Order::Aromatic},
           {2, 3, QV::Order::Aromatic},
           {3, 4, QV::Order::Aromatic},
           {4, 0, QV::Order::Aromatic},
           {1, 5, QV::Order::Single},
           {2, 6, QV::Order::Single},
           {3, 7, QV::Order::Single},
           {4, 8, QV::Order::Single}}};
}

// Benzene (D6h): r(CC) 1.397, r(CH) 1.084; six carbons, then their hydrogens in the same order.
Kernel benzene() {
  const double cc = 1.397, ch = 1.084;
  Kernel k{"Benzene.qvl", {}, {}};
  for (int i = 0; i < 6; ++i) {
    const double phi = i * 60 * degree;
    k.atoms.push_back({"C", cc * std::cos(phi), cc * std::sin(phi), 0});
  }
  for (int i = 0; i < 6; ++i) {
    const double phi = i * 60 * degree;
    k.atoms.push_back({"H", (cc + ch) * std::cos(phi), (cc + ch) * std::sin(phi), 0});
  }
  for (int i = 0; i < 6; ++i) k.bonds.push_back({i, (i + 1) % 6, QV::Order::Aromatic});
  for (int i = 0; i < 6; ++i) k.bonds.push_back({i, i + 6, QV::Order::Single});
  return k;
}

// Saved by its bare name from inside the Kernels folder: the file's "@Model" line names the
// file without a folder, so the output does not depend on where it was made.
bool write(const Kernel& kernel) {
  std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
  std::vector<QV::Atom*> atoms;
  for (const Place& p : kernel.atoms) {
    QV::Atom* atom = model->atom_prototype().clone(QV::Element(p.element));
    atom->set_position(r6(p.x), r6(p.y), r6(p.z));
    model->add_atom(atom);
    atoms.push_back(atom);
  }
  for (const Link& l : kernel.bonds)
    model->add_bond(model->bond_prototype().create(*atoms[l.a], *atoms[l.b], QV::Order(l.order)));
  model->detect_molecules();
  if (!model->save(kernel.file, "auto detect")) {
    std::fprintf(stderr, "Could not write %s\n", kernel.file);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <Kernels folder>\n", argv[0]);
    return 2;
  }
  QV::Prototype_repository::instance().add(QV::Any(static_cast<QV::User*>(new Console_user)));
  QV::register_default_prototypes();
  const std::vector<Kernel> kernels = {methane(),
                                       bent("H2O.qvl", "O", 0.958, 104.48, 15),
                                       ammonia(),
                                       bent("H2S.qvl", "S", 1.336, 92.11, 0),
                                       ethylene(),
                                       formaldehyde(),
                                       furan(),
                                       benzene()};
  std::error_code failed;
  std::filesystem::current_path(argv[1], failed);
  if (failed) {
    std::fprintf(stderr, "No folder %s: %s\n", argv[1], failed.message().c_str());
    return 1;
  }
  bool ok = true;
  for (const Kernel& k : kernels) ok = write(k) && ok;
  return ok ? 0 : 1;
}
