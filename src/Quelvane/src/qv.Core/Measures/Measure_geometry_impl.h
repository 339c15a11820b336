#ifndef QV_MEASURES_MEASURE_GEOMETRY_IMPL_H
#define QV_MEASURES_MEASURE_GEOMETRY_IMPL_H

#include "Atom/Point_3D_impl.h"
#include "Event/Command.h"
#include "Geometry/Vector_3D_impl.h"
#include "Measures/Angle_unit.h"
#include "Measures/Length_unit.h"
#include "Measures/Measure_geometry.h"
#include "Util/DbC.h"
#include "Util/Text.h"

#include <deque>
#include <functional>
#include <vector>

namespace QV {

class Atom;
class Atom_group;
class Model;
class Project;

// Holds no model: every operation reads the project's current model, so the tool follows model
// switches. Cached positions are those of the last refresh; report refreshes them.
class Measure_geometry_impl : public Measure_geometry, public DbC {
 public:
  struct Point {
    int number;
    Point_3D_impl position;
    Text type;
    bool active;
    // The serial of the molecule a mass-centre point names, 0 for none yet: the number follows
    // the molecule when its place in the model changes.
    unsigned molecule = 0;
  };

  // On the project's current model.
  explicit Measure_geometry_impl(Project& project);
  // On whatever model the function names at each operation.
  explicit Measure_geometry_impl(std::function<Model&()> current_model);
  // Stops listening to removals.
  ~Measure_geometry_impl() override;
  Measure_geometry_impl(const Measure_geometry_impl&) = delete;
  Measure_geometry_impl& operator=(const Measure_geometry_impl&) = delete;
  bool invariant() const override { return points_.size() == 4; }

  void shift_back() override;
  void shift_forward() override;
  // Active, naming an atom or molecule of the current model, and not named by another active
  // point of the same type.
  bool is_point_valid(int i) const override;
  void set_point_active(int i, bool on) override;
  int valid_point_count() const override;
  Text point_type(int i) const override;
  // An atom number out of range leaves the cached position as it was (the point is not valid).
  void set_atom_point(int i, int n) override;
  void set_mass_center_point(int i, int n) override;
  void set_space_point(int i, const Point_3D& p) override;
  void point_position(int i, Point_3D& out) const override;
  void move_point(int i, const Point_3D& target) override;
  int point_number(int i) const override;
  void set_point_number(int i, int n) override;
  void report(Text& out) override;
  void describe(Text& out) override;
  Text measure_name() const override;
  Unit& measure() override;
  void set_measure_value(double x) override;
  void set_measure(const Unit& u) override;
  void change_measure(double delta) override;
  void change_measure_by(const Unit& delta) override;
  Length_unit& length_unit() override { return length_; }
  Angle_unit& angle_unit() override { return angle_; }
  Angle_unit& dihedral_unit() override { return dihedral_; }
  bool is_atom_pair() const override;
  void restrain(double r0, double k) override;
  void start_over() override;

  // Atoms at these places (ascending) left the model. When it is the current model, an atom
  // point on one of them names no atom any more (number -1, not valid), and one on a later atom
  // follows it to its new place; when no atom is left (a model cleared to be read again), the
  // points start over.
  void atoms_removed(Model& model, const std::vector<int>& places);

  void refresh();
  std::vector<Point*> valid_points();
  static int point_type_count() { return 3; }
  static Text point_type_name(int index);

 private:
  Model& model() const;
  // Every mass-centre point follows its molecule to the place it has now; a point whose molecule
  // is gone (deleted, or joined to another) names none any more, and the user is told. A number
  // set while no molecule had it names the molecule that has it once there is one.
  void follow_molecules() const;
  Point& entry(int i);
  const Point& entry(int i) const;
  // Moves the structure so that the measurement of k points changes by delta (angstrom or
  // radians) and reports.
  void change(int k, double delta);
  // False, with the user told why, when a change of the measure of the k valid points v would
  // move a point that has to stay; molecule is what moves when the last two atoms are not bound.
  bool settable(int k, const std::vector<Point*>& v, const Atom_group* molecule);

  Measure_geometry_impl(std::function<Model&()> current_model, std::function<bool(const Model&)> is_current);

  std::function<Model&()> current_model_;
  // Whether a model is the current one, asked without making a model when there is none.
  std::function<bool(const Model&)> is_current_;
  Command_2<Model&, const std::vector<int>&>* removal_listener_ = nullptr;
  // Followed to their molecules whenever they are read (follow_molecules).
  mutable std::deque<Point> points_;
  Length_unit length_;
  Angle_unit angle_;
  Angle_unit dihedral_;
  Vector_3D_impl fallback_;
};

}  // namespace QV

#endif
