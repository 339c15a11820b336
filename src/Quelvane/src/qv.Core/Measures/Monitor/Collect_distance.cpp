/*
 * Samples the straight-line distance between the first two atoms of a group, checking at
 * construction and again at each sample that the group still holds two.
 */
#include "Measures/Monitor/Collect_distance.h"

#include "Atom/Atom.h"
#include "Atom/Point_3D.h"
#include "Atom_groups/Atom_group.h"
#include "Util/Flaw.h"

#include <cmath>

namespace QV {

namespace {

void require_two_atoms(const Atom_group& group) {
  if (group.atom_count() < 2) QV_FLAW("A distance monitor needs two atoms.");
}

}  // namespace

Collect_distance::Collect_distance(Atom_group& group, const Text& location) : Collect_scalar(group, location) {
  require_two_atoms(group);
}

Monitor* Collect_distance::create(Atom_group& group, const Text&, Text location) const {
  return new Collect_distance(group, location);
}

double Collect_distance::value() {
  const Atom_group& group = this->group();
  require_two_atoms(group);
  const Point_3D& a = group.atom(0).position();
  const Point_3D& b = group.atom(1).position();
  // Euclidean norm of a minus b in the positions' own units; for example (0,0,0) and (3,4,0) give
  // 5.
  return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()) +
                   (a.z() - b.z()) * (a.z() - b.z()));
}

}  // namespace QV
