#ifndef KM_BENCH_WATER_BOX_H
#define KM_BENCH_WATER_BOX_H

#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "Atom/Element.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Atom/Atom_kit.h"
#include "Atom/Pdb_attributes.h"
#include "Storable/Pdb_file.h"
#include "Util/Program_folders.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace km_bench {

// Liquid water: molecules (O-H 0.9572, H-O-H 104.52 degrees) in random orientations on a
// simple cubic lattice of 3.104 angstrom (0.0334 molecules per cubic angstrom, 1 g/cm3), each
// oxygen shaken by up to 0.15 angstrom. The last molecule is cut short to make the count exact.
// No two atoms come near enough to stop a bond detection.
class Water_box {
 public:
  explicit Water_box(int atoms) {
    if (QV::Prototype_repository::instance().find(typeid(QV::Atom*)).is_empty()) QV::register_default_prototypes();
    const int molecules = (atoms + 2) / 3;
    int side = 1;
    while (side * side * side < molecules) ++side;
    const double spacing = 3.104, oh = 0.9572, half_angle = 104.52 / 2 * 3.141592653589793 / 180;
    const double hx = oh * std::sin(half_angle), hz = oh * std::cos(half_angle);
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> shake(-0.15, 0.15);
    std::normal_distribution<double> gauss(0, 1);
    for (int m = 0; m < molecules; ++m) {
      const double ox = spacing * (m % side) + shake(random);
      const double oy = spacing * ((m / side) % side) + shake(random);
      const double oz = spacing * (m / (side * side)) + shake(random);
      // A uniformly random rotation from a random unit quaternion.
      double q[4] = {gauss(random), gauss(random), gauss(random), gauss(random)};
      const double norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
      for (double& c : q) c /= norm;
      const double w = q[0], x = q[1], y = q[2], z = q[3];
      const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                              {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                              {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
      add("O", ox, oy, oz, atoms);
      for (double sign : {1.0, -1.0}) {
        const double local[3] = {sign * hx, 0, hz};
        add("H", ox + r[0][0] * local[0] + r[0][1] * local[1] + r[0][2] * local[2],
            oy + r[1][0] * local[0] + r[1][1] * local[1] + r[1][2] * local[2],
            oz + r[2][0] * local[0] + r[2][1] * local[1] + r[2][2] * local[2], atoms);
      }
    }
  }

  QV::Arbitrary_atom_group& group() { return group_; }

  // A new model holding atoms of the same elements at the same places, without bonds.
  std::unique_ptr<QV::Model> new_model() const {
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    QV::Default_builder builder;
    for (const auto& a : atoms_) {
      QV::Atom& copy = builder.add_atom(*model, a->element());
      copy.set_position(a->x(), a->y(), a->z());
    }
    return model;
  }

 private:
  void add(const char* element, double x, double y, double z, int most) {
    if (static_cast<int>(atoms_.size()) == most) return;
    atoms_.emplace_back(new QV::Atom_impl(QV::Element(element)));
    atoms_.back()->set_position(x, y, z);
    group_.add(*atoms_.back());
  }

  std::vector<std::unique_ptr<QV::Atom>> atoms_;
  QV::Arbitrary_atom_group group_;
};

// The box of that many atoms, made once per size.
inline Water_box& water(int atoms) {
  static std::map<int, std::unique_ptr<Water_box>> made;
  std::unique_ptr<Water_box>& box = made[atoms];
  if (!box) box.reset(new Water_box(atoms));
  return *box;
}

// The benchmark's folder, $TMPDIR/km-bench/ (TMPDIR defaults to /tmp), made the program folder
// (the storage part writes its timings into its Report folder), with the standard prototypes.
inline std::string bench_folder() {
  const char* temporary = std::getenv("TMPDIR");
  const std::string folder = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/km-bench/";
  std::filesystem::create_directories(folder + "Report");
  QV::Program_folders::base() = folder.c_str();
  if (QV::Prototype_repository::instance().find(typeid(QV::Atom*)).is_empty()) QV::register_default_prototypes();
  return folder;
}

// Writes the water box of that many atoms as a PDB file in the benchmark's folder.
inline std::string water_file(int atoms) {
  const std::string folder = bench_folder();
  const std::string path = folder + "water-" + std::to_string(atoms) + ".pdb";
  std::unique_ptr<QV::Model> model = km_bench::water(atoms).new_model();
  // Named like a water file from elsewhere: O, H1, H2 of residue HOH, one residue per molecule.
  for (int i = 0; i < model->atom_count(); ++i) {
    auto* attributes = new QV::Pdb_attributes;
    attributes->set_name(i % 3 == 0 ? "O" : i % 3 == 1 ? "H1" : "H2");
    attributes->set_residue_name("HOH");
    attributes->set_residue_number(i / 3 + 1);
    model->atom(i).kit().set_pdb_attributes(attributes);
  }
  model->kit().file_name = path.c_str();
  QV::Pdb_file file(*model);
  file.write(false);
  return path;
}

}  // namespace km_bench

#endif
