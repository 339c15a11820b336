#ifndef QV_ENERGY_BONDED_GEOMETRY_H
#define QV_ENERGY_BONDED_GEOMETRY_H

#include "Interaction/Atom_group_cache.h"

#include <cmath>

namespace QV {

// The plain vector arithmetic of the bonded terms, on the cache's vectors.
namespace bonded {

using V = Cache_vector;

inline V minus(const V& a, const V& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double dot(const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V cross(const V& a, const V& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V scaled(double s, const V& a) { return {s * a.x, s * a.y, s * a.z}; }

// The arc-cosine of a cosine that rounding may have put just outside [-1, 1].
inline double clamped_acos(double c) { return std::acos(c < -1 ? -1 : (c > 1 ? 1 : c)); }

// Adds f to a force vector and to one of its parts.
inline void add_force(Atom_cache_record& r, Cache_vector Atom_cache_record::*part, const V& f) {
  r.force.add(1, f.x, f.y, f.z);
  (r.*part).add(1, f.x, f.y, f.z);
}

// Adds minus the gradient of k (theta - theta0)^2 for the angle first-vertex-third to the three
// records; nothing at a zero-length bond or a straight angle, where the angle has no gradient.
inline void add_bend_forces(Atom_cache_record& first, Atom_cache_record& vertex, Atom_cache_record& third, double k,
                            double theta0, double machine_epsilon) {
  const V u = minus(first.position, vertex.position), v = minus(third.position, vertex.position);
  const double uu = dot(u, u), vv = dot(v, v);
  if (uu == 0 || vv == 0) return;
  const double theta = clamped_acos(dot(u, v) / std::sqrt(uu * vv));
  const V normal = cross(u, v);
  const double nn = dot(normal, normal);
  if (nn < machine_epsilon) return;
  const double dE = 2 * k * (theta - theta0);
  const double length = std::sqrt(nn);
  // d theta / d r_i = (u x n) / (|u|^2 |n|), d theta / d r_j = (n x v) / (|v|^2 |n|).
  const V fi = scaled(-dE / (uu * length), cross(u, normal));
  const V fj = scaled(-dE / (vv * length), cross(normal, v));
  add_force(first, &Atom_cache_record::angle_force, fi);
  add_force(third, &Atom_cache_record::angle_force, fj);
  add_force(vertex, &Atom_cache_record::angle_force, {-fi.x - fj.x, -fi.y - fj.y, -fi.z - fj.z});
}

// The dihedral angle of four positions a, b, c, d about the axis b-c.
struct Dihedral {
  Dihedral(const V& a, const V& b, const V& c, const V& d)
      : b1(minus(b, a)), b2(minus(c, b)), b3(minus(d, c)), n1(cross(b1, b2)), n2(cross(b2, b3)),
        n1_squared(dot(n1, n1)), n2_squared(dot(n2, n2)) {}

  // N1.N2 / (|N1| |N2| + tau): the cosine the closed torsion forms take.
  double damped_cosine(double tau) const { return dot(n1, n2) / (std::sqrt(n1_squared * n2_squared) + tau); }

  // The signed angle: 0 when a normal (almost) vanishes, else the clamped arc-cosine of the
  // cosine with the sign of (N1 x N2).b2.
  double angle() const {
    const double norms = std::sqrt(n1_squared * n2_squared);
    if (norms <= 1.1920929e-7) return 0;
    const double phi = clamped_acos(dot(n1, n2) / norms);
    return dot(cross(n1, n2), b2) < 0 ? -phi : phi;
  }

  // Adds -dE/dphi times the gradient of phi to the four records; nothing when a normal
  // vanishes, where the angle has no gradient.
  void add_forces(double dE_dphi, Atom_cache_record* r[4], Cache_vector Atom_cache_record::*part) const {
    if (n1_squared <= 0 || n2_squared <= 0) return;
    const double b2_squared = dot(b2, b2);
    const double b2_length = std::sqrt(b2_squared);
    const V ga = scaled(-b2_length / n1_squared, n1);
    const V gd = scaled(b2_length / n2_squared, n2);
    const double p = dot(b1, b2) / b2_squared, q = dot(b3, b2) / b2_squared;
    const V gb = {-(1 + p) * ga.x + q * gd.x, -(1 + p) * ga.y + q * gd.y, -(1 + p) * ga.z + q * gd.z};
    const V gc = {-(1 + q) * gd.x + p * ga.x, -(1 + q) * gd.y + p * ga.y, -(1 + q) * gd.z + p * ga.z};
    add_force(*r[0], part, scaled(-dE_dphi, ga));
    add_force(*r[1], part, scaled(-dE_dphi, gb));
    add_force(*r[2], part, scaled(-dE_dphi, gc));
    add_force(*r[3], part, scaled(-dE_dphi, gd));
  }

  V b1, b2, b3, n1, n2;
  double n1_squared, n2_squared;
};

}  // namespace bonded

}  // namespace QV

#endif
