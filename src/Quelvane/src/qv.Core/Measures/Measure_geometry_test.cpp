/*
 * Checks the geometry tool against known values: space points first, then atoms of a loaded model,
 * then molecule mass centres. Each part clones a fresh model, binds a tool to it alone, sets
 * points, calls report to recompute, and reads the length, angle and dihedral units stored in
 * metres and radians.
 */
#include "Atom/Point_3D_impl.h"
#include "Factory/Prototype_repository.h"
#include "Measures/Angle_unit.h"
#include "Measures/Length_unit.h"
#include "Measures/Measure_geometry_impl.h"
#include "Measures/Unit.h"
#include "Model/Model.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cmath>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Measures/Measure_geometry_test";

// The tool keeps metres and radians; the checks speak angstrom, bohr and degrees.
const double metre_to_angstrom = 1e10;
const double metre_to_bohr = 18897259877.218678;
const double radian_to_degree = 57.29577951308232;

}  // namespace

// Distances, angles and dihedrals over space points, atoms and mass centres, and setting an
// angle by moving atoms.
class Measure_geometry_test : public Test {
 public:
  Measure_geometry_test() : Test("correctness") {}

 protected:
  void body() override {
    space_points();
    mark_if_untested();
    atoms();
    mark_if_untested();
    mass_centres();
    mark_if_untested();
  }

 private:
  // The tool measures a model of the test's own: the user's models and current window stay as
  // they are, and what the user has picked does not enter the reports.
  static Measure_geometry_impl tool_on(Model& model) {
    // The lambda holds the model by reference, so the tool must be destroyed first; returning by
    // value relies on C++17 guaranteed elision, since copying is deleted.
    return Measure_geometry_impl([&model]() -> Model& { return model; });
  }

  void space_points() {
    Own<Model> model(prototype<Model>().clone());
    Measure_geometry_impl tool = tool_on(model());
    Text result;
    tool.report(result);
    QV_CHECK("No info.", result == "");
    tool.set_space_point(0, Point_3D_impl(0, 0, 0));
    tool.report(result);
    QV_CHECK("No info.", result != "");
    // With two points the length is their distance, 1.587 angstrom along x from the origin.
    tool.set_space_point(1, Point_3D_impl(1.587, 0, 0));
    tool.report(result);
    QV_CHECK("Info.", result != "");
    QV_CHECK_EQUAL(1.587, tool.length_unit().value * metre_to_angstrom, 0.001);
    QV_CHECK_EQUAL(3.0, tool.length_unit().value * metre_to_bohr, 0.002);
    // A third point makes the length that of the last two points (1.0) and the angle at point 1,
    // between x and y, 90 degrees.
    tool.set_space_point(2, Point_3D_impl(1.587, 1, 0));
    tool.report(result);
    QV_CHECK("Info.", result != "");
    QV_CHECK_EQUAL(1.0, tool.length_unit().value * metre_to_angstrom, 0.001);
    QV_CHECK_EQUAL(90, tool.angle_unit().value * radian_to_degree, 0.001);
    tool.set_space_point(3, Point_3D_impl(3.174, 1, 0));
    tool.report(result);
    QV_CHECK("Info.", result != "");
    QV_CHECK_EQUAL(1.587, tool.length_unit().value * metre_to_angstrom, 0.001);
    QV_CHECK_EQUAL(180, tool.dihedral_unit().value * radian_to_degree, 0.001);
    tool.set_space_point(3, Point_3D_impl(1.587, 1, 1));
    tool.report(result);
    QV_CHECK_EQUAL(90, tool.dihedral_unit().value * radian_to_degree, 0.001);
    // Point 3 on point 0 puts all four points in one plane, so the dihedral is 0, and the length
    // of points 2 and 3 is sqrt(1.587^2 + 1) = sqrt(3.518569).
    tool.set_space_point(3, Point_3D_impl(0, 0, 0));
    tool.report(result);
    QV_CHECK_EQUAL(std::sqrt(3.518569), tool.length_unit().value * metre_to_angstrom, 0.001);
    QV_CHECK_EQUAL(0, tool.dihedral_unit().value * radian_to_degree, 0.001);
  }

  void atoms() {
    Own<Model> model(prototype<Model>().clone());
    model().load_replacing(Program_folders::tests() + "CONH-0.hin", "auto detect");
    {
      // The inner block destroys the tool, which listens for removals until then, before the
      // model.
      Measure_geometry_impl tool = tool_on(model());
      tool.set_atom_point(0, 1);
      tool.set_atom_point(1, 0);
      tool.set_atom_point(2, 2);
      tool.set_atom_point(3, 3);
      Text result;
      tool.report(result);
      QV_CHECK_EQUAL(0, tool.dihedral_unit().value * radian_to_degree, 0.001);
      // Deactivating point 0 leaves three valid points, so measure() gives the angle: 2.094394
      // rad, which is 120 degrees.
      tool.set_point_active(0, false);
      Unit& unit = tool.measure();
      unit.set_display_unit("rad");
      QV_CHECK_EQUAL(2.094394, unit.value_in(unit.display_unit()), 1e-5);
      unit.set_display_unit("deg");
      QV_CHECK_EQUAL(120, unit.value_in(unit.display_unit()), 1e-4);
      Own<Unit> target(unit.clone());
      target().set_value(90, target().display_unit());
      // Setting 90 degrees moves atoms; the measure read back keeps the degree display unit the
      // target carried.
      tool.set_measure(target());
      Unit& measured = tool.measure();
      QV_CHECK("", measured.display_unit() == "deg");
      QV_CHECK_EQUAL(90, measured.value_in(measured.display_unit()), 1e-5);
      // The value is set in radians (110 degrees) before the display unit becomes degrees, so the
      // measure reads 110 in degrees.
      Angle_unit angle;
      angle.set_display_unit("rad");
      angle.value = 1.9198621771937625;
      angle.set_display_unit("deg");
      tool.set_measure(angle);
      QV_CHECK_EQUAL(110, tool.measure().value_in("deg"), 1e-5);
    }
  }

  void mass_centres() {
    Own<Model> model(prototype<Model>().clone());
    model().load_replacing(Program_folders::tests() + "mc-mc.hin", "auto detect");
    {
      Measure_geometry_impl tool = tool_on(model());
      // Mass centres of molecules 0 and 1, which check as sqrt(2) angstrom apart.
      tool.set_mass_center_point(0, 0);
      tool.set_mass_center_point(1, 1);
      Text result;
      tool.report(result);
      QV_CHECK_EQUAL(std::sqrt(2.0), tool.length_unit().value * metre_to_angstrom, 0.001);
    }
  }
};

Measure_geometry_test the_measure_geometry_test;

}  // namespace QV
