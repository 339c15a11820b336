#ifndef KM_TESTS_CORE_ENERGY_INTERACTION_FIXTURE_H
#define KM_TESTS_CORE_ENERGY_INTERACTION_FIXTURE_H

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Point_3D.h"
#include "Atom_groups/Order.h"
#include "ChemTools/Force_field.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "core/ChemTools/Force_field_fixture.h"

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace km_test {

// An atom of a test molecule: element, force-field type (index of the small list), charge,
// position (A).
struct Test_atom {
  const char* element;
  int type;
  double charge;
  double x, y, z;
};

// A small force field "T" over the type list of Chem_fixture (CT, HC, OW, HW, N, C, O, H) with
// bonds, angles, torsions of every closed form and one of another phase, wildcard and explicit
// impropers, Lennard-Jones types combined arithmetically/geometrically and 1-4 factors 5/6 and
// 1/2; and a model whose kit holds it.
class Interaction_fixture : public Force_field_fixture {
 protected:
  void SetUp() override {
    Force_field_fixture::SetUp();
    QV::register_default_prototypes();
    table("b.xls",
          "CT\tHC\t340\t1.09\nCT\tC\t317\t1.522\nC\tO\t570\t1.229\nC\tN\t490\t1.335\nN\tH\t434\t1.01\n"
          "CT\tN\t337\t1.449\nCT\tCT\t310\t1.526\n");
    table("a.xls",
          "HC\tCT\tHC\t35\t109.5\nHC\tCT\tC\t50\t109.5\nCT\tC\tO\t80\t120.4\nCT\tC\tN\t70\t116.6\n"
          "O\tC\tN\t80\t122.9\nC\tN\tH\t30\t120\nC\tN\tCT\t50\t121.9\nH\tN\tCT\t30\t118.04\n"
          "N\tCT\tHC\t50\t109.5\nCT\tCT\tCT\t40\t109.5\nCT\tCT\tHC\t50\t109.5\n");
    table("t.xls",
          "HC\tCT\tC\tO\t1\t0.8\t0\t1\nHC\tCT\tC\tO\t1\t0.08\t180\t3\nHC\tCT\tC\tN\t2\t0.3\t0\t2\n"
          "**\tC\tN\t**\t4\t10\t180\t2\nCT\tC\tN\tCT\t1\t0.5\t45\t4\nCT\tC\tN\tCT\t1\t0.4\t60\t3\nO\tC\tN\tH\t1\t2.5\t180\t2\n"
          "O\tC\tN\tCT\t1\t0.7\t0\t3\n**\tCT\tN\t**\t1\t0.3\t0\t3\n**\tCT\tCT\t**\t9\t1.4\t0\t3\n"
          "HC\tCT\tN\tH\t1\t0\t0\t3\n");
    table("i.xls", "**\t**\tC\tO\t10.5\t180\t2\n**\t**\tN\tH\t1.1\t180\t2\n");
    table("v.xls",
          "CT\t1.908\t0.1094\nHC\t1.487\t0.0157\nN\t1.824\t0.17\nC\t1.908\t0.086\nO\t1.6612\t0.21\n"
          "H\t0.6\t0.0157\nOW\t1.7683\t0.152\nHW\t0.3\t0.01\n");
    definition("T",
               "bond_stretching\tb.xls\nangle_bending\ta.xls\ntorsional\tt.xls\nimproper_torsional\ti.xls\n"
               "sigma_rule\tarithmetical\nepsilon_rule\tgeometrical\nVan_der_Waals\tv.xls\ndielectric\t1\n"
               "14_electrostatic\t0.833333\n14_Van_der_Waals\t0.5\n");
    definition("Bare", "bond_stretching\tb.xls\nangle_bending\ta.xls\ntorsional\tt.xls\nimproper_torsional\ti.xls\n"
                       "dielectric\t1\n14_electrostatic\t1\n14_Van_der_Waals\t1\n");
    model = new_model("T");
  }
  void TearDown() override {
    model.reset();
    Force_field_fixture::TearDown();
  }

  std::unique_ptr<QV::Model> new_model(const char* force_field) {
    std::unique_ptr<QV::Model> m(QV::prototype<QV::Model>().clone());
    m->kit().replica().replace(new QV::Force_field(QV::Text(force_field)), [](QV::Force_field* f) { delete f; });
    return m;
  }

  QV::Force_field& field() { return model->kit().replica().force_field(); }

  // Adds the atoms and the bonds (pairs of indices into the atoms) to the model.
  static void build(QV::Model& m, const std::vector<Test_atom>& atoms, const std::vector<std::pair<int, int>>& bonds) {
    QV::Default_builder builder;
    const int first = m.atom_count();
    for (const Test_atom& t : atoms) {
      QV::Atom& a = builder.add_atom(m, QV::Element(t.element));
      a.set_position(t.x, t.y, t.z);
      a.set_charge(t.charge);
      a.kit().set_mot_type_index(t.type);
    }
    for (const auto& b : bonds) builder.add_bond(m, m.atom(first + b.first), m.atom(first + b.second), QV::Order::Single);
  }

  // N-methylacetamide: CT(H3)-C(=O)-N(H)-CT(H3), moved off its symmetric shape so that no force
  // vanishes by symmetry; atoms 0 C1, 1-3 its H, 4 C, 5 O, 6 N, 7 H, 8 C2, 9-11 its H.
  static std::vector<Test_atom> methylacetamide(unsigned seed, double shake = 0.12) {
    std::vector<Test_atom> atoms = {
        {"C", CT, -0.27, 0, 0, 0},        {"H", HC, 0.09, -0.36, 1.03, 0},   {"H", HC, 0.09, -0.36, -0.51, 0.89},
        {"H", HC, 0.09, -0.36, -0.51, -0.89}, {"C", C, 0.6, 1.52, 0, 0},     {"O", O, -0.57, 2.15, 1.05, 0},
        {"N", N, -0.42, 2.14, -1.19, 0},  {"H", H, 0.27, 1.62, -2.05, 0},    {"C", CT, -0.15, 3.59, -1.30, 0},
        {"H", HC, 0.09, 3.95, -2.33, 0},  {"H", HC, 0.09, 3.95, -0.79, 0.89}, {"H", HC, 0.09, 3.95, -0.79, -0.89}};
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-shake, shake);
    for (Test_atom& a : atoms) {
      a.x += step(random);
      a.y += step(random);
      a.z += step(random);
    }
    return atoms;
  }
  static std::vector<std::pair<int, int>> methylacetamide_bonds() {
    return {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {4, 5}, {4, 6}, {6, 7}, {6, 8}, {8, 9}, {8, 10}, {8, 11}};
  }
  // A water molecule with one O-H distance in the Morse part and one beyond 1.3 A.
  static std::vector<Test_atom> stretched_water() {
    return {{"O", OW, -0.8, 6, 1, 0.5}, {"H", HW, 0.4, 6.96, 1.05, 0.42}, {"H", HW, 0.4, 5.7, 2.28, 0.75}};
  }

  // Turns the model's cell, and with atoms its atoms too, 40 degrees about the axis (1, 2, 2) / 3,
  // which moves every lattice vector off its axis; the same periodic model when both turn.
  static void turn(QV::Model& m, bool atoms) {
    const double u[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
    const double t = 40 * 3.141592653589793 / 180, c = std::cos(t), s = std::sin(t);
    const auto turned = [&](double x, double y, double z) {
      const double along = u[0] * x + u[1] * y + u[2] * z;
      return QV::Vector_3D_impl(x * c + (u[1] * z - u[2] * y) * s + u[0] * along * (1 - c),
                                y * c + (u[2] * x - u[0] * z) * s + u[1] * along * (1 - c),
                                z * c + (u[0] * y - u[1] * x) * s + u[2] * along * (1 - c));
    };
    if (atoms)
      for (int i = 0; i < m.atom_count(); ++i) {
        QV::Atom& a = m.atom(i);
        const QV::Vector_3D_impl p = turned(a.x(), a.y(), a.z());
        a.set_position(p.x(), p.y(), p.z());
      }
    QV::Box& box = m.kit().boundary_conditions().box();
    const QV::Vector_3D_impl a = turned(box.a().x(), box.a().y(), box.a().z());
    const QV::Vector_3D_impl b = turned(box.b().x(), box.b().y(), box.b().z());
    const QV::Vector_3D_impl v = turned(box.c().x(), box.c().y(), box.c().z());
    box.set_vectors(a, b, v);
  }

  // The central difference of an energy over every coordinate of every atom: minus the
  // gradient, in the layout of forces().
  static std::vector<double> numeric_forces(QV::Model& m, const std::function<double()>& energy, double h = 1e-5) {
    std::vector<double> f;
    for (int i = 0; i < m.atom_count(); ++i) {
      QV::Atom& a = m.atom(i);
      for (int k = 0; k < 3; ++k) {
        const double x[3] = {a.position().x(), a.position().y(), a.position().z()};
        double up[3] = {x[0], x[1], x[2]}, down[3] = {x[0], x[1], x[2]};
        up[k] += h;
        down[k] -= h;
        a.set_position(up[0], up[1], up[2]);
        const double e_up = energy();
        a.set_position(down[0], down[1], down[2]);
        const double e_down = energy();
        a.set_position(x[0], x[1], x[2]);
        f.push_back(-(e_up - e_down) / (2 * h));
      }
    }
    return f;
  }
  // One of the atoms' kit vectors, flattened.
  static std::vector<double> kit_forces(QV::Model& m, const std::function<const QV::Vector_3D_impl&(QV::Atom_kit&)>& part) {
    std::vector<double> f;
    for (int i = 0; i < m.atom_count(); ++i) {
      const QV::Vector_3D_impl& v = part(m.atom(i).kit());
      f.insert(f.end(), {v.x(), v.y(), v.z()});
    }
    return f;
  }
  // The largest difference over the largest magnitude.
  static double relative_error(const std::vector<double>& got, const std::vector<double>& expected) {
    double difference = 0, size = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      difference = std::max(difference, std::fabs(got[i] - expected[i]));
      size = std::max(size, std::fabs(expected[i]));
    }
    return size > 0 ? difference / size : difference;
  }

  std::unique_ptr<QV::Model> model;
};

}  // namespace km_test

#endif
