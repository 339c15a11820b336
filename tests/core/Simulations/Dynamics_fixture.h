#ifndef KM_TESTS_CORE_SIMULATIONS_DYNAMICS_FIXTURE_H
#define KM_TESTS_CORE_SIMULATIONS_DYNAMICS_FIXTURE_H

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "core/Energy/Interaction_fixture.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace km_test {

// The interaction fixture's force fields and models, with helpers for the state of a run.
class Dynamics_fixture : public Interaction_fixture {
 protected:
  // n atoms of an element in a row along x, no bonds, no charge.
  static void add_gas(QV::Model& m, int n, const char* element = "C", double spacing = 3.0) {
    std::vector<Test_atom> atoms;
    for (int i = 0; i < n; ++i) atoms.push_back({element, CT, 0.0, spacing * i, 0, 0});
    build(m, atoms, {});
  }
  static std::array<double, 3> momentum(QV::Model& m) {
    std::array<double, 3> p{0, 0, 0};
    for (int i = 0; i < m.atom_count(); ++i) {
      const QV::Atom& a = m.atom(i);
      const QV::Vector_3D_impl& v = a.kit().velocity();
      p[0] += a.dynamics_mass() * v.x();
      p[1] += a.dynamics_mass() * v.y();
      p[2] += a.dynamics_mass() * v.z();
    }
    return p;
  }
  // Positions and velocities of every atom, flattened.
  static std::vector<double> state(QV::Model& m) {
    std::vector<double> s;
    for (int i = 0; i < m.atom_count(); ++i) {
      const QV::Atom& a = m.atom(i);
      const QV::Vector_3D_impl& v = a.kit().velocity();
      s.insert(s.end(), {a.position().x(), a.position().y(), a.position().z(), v.x(), v.y(), v.z()});
    }
    return s;
  }
  static void set_state(QV::Model& m, const std::vector<double>& s) {
    for (int i = 0; i < m.atom_count(); ++i) {
      const double* x = &s[6 * i];
      m.atom(i).set_position(x[0], x[1], x[2]);
      m.atom(i).kit().set_velocity(x[3], x[4], x[5]);
    }
  }
};

}  // namespace km_test

#endif
