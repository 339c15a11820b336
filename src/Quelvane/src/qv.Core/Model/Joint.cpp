#include "Model/Joint.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Molecular_width_iterator.h"
#include "Atom_groups/Residue_impl.h"
#include "Geometry/Vector_3D_impl.h"
#include "Util/Flaw.h"
#include "Util/Numeric_tolerances.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace QV {

namespace {

const double pi = std::acos(-1.0);

Vector_3D_impl difference(const Point_3D& a, const Point_3D& b) {
  return Vector_3D_impl(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}

Vector_3D_impl unit(const Vector_3D_impl& v) {
  Vector_3D_impl u(v);
  u.normalize();
  return u;
}

// (first - second) x (third - second): the normal of the joint's plane.
Vector_3D_impl plane_normal(const Point_3D& first, const Point_3D& second, const Point_3D& third) {
  Vector_3D_impl n;
  difference(first, second).cross_into(difference(third, second), n);
  return n;
}

// The three points span a plane: both arms have a length and the sine of the angle between
// them is above the tolerance. Tiny arms whose products underflow count as no plane.
bool spans_plane(const Point_3D& first, const Point_3D& second, const Point_3D& third) {
  const double arm_1 = difference(first, second).length();
  const double arm_3 = difference(third, second).length();
  const double normal = plane_normal(first, second, third).length();
  return std::isfinite(normal) && arm_1 > 0 && arm_3 > 0 && normal > sqrt_machine_epsilon * arm_1 * arm_3;
}

// Clears the visit mark of every atom bonded, directly or not, to the start. The region is found
// with a list of its own, so no mark, stale or not, hides a part of it.
void clear_marks_around(Atom& start) {
  std::vector<Atom*> todo{&start};
  std::unordered_set<const Atom*> seen{&start};
  while (!todo.empty()) {
    Atom& a = *todo.back();
    todo.pop_back();
    a.kit().clear_flags(Atom_kit::visited);
    for (int i = 0, n = a.bound_count(); i < n; ++i)
      if (seen.insert(&a.bound(i)).second) todo.push_back(&a.bound(i));
  }
}

// Turns every atom of g about the axis through the centre. The centre is copied first: it is
// normally the position of an atom of g.
void rotate_group(Atom_group& g, const Vector_3D& axis, const Point_3D& centre, double angle) {
  const Point_3D_impl c(centre);
  const int n = g.atom_count();
  for (int i = 0; i < n; ++i) g.atom(i).transform(axis, c, angle);
}

// The point turned about the axis through the centre; the point itself for an axis of no length.
Point_3D_impl rotated_about(const Vector_3D& axis, const Point_3D& centre, double angle, const Point_3D& point) {
  const double length = axis.length();
  if (!(length > 0) || !std::isfinite(length)) return Point_3D_impl(point);
  Vector_3D_impl k(axis);
  k.scale(1.0 / length);
  Vector_3D_impl turned;
  if (!rodrigues_rotated(k, difference(point, centre), angle, turned)) return Point_3D_impl(point);
  return Point_3D_impl(turned.x() + centre.x(), turned.y() + centre.y(), turned.z() + centre.z());
}

// The angle that turns unit vector from onto unit vector to about w = from x to; arcsin's
// argument is kept within 1 against round-off.
double turn_angle(const Vector_3D_impl& w, const Vector_3D_impl& from, const Vector_3D_impl& to) {
  const double theta = std::asin(std::min(1.0, w.length()));
  return from.dot(to) < 0 ? pi - theta : theta;
}

}  // namespace

Joint::Joint() : residue_(&Residue_impl::prototype()) {}

Joint::Joint(Atom& stub, Atom& terminal, Atom& directional)
    : first_(&stub.position()),
      second_(&terminal.position()),
      third_(&directional.position()),
      stub_(&stub),
      terminal_(&terminal),
      directional_(&directional),
      residue_(&Residue_impl::prototype()) {}

Joint::Joint(Point_3D& first, Point_3D& second, Point_3D& third, Atom& stub, Atom& terminal, Atom& directional,
             Own<Atom_group> fragment)
    : fragment_(fragment),
      first_(&first),
      second_(&second),
      third_(&third),
      stub_(&stub),
      terminal_(&terminal),
      directional_(&directional),
      residue_(&Residue_impl::prototype()) {}

Joint::~Joint() = default;

Joint* Joint::create(Atom& stub, Atom& terminal, Atom& directional) const {
  return new Joint(stub, terminal, directional);
}

void Joint::set_first_atom(Atom& atom) {
  stub_ = &atom;
  first_ = &atom.position();
}

void Joint::set_third_atom(Atom& atom) {
  directional_ = &atom;
  third_ = &atom.position();
}

void Joint::read_points(Point_3D& first, Point_3D& second, Point_3D& third) {
  first_ = &first;
  second_ = &second;
  third_ = &third;
}

Atom& Joint::required(Atom* atom) {
  if (atom == nullptr) QV_FLAW("The joint has no atoms.");
  return *atom;
}

void Joint::require_points() const {
  if (first_ == nullptr || second_ == nullptr || third_ == nullptr) QV_FLAW("The joint has no atoms.");
}

void Joint::collect_fragment(Expanded_atom_group& group) {
  if (fragment_.is_valid()) {
    Atom_group& fragment = fragment_();
    const int n = fragment.atom_count();
    for (int i = 0; i < n; ++i) group.add(fragment.atom(i));
    return;
  }
  // Stale marks (a copy of a marked atom carries the mark too) would cut the walk short, so the
  // marks of its region go first; they are cleared after the walk as well, so that a later walk
  // over the same atoms (the next connect of this joint, a branch) is not cut short by them.
  clear_marks_around(terminal());
  std::vector<Atom*> reached;
  {
    Molecular_width_iterator walk(terminal());
    for (; walk.is_valid(); walk.next()) {
      Atom& a = walk.current();
      reached.push_back(&a);
      group.add(a);
    }
  }
  for (Atom* a : reached) a->kit().clear_flags(Atom_kit::visited);
}

void Joint::connect(Joint& other, double length) {
  require_points();
  // The moving side is read from its atoms' own positions, which move with the fragment: the
  // points a fixed joint keeps stay where they were taken and would not follow the turns.
  const Point_3D& p2b = other.terminal().position();
  const Point_3D& p3b = other.directional().position();
  if (!std::isfinite(length)) QV_FLAW(Text("Can not connect joints at the bond length ") + Text(length) + ".");
  // Everything is checked before anything moves: a degenerate joint would turn the fragment
  // about a zero axis by an undefined angle.
  Arbitrary_atom_group fragment;
  other.collect_fragment(fragment);
  // A stub that is no atom of the fragment (a joint inside a chain: its stub is the neighbour's
  // atom, whose bond was cut) stays where it is while the fragment turns; a copy of its place
  // turns with the fragment instead, so the second turn reads where the stub has gone.
  bool stub_moves = false;
  for (int i = 0, n = fragment.atom_count(); i < n && !stub_moves; ++i) stub_moves = &fragment.atom(i) == &other.stub();
  Point_3D_impl stub_copy(other.stub().position());
  const Point_3D& p1b = stub_moves ? other.stub().position() : stub_copy;
  auto turn = [&](const Vector_3D& axis, const Point_3D& centre, double angle) {
    const Point_3D_impl c(centre);
    if (!stub_moves) stub_copy = rotated_about(axis, c, angle, stub_copy);
    rotate_group(fragment, axis, c, angle);
  };
  if (!spans_plane(*first_, *second_, *third_) || !spans_plane(p1b, p2b, p3b))
    QV_FLAW("Can not connect joints: the stub, terminal and directional atoms of a joint lie on one line.");

  const Point_3D& p2a = *second_;
  const double eps = sqrt_machine_epsilon;
  // This joint's plane and direction, taken before the fragment moves.
  const Vector_3D_impl na = unit(plane_normal(*first_, *second_, *third_));
  const Vector_3D_impl r = unit(difference(*second_, *first_));

  // Make the planes parallel.
  {
    const Vector_3D_impl nb = unit(plane_normal(p1b, p2b, p3b));
    Vector_3D_impl w;
    nb.cross_into(na, w);
    Vector_3D_impl sum(nb);
    sum.add(na);
    if (w.length() > eps)
      turn(w, p2b, turn_angle(w, nb, na));
    else if (sum.length() < eps)
      turn(difference(p3b, p2b), p2b, pi);
  }
  // Point the other joint's terminal-to-stub direction along this joint's stub-to-terminal one.
  // Turns about the other terminal keep its distance to the other stub, so s has a length.
  {
    const Vector_3D_impl s = unit(difference(p1b, p2b));
    Vector_3D_impl w;
    s.cross_into(r, w);
    Vector_3D_impl sum(s);
    sum.add(r);
    if (w.length() > eps)
      turn(w, p2b, turn_angle(w, s, r));
    else if (sum.length() < eps)
      turn(plane_normal(p1b, p2b, p3b), p2b, pi);
  }
  // Put the other terminal at the bond length from this one, towards this stub.
  Vector_3D_impl t = difference(p2a, p2b);
  t.add_scaled(-length, r);
  const int n = fragment.atom_count();
  for (int i = 0; i < n; ++i) fragment.atom(i).move_by(t, false);
}

}  // namespace QV
