/*
 * Holds four points in order, each an atom, a molecule's mass centre or a space position, with a
 * cached position and an active flag. Validity is worked out anew on each query: the point is
 * active, its number is in range, and no other active point has the same type and number. report
 * refreshes the cached positions and measures the last valid points. change moves the side of the
 * last point by a shift or a turn, unless settable refuses. A removal listener renumbers atom
 * points, and follow_molecules tracks mass-centre points by molecule serial.
 */
#include "Measures/Measure_geometry_impl.h"

#include "IO/User.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Atom_group.h"
#include "Atom_groups/Branch.h"
#include "Atom_groups/Molecule.h"
#include "Measures/Angle.h"
#include "Measures/Dihedral_angle.h"
#include "Measures/Length.h"
#include "Measures/Mass_center.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Selection.h"
#include "Project/Project.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Numeric_tolerances.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace QV {

namespace {

// Length_unit keeps metres, so distances in angstrom are multiplied by this.
const double metres_per_angstrom = 1e-10;
const double bohr_per_metre = 18897259877.218678;
const double degrees_per_radian = 57.29577951308232;

Vector_3D_impl between(const Point_3D& from, const Point_3D& to) {
  return Vector_3D_impl(to.x() - from.x(), to.y() - from.y(), to.z() - from.z());
}

// Some unit vector at right angles to v (v not zero), for a turn of collinear points.
Vector_3D_impl perpendicular(const Vector_3D_impl& v) {
  // Crossing with the axis v is least aligned with keeps the result well away from zero.
  const double ax = std::fabs(v.x()), ay = std::fabs(v.y()), az = std::fabs(v.z());
  // Picks the axis with the smallest absolute component of v, ties going to x and then y. Example:
  // v = (0,0,2) picks (1,0,0).
  const Vector_3D_impl e = ax <= ay && ax <= az ? Vector_3D_impl(1, 0, 0)
                           : ay <= az           ? Vector_3D_impl(0, 1, 0)
                                                : Vector_3D_impl(0, 0, 1);
  Vector_3D_impl out;
  v.cross_into(e, out);
  return out;
}

// What k valid points measure, as messages name it.
const char* measure_word(int k) { return k == 2 ? "distance" : k == 3 ? "angle" : "dihedral angle"; }

void turn(Atom_group& group, const Vector_3D_impl& axis, const Point_3D& centre, double angle) {
  // A copy, so a centre that is one of the group's atom positions stays put while the loop moves
  // those atoms.
  const Point_3D_impl fixed(centre.x(), centre.y(), centre.z());
  for (int i = 0; i < group.atom_count(); ++i) group.atom(i).transform(axis, fixed, angle);
}

}  // namespace

Measure_geometry_impl::Measure_geometry_impl(Project& project)
    : Measure_geometry_impl([&project]() -> Model& { return project.current_model(); },
                            [&project](const Model& m) {
                              // Tests model_count first, so a project without models answers false
                              // before current_model is asked.
                              return project.model_count() > 0 && &project.current_model() == &m;
                            }) {}

Measure_geometry_impl::Measure_geometry_impl(std::function<Model&()> current_model)
    : Measure_geometry_impl(current_model, [current_model](const Model& m) { return &current_model() == &m; }) {}

Measure_geometry_impl::Measure_geometry_impl(std::function<Model&()> current_model,
                                             std::function<bool(const Model&)> is_current)
    : current_model_(std::move(current_model)), is_current_(std::move(is_current)), fallback_(1, 0, 0) {
  // Points 0 to 3 start as atoms 0 to 3 at the origin, with only the first two active, so a new
  // tool measures a distance.
  for (int i = 0; i < 4; ++i) points_.push_back(Point{i, Point_3D_impl(0, 0, 0), "Atom", i < 2});
  length_.set_display_unit("A");
  angle_.set_display_unit("deg");
  dihedral_.set_display_unit("deg");
  removal_listener_ =
      new Command_template_2<Measure_geometry_impl, Model&, const std::vector<int>&>(this, &Measure_geometry_impl::atoms_removed);
  attach_removal_listener(removal_listener_, true);
}

Measure_geometry_impl::~Measure_geometry_impl() {
  // Never throws: a listener that is not attached is said to the user, or with none to the log.
  try {
    attach_removal_listener(removal_listener_, false);
  } catch (...) {
    const Text message = "The geometry tool could not stop listening to removals.";
    User::error_or_log(message);
  }
}

void Measure_geometry_impl::atoms_removed(Model& model, const std::vector<int>& places) {
  // Removals from other models leave the points alone.
  if (!is_current_(model)) return;
  if (model.atom_count() == 0) {
    start_over();
    return;
  }
  for (Point& p : points_) {
    if (!(p.type == "Atom") || p.number < 0) continue;
    const auto before = std::lower_bound(places.begin(), places.end(), p.number);
    // Needs places sorted ascending for lower_bound. A removed atom's point becomes -1; the others
    // drop by the count of removed places below them. Example: places {2,5} turn 7 into 5, 5 into
    // -1, and leave 1 unchanged.
    p.number = before != places.end() && *before == p.number ? -1 : p.number - static_cast<int>(before - places.begin());
  }
}

Model& Measure_geometry_impl::model() const { return current_model_(); }

void Measure_geometry_impl::follow_molecules() const {
  bool centres = false;
  for (const Point& p : points_) centres = centres || p.type == "Mass center";
  // Without mass-centre points nothing is read from the model.
  if (!centres) return;
  Model& m = model();
  const int count = m.molecule_count();
  for (int i = 0; i < 4; ++i) {
    Point& p = points_[i];
    if (!(p.type == "Mass center")) continue;
    const bool in_range = p.number >= 0 && p.number < count;
    // Molecule 0 means no serial recorded yet: the point adopts the serial of the molecule now at
    // its number.
    if (p.molecule == 0) {
      if (in_range) p.molecule = m.molecule(p.number).serial();
      continue;
    }
    // The molecule is still at its number, so nothing changes.
    if (in_range && m.molecule(p.number).has_serial(p.molecule)) continue;
    int place = -1;
    for (int k = 0; k < count && place < 0; ++k)
      if (m.molecule(k).has_serial(p.molecule)) place = k;
    if (place >= 0) {
      // The molecule moved, for example from 3 to 2 after molecule 1 was deleted; the point
      // follows it.
      p.number = place;
      continue;
    }
    // Its number now belongs to another molecule, or to none: the point measures nothing.
    const int was = p.number;
    p.number = -1;
    p.molecule = 0;
    User::instance().warning(Text("Geometry point ") + Text(i + 1) + " was the mass center of molecule " + Text(was) +
                             ", which is gone (deleted, or joined to another molecule). The point measures nothing "
                             "until it is set again.");
  }
}

Measure_geometry_impl::Point& Measure_geometry_impl::entry(int i) {
  // Only indices 0 to 3 name a point.
  if (i < 0 || i >= 4) QV_FLAW("Out of range.");
  return points_[i];
}

const Measure_geometry_impl::Point& Measure_geometry_impl::entry(int i) const {
  if (i < 0 || i >= 4) QV_FLAW("Out of range.");
  return points_[i];
}

Text Measure_geometry_impl::point_type_name(int index) {
  switch (index) {
    case 0: return "Atom";
    case 1: return "Mass center";
    case 2: return "Space position";
    default: QV_FLAW("Out of range.");
  }
}

void Measure_geometry_impl::shift_back() {
  // The fourth point is dropped and a new inactive atom point enters in front, one number below
  // the old first and never below 0. Example: 5 gives 4, and 0 gives 0.
  const int n = std::max(points_.front().number - 1, 0);
  points_.pop_back();
  points_.push_front(Point{n, Point_3D_impl(0, 0, 0), "Atom", false});
}

void Measure_geometry_impl::shift_forward() {
  // The mirror of shift_back: the new last point is one number above the old last, capped at the
  // last atom. With no atoms the cap is -1.
  const int n = std::min(points_.back().number + 1, model().atom_count() - 1);
  points_.pop_front();
  points_.push_back(Point{n, Point_3D_impl(0, 0, 0), "Atom", false});
}

bool Measure_geometry_impl::is_point_valid(int i) const {
  const Point& p = entry(i);
  // Runs first so a mass-centre point's number reflects where its molecule is now.
  follow_molecules();
  bool valid = p.active;
  const bool atom = p.type == "Atom", centre = p.type == "Mass center";
  if (atom) {
    valid = valid && p.number >= 0 && p.number < model().atom_count();
  } else if (centre) {
    valid = valid && p.number >= 0 && p.number < model().molecule_count();
  } else if (!(p.type == "Space position")) {
    QV_FLAW("Unknown point type.");
  }
  // Any other active point of the same type and number makes this point invalid, and the test is
  // symmetric. Example: points 0 and 2 both on atom 5 are both invalid, so neither is counted.
  if (atom || centre)
    for (int j = 0; j < 4 && valid; ++j)
      if (j != i && points_[j].active && points_[j].type == p.type && points_[j].number == p.number) valid = false;
  return valid;
}

void Measure_geometry_impl::set_point_active(int i, bool on) { entry(i).active = on; }

int Measure_geometry_impl::valid_point_count() const {
  int k = 0;
  for (int i = 0; i < 4; ++i)
    if (is_point_valid(i)) ++k;
  return k;
}

Text Measure_geometry_impl::point_type(int i) const { return entry(i).type; }

void Measure_geometry_impl::set_atom_point(int i, int n) {
  Point& p = entry(i);
  p.number = n;
  p.type = "Atom";
  p.active = true;
  Model& m = model();
  // An out-of-range number keeps the old cached position; the point is then invalid until the
  // number fits.
  if (n >= 0 && n < m.atom_count()) {
    const Point_3D& at = m.atom(n).position();
    p.position = Point_3D_impl(at.x(), at.y(), at.z());
  }
}

void Measure_geometry_impl::set_mass_center_point(int i, int n) {
  Point& p = entry(i);
  p.number = n;
  // Clearing the serial lets follow_molecules record the new molecule's serial on the next query.
  p.molecule = 0;
  p.type = "Mass center";
  p.active = true;
  // The centre uses real atomic masses and is computed only for a valid point.
  if (is_point_valid(i)) Mass_center(model().molecule(n), Mass_center::atomic_masses).calculate(p.position);
}

void Measure_geometry_impl::set_space_point(int i, const Point_3D& at) {
  Point& p = entry(i);
  // Space points carry -1 and take no part in the duplicate test.
  p.number = -1;
  p.position = Point_3D_impl(at.x(), at.y(), at.z());
  p.type = "Space position";
  p.active = true;
}

// Gives the cached position, which is current only after a set, refresh or report.
void Measure_geometry_impl::point_position(int i, Point_3D& out) const {
  const Point& p = entry(i);
  out.set_x(p.position.x());
  out.set_y(p.position.y());
  out.set_z(p.position.z());
}

void Measure_geometry_impl::move_point(int i, const Point_3D& target) {
  Point& p = entry(i);
  // Invalid points move nothing.
  if (!is_point_valid(i)) return;
  if (p.type == "Atom")
    model().atom(p.number).move_to(target, false);
  else if (p.type == "Mass center")
    Mass_center(model().molecule(p.number), Mass_center::atomic_masses).move_to(target);
  else if (p.type == "Space position")
    p.position = Point_3D_impl(target.x(), target.y(), target.z());
  else
    QV_FLAW("Unknown type.");
}

int Measure_geometry_impl::point_number(int i) const {
  const Point& p = entry(i);
  follow_molecules();
  // The number may come back as -1 when the point's atom or molecule is gone.
  return p.number;
}

void Measure_geometry_impl::set_point_number(int i, int n) {
  Point& p = entry(i);
  p.number = n;
  // Without this reset, follow_molecules would find the old serial elsewhere and move the number
  // back.
  p.molecule = 0;
}

std::vector<Measure_geometry_impl::Point*> Measure_geometry_impl::valid_points() {
  // Pointers into points_, in point order; they stay valid until a shift changes points_.
  std::vector<Point*> out;
  for (int i = 0; i < 4; ++i)
    if (is_point_valid(i)) out.push_back(&points_[i]);
  return out;
}

// Recopies atom positions and recomputes mass centres for the valid points; space positions keep
// their cached place.
void Measure_geometry_impl::refresh() {
  Model& m = model();
  for (Point* p : valid_points()) {
    if (p->type == "Atom") {
      const Point_3D& at = m.atom(p->number).position();
      p->position = Point_3D_impl(at.x(), at.y(), at.z());
    } else if (p->type == "Mass center") {
      Mass_center(m.molecule(p->number), Mass_center::atomic_masses).calculate(p->position);
    } else if (!(p->type == "Space position")) {
      QV_FLAW("Unknown type.");
    }
  }
}

void Measure_geometry_impl::report(Text& out) {
  // Refreshes first so the values use current positions.
  refresh();
  out.clear();
  const std::vector<Point*> v = valid_points();
  const int k = static_cast<int>(v.size());
  if (k == 0) return;
  if (k > 4) QV_FLAW("wrong number_of_active_points");
  Model& m = model();
  Text names, types;
  for (int i = 0; i < k; ++i) {
    const Point& p = *v[i];
    if (i > 0) {
      names += "-";
      types += "-";
    }
    if (p.type == "Atom") {
      names += m.atom(p.number).element().symbol();
      types += m.atom(p.number).kit().mot_type_name();
    } else {
      names += p.type == "Mass center" ? "mc" : "sp";
      types += "x";
    }
  }
  Text heads, units, values, units2, values2;
  if (k >= 2) {
    // The distance is between the last two valid points. With three points, that is v[1] and v[2].
    const double l = Length(v[k - 2]->position, v[k - 1]->position).value();
    // Stored in metres: 1.5 A becomes 1.5e-10 m and shows as about 2.83 bohr.
    length_.value = l * metres_per_angstrom;
    heads += "length  ";
    units += "   A    ";
    values += Text(l) + " ";
    units2 += " bohr   ";
    values2 += Text(length_.value * bohr_per_metre) + " ";
  }
  if (k >= 3) {
    // The angle is at the middle one of the last three valid points.
    angle_.value = Angle(v[k - 3]->position, v[k - 2]->position, v[k - 1]->position).value();
    heads += " angle  ";
    units += "  rad   ";
    values += Text(angle_.value) + " ";
    units2 += "  deg   ";
    values2 += Text(angle_.value * degrees_per_radian) + " ";
  }
  if (k == 4) {
    dihedral_.value = Dihedral_angle(v[0]->position, v[1]->position, v[2]->position, v[3]->position).value();
    heads += "dihedral";
    units += "  rad   ";
    values += Text(dihedral_.value);
    units2 += "  deg   ";
    values2 += Text(dihedral_.value * degrees_per_radian);
  }
  // Names line, then head, unit and value rows in A and rad, a blank line, then rows in bohr and
  // deg.
  out = names + "    (" + types + ")\n" + heads + "\n" + units + "\n" + values + "\n\n" + units2 + "\n" + values2 + "\n";
}

void Measure_geometry_impl::describe(Text& out) {
  Model& m = model();
  Text names, types;
  bool first = true;
  for (Point* p : valid_points()) {
    if (!first) {
      names += "-";
      types += "-";
    }
    first = false;
    if (p->type == "Atom") {
      const Atom& a = m.atom(p->number);
      // The element symbol, as in the report: names are file ids on opened files and empty on
      // built chains.
      names += a.element().symbol();
      types += a.kit().mot_type_name();
    } else {
      names += p->type == "Mass center" ? "mc" : "sp";
      types += "x";
    }
  }
  // Appends to out rather than replacing it, and does not refresh positions.
  out += names + "   (" + types + ")";
}

Text Measure_geometry_impl::measure_name() const {
  switch (valid_point_count()) {
    case 0:
    case 1: return "No parameters";
    case 2: return "Distance";
    case 3: return "Angle";
    case 4: return "Dihedral angle";
    default: QV_FLAW("Active points out of range.");
  }
}

Unit& Measure_geometry_impl::measure() {
  switch (valid_point_count()) {
    case 2: return length_;
    case 3: return angle_;
    case 4: return dihedral_;
    // Fewer than two valid points have no measure.
    default: QV_FLAW("Active points out of range.");
  }
}

void Measure_geometry_impl::set_measure_value(double x) {
  if (valid_point_count() < 2) return;
  Text scratch;
  // Refreshes the stored measure so the difference is taken from the current value.
  report(scratch);
  Unit& u = measure();
  // Example: a distance of 1.5 A in display unit A and x = 2 give a change of 0.5.
  change_measure(x - u.value_in(u.display_unit()));
}

void Measure_geometry_impl::set_measure(const Unit& u) {
  if (valid_point_count() < 2) return;
  Text scratch;
  report(scratch);
  Unit& own = measure();
  own.set_display_unit(u.display_unit());
  // Both values are read in u's display unit, now shared.
  const double delta = u.value_in(u.display_unit()) - own.value_in(u.display_unit());
  std::unique_ptr<Unit> change(u.clone());
  if (!change) QV_FLAW("The unit could not be copied.");
  // The copy carries the difference, so change_measure_by receives the same unit type as u.
  change->set_value(delta, u.display_unit());
  change_measure_by(*change);
}

void Measure_geometry_impl::change_measure(double delta) {
  const int k = valid_point_count();
  if (k < 2) return;
  if (k > 4) QV_FLAW(Text(k) + " active points are out of range.");
  Unit& u = measure();
  // This overwrites the stored measure with the change; the report at the end of change restores
  // it.
  u.set_value(delta, u.display_unit());
  // Lengths pass to change in angstrom and angles in radians.
  change(k, k == 2 ? length_.value / metres_per_angstrom : (k == 3 ? angle_.value : dihedral_.value));
}

void Measure_geometry_impl::change_measure_by(const Unit& delta) {
  const int k = valid_point_count();
  if (k == 0) QV_FLAW("Active points are out of range.");
  double amount = 0;
  // The reference dynamic_cast throws std::bad_cast when delta is not the unit type that the point
  // count calls for.
  if (k == 2)
    amount = dynamic_cast<const Length_unit&>(delta).value / metres_per_angstrom;
  else if (k >= 3)
    amount = dynamic_cast<const Angle_unit&>(delta).value;
  change(k, amount);
}

void Measure_geometry_impl::change(int k, double delta) {
  Model& m = model();
  const std::vector<Point*> v = valid_points();
  const Point& last = *v.back();
  Atom_group* group = nullptr;
  // An atom of no molecule moves alone.
  Atom* lone = nullptr;
  // The last valid point decides what moves: its atom's molecule, or the atom alone.
  if (last.type == "Atom") {
    Atom& a = m.atom(last.number);
    group = a.kit().molecule();
    // Outside every molecule (no molecule, or the empty placeholder) the atom moves alone.
    if (!group || group->atom_count() == 0) {
      group = nullptr;
      lone = &a;
    }
  } else if (last.type == "Mass center") {
    // A mass-centre point moves its whole molecule.
    group = &m.molecule(last.number);
  } else if (last.type == "Space position") {
    // The last point is the one that moves; a place in space has no atoms to take along.
    User::instance().error(Text("Can not set the ") + measure_word(k) +
                           ": the last point is a space position, which moves no atom. Make the last point an "
                           "atom or a mass center.\nNothing was moved.");
    return;
  } else {
    QV_FLAW(last.type + " - unknown type.");
  }
  if (k < 2 || k > 4) QV_FLAW("Active points are out of range.");
  auto atom_of = [&](const Point& p) -> Atom* { return p.type == "Atom" ? &m.atom(p.number) : nullptr; };
  auto move_group = [&](const Vector_3D_impl& d) {
    if (lone) {
      lone->move_by(d, false);
      return;
    }
    for (int i = 0; i < group->atom_count(); ++i) group->atom(i).move_by(d, false);
  };
  auto turn_group = [&](const Vector_3D_impl& axis, const Point_3D& centre) {
    if (lone)
      lone->transform(axis, Point_3D_impl(centre.x(), centre.y(), centre.z()), delta);
    else
      turn(*group, axis, centre, delta);
  };

  // Moves the second point's side along the line from the first point, so the distance grows by
  // delta.
  if (k == 2) {
    const Point& p1 = *v[0];
    const Point& p2 = *v[1];
    Vector_3D_impl d = between(p1.position, p2.position);
    // Points that nearly coincide give no direction; the last used direction stands in, starting
    // with +x.
    if (d.squared_length() < fourth_root_machine_epsilon) d = fallback_;
    d.normalize();
    // Example: p1 at the origin, p2 at (0,0,1.5) and delta 0.5 give d = (0,0,0.5), so p2 ends at
    // 2.0.
    d.scale(delta);
    // A change by 0 would leave no direction for later coincident points: keep the last one.
    if (delta != 0) fallback_ = d;
    Atom* a1 = atom_of(p1);
    Atom* a2 = atom_of(p2);
    if (!settable(k, v, group)) return;
    // For bonded atoms only the branch built from a2 and a1 moves. Otherwise the last point's
    // molecule or lone atom moves.
    if (a1 && a2 && a1->is_bound_to(*a2)) {
      Branch branch(*a2, *a1);
      for (int i = 0; i < branch.atom_count(); ++i) branch.atom(i).move_by(d, false);
    } else {
      move_group(d);
    }
  } else {
    const Point& p2 = *v[1];
    const Point& p3 = *v[2];
    Vector_3D_impl axis;
    // For an angle the axis is normal to the plane of the three points through the vertex, so the
    // turn opens or closes the angle.
    if (k == 3) {
      const Vector_3D_impl r = between(p2.position, v[0]->position);
      const Vector_3D_impl q = between(p2.position, p3.position);
      r.cross_into(q, axis);
      // Collinear points span no plane: turn about some axis at right angles to the line.
      if (axis.squared_length() == 0) {
        const Vector_3D_impl& line = r.squared_length() > 0 ? r : q;
        axis = line.squared_length() > 0 ? perpendicular(line) : Vector_3D_impl(0, 0, 1);
      }
    } else {
      // For a dihedral the axis runs along p2 to p3, about which the turn changes the torsion.
      axis = between(p2.position, p3.position);
    }
    Atom* a2 = atom_of(p2);
    Atom* a3 = atom_of(p3);
    if (!settable(k, v, group)) return;
    // The turn centre is p2 in both cases.
    if (a2 && a3 && a2->is_bound_to(*a3)) {
      Branch branch(*a3, *a2);
      turn(branch, axis, p2.position, delta);
    } else {
      turn_group(axis, p2.position);
    }
  }
  Text scratch;
  // Refreshes the stored measures after the move.
  report(scratch);
}

// A change whose moving side holds a point that has to stay (the bond lies in a ring, or the
// points are unbonded atoms of one molecule, which moves as a whole) would leave the value as it
// is: it is refused, saying why, and nothing moves. Atoms are named by element and position in
// the model, which a user can find whatever names the atoms carry.
bool Measure_geometry_impl::settable(int k, const std::vector<Point*>& v, const Atom_group* molecule) {
  Model& m = model();
  auto atom_of = [&](const Point* p) -> Atom* { return p->type == "Atom" ? &m.atom(p->number) : nullptr; };
  // Atoms are numbered from 1 in messages: atom 4 is shown as "C 5".
  auto label = [&](const Point* p) { return Text(m.atom(p->number).element().symbol()) + " " + Text(p->number + 1); };
  const char* what = measure_word(k);
  // The pair whose bond the change moves about: the last two points.
  Point* near = v[static_cast<std::size_t>(k == 2 ? 0 : 1)];
  // For a distance these are v[0] and v[1]; for an angle or dihedral they are v[1] and v[2].
  Point* far = v[static_cast<std::size_t>(k == 2 ? 1 : 2)];
  Atom* a = atom_of(near);
  Atom* b = atom_of(far);
  Text why;
  if (a && b && a->is_bound_to(*b)) {
    // The bond is in a ring, so the branch reaches back around to the fixed side.
    if (Branch(*b, *a).is_ring()) why = Text("the bond ") + label(near) + " - " + label(far) + " lies in a ring";
  } else if (molecule != nullptr && b != nullptr) {
    // The whole molecule of the last point moves (a turn about an axis through the second
    // point): the first point must not go with it.
    Atom* f = atom_of(v.front());
    // The first point would move with its molecule, so the value would stay the same.
    if (f != nullptr && f->kit().molecule() == molecule)
      why = label(v.front()) + " and " + label(v.back()) + " are in one molecule with no bond between " + label(near) +
            " and " + label(far);
  }
  if (why.is_blank()) return true;
  User::instance().error(Text("Can not set the ") + what + ": " + why + ".\nNothing was moved.");
  return false;
}

// True only when exactly two points are valid and both are atoms.
bool Measure_geometry_impl::is_atom_pair() const {
  int k = 0;
  bool atoms = true;
  for (int i = 0; i < 4; ++i)
    if (is_point_valid(i)) {
      ++k;
      atoms = atoms && points_[i].type == "Atom";
    }
  return k == 2 && atoms;
}

void Measure_geometry_impl::restrain(double r0, double k) {
  if (!is_atom_pair()) QV_FLAW("A restraint needs two atom points.");
  Model& m = model();
  const std::vector<Point*> v = valid_points();
  Atom& a1 = m.atom(v[0]->number);
  Atom& a2 = m.atom(v[1]->number);
  const Text name = Text(a1.element().symbol()) + " " + Text(v[0]->number) + " - " + a2.element().symbol() + " " +
                    Text(v[1]->number);
  // The restraint between the two atoms, with r0 and k, is added to the model through a
  // Default_builder.
  Default_builder builder;
  builder.add_restraint(m, a1, a2, name, r0, k);
}

// Active flags are left as they are; each point becomes the atom of its own place, at the origin,
// with no recorded serial.
void Measure_geometry_impl::start_over() {
  for (int i = 0; i < 4; ++i) {
    Point& p = points_[i];
    p.number = i;
    p.type = "Atom";
    p.position = Point_3D_impl(0, 0, 0);
    p.molecule = 0;
  }
}

}  // namespace QV
