/*
 * Computes the nonbonded pair energy and forces of each atom record with every later record up to
 * pair_end(), so each pair is visited once. cut_offs() is rebuilt on every call from the force
 * field and the boundary conditions, and it sets the minimum-image frame each pair difference is
 * wrapped in. Energy and force share the same three terms: Van der Waals, induction and damped
 * Coulomb. The force pass also gathers the virial. Both passes bracket their loop with
 * exclude_neighbours and restore_exclusions, and visit the 1-4 pairs in between.
 */
#include "Energy/Yakub_Ronchi_interactions.h"

#include "ChemTools/Force_field.h"
#include "Energy/Pair_terms.h"
#include "Geometry/Vector_3D.h"
#include "IO/User.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Numeric_tolerances.h"
#include "Util/Text.h"

#include <algorithm>
#include <cmath>

namespace QV {

namespace {

double dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

}  // namespace

// Builds an orthonormal frame by Gram-Schmidt: e1 is a's direction, e2 is b with its part along e1
// removed, and e3 is e1 x e2. It reports right angles when b's part along e1 and c's parts along
// e1 and e2 are each within sqrt(epsilon) of their vector's length.
bool Yakub_Ronchi_interactions::cell_frame(const Box& box, Pair_cut_offs& c) {
  const double a[3] = {box.a().x(), box.a().y(), box.a().z()};
  const double b[3] = {box.b().x(), box.b().y(), box.b().z()};
  const double v[3] = {box.c().x(), box.c().y(), box.c().z()};
  double* e1 = c.axes[0];
  double* e2 = c.axes[1];
  double* e3 = c.axes[2];
  const double la = std::sqrt(dot(a, a));
  for (int k = 0; k < 3; ++k) e1[k] = a[k] / la;
  const double along = dot(b, e1);
  for (int k = 0; k < 3; ++k) e2[k] = b[k] - along * e1[k];
  const double across = std::sqrt(dot(e2, e2));
  for (int k = 0; k < 3; ++k) e2[k] /= across;
  e3[0] = e1[1] * e2[2] - e1[2] * e2[1];
  e3[1] = e1[2] * e2[0] - e1[0] * e2[2];
  e3[2] = e1[0] * e2[1] - e1[1] * e2[0];
  // A cell with a along x and b in the x-y plane is its own frame: nothing is turned.
  c.turned = !(e1[0] == 1 && e1[1] == 0 && e1[2] == 0 && e2[0] == 0 && e2[1] == 1 && e2[2] == 0);
  const double nil = sqrt_machine_epsilon;
  const double lb = std::sqrt(dot(b, b)), lc = std::sqrt(dot(v, v));
  return std::fabs(along) <= nil * lb && std::fabs(dot(v, e1)) <= nil * lc && std::fabs(dot(v, e2)) <= nil * lc;
}

Interaction* Yakub_Ronchi_interactions::create(Model& model) const { return new Yakub_Ronchi_interactions(model); }

Interaction* Yakub_Ronchi_interactions::clone() const { return new Yakub_Ronchi_interactions(model()); }

Pair_cut_offs Yakub_Ronchi_interactions::cut_offs() {
  Pair_cut_offs c{};
  const double r_c = evaluated_field().nonbonded_cut_off();
  double electrostatic = r_c;
  double pair = use_cut_off_length ? r_c : length;
  Boundary_conditions& conditions = model().kit().boundary_conditions();
  c.periodic = conditions.is_periodic();
  if (c.periodic) {
    const Box& box = conditions.current_box();
    // cell_frame runs before the warned_ test, so the axes are filled on every call, not only the
    // first. A rectangular box never reaches it, and its turned flag stays false from c{}.
    if (!box.is_rectangular() && !cell_frame(box, c) && !warned_) {
      warned_ = true;
      User::instance().warning(
          Text("The periodic cell is not rectangular: the pair terms use the minimum image of its rectangular extents."));
    }
    c.period[0] = box.x_extent();
    c.period[1] = box.y_extent();
    c.period[2] = box.z_extent();
    for (int k = 0; k < 3; ++k) c.inverse[k] = 1 / c.period[k];
    // For example, extents 20, 20 and 30 give half = 10, so a pair cut-off of 12 becomes 10.
    const double half = 0.5 * std::min({c.period[0], c.period[1], c.period[2]});
    if (pair > half) {
      if (!told_shortened_) {
        told_shortened_ = true;
        User::instance().warning(Text("The periodic box is shorter than twice the cut-off of ") + Text(pair) +
                                 " angstrom: the cut-off is shortened to half the box, " + Text(half) + " angstrom.");
      }
      pair = half;
      // The electrostatic cut-off is only pulled in when it is the force field's cut-off; a
      // separate pair length leaves it as it is.
      if (use_cut_off_length && electrostatic > half) {
        electrostatic = half;
        c.electrostatic_follows_box = true;
        int smallest = 0;
        // With extents 20, 20 and 30 both x and y give 10, so smallest = 2 and follow_share is
        // {0.5, 0.5, 0}. Exact comparison holds because half comes from the same extents.
        for (int k = 0; k < 3; ++k) smallest += 0.5 * c.period[k] == half ? 1 : 0;
        for (int k = 0; k < 3; ++k) c.follow_share[k] = 0.5 * c.period[k] == half ? 1.0 / smallest : 0;
      }
    }
  }
  c.pair2 = pair * pair;
  c.electrostatic = electrostatic;
  c.electrostatic2 = electrostatic * electrostatic;
  return c;
}

double Yakub_Ronchi_interactions::polarizability(const Atom_cache_record& a) const {
  const double r = evaluated_field().type_van_der_Waals[a.type].r_star;
  // R* cubed times the first induction factor, for example R* = 2 and factor 0.5 give 4.
  return r * r * r * evaluated_field().I_values[0];
}

namespace {

// The induction weight a_i mu_j^2 + a_j mu_i^2, each half only while the other's quantity is
// below the limit.
inline double induction_weight(double alpha_i, double mu_i2, double alpha_j, double mu_j2, double limit2) {
  // The term alpha_i mu_j^2 counts only while mu_i^2 is below limit2, and alpha_j mu_i^2 only
  // while mu_j^2 is.
  return (mu_i2 < limit2 ? alpha_i * mu_j2 : 0) + (mu_j2 < limit2 ? alpha_j * mu_i2 : 0);
}

}  // namespace

void Yakub_Ronchi_interactions::add_nonbonded_energy(Atom_cache_record& a) {
  // Neighbour exclusions must be set before the loop reads the records' scale, and
  // restore_exclusions after it undoes them before the next atom's call.
  exclude_neighbours(a);
  const Pair_cut_offs c = cut_offs();
  const Force_field& field = evaluated_field();
  const Van_der_Waals_pair* row = field.pair_table[a.type];
  const double qq = coulomb_factor() * a.charge;
  const double alpha_i = polarizability(a);
  const double mu_i2 = a.induction_quantity * a.induction_quantity;
  const double limit2 = field.I_values[1] * field.I_values[1];
  const double inverse_cut = 1 / c.electrostatic;
  double van_der_Waals = 0, electrostatic = 0, induction = 0;
  for (const Atom_cache_record* r = &a + 1; r < pair_end(); ++r) {
    double dx = a.position.x - r->position.x, dy = a.position.y - r->position.y, dz = a.position.z - r->position.z;
    c.nearest_image(dx, dy, dz);
    const double r2 = dx * dx + dy * dy + dz * dz;
    if (r2 > c.pair2) continue;
    // Coincident records that still interact make the energy infinite; records with scale 0 add
    // nothing.
    if (r2 == 0) {
      if (r->scale != 0) van_der_Waals += HUGE_VAL;
      continue;
    }
    const double d = std::sqrt(r2);
    const double inverse6 = 1 / (r2 * r2 * r2);
    const Van_der_Waals_pair& p = row[r->type];
    const double v = r->scale * inverse6 * (p.a * inverse6 - p.b);
    double e = 0;
    if (r2 < c.electrostatic2) {
      const double x = d * inverse_cut;
      // (1 + x(x^2 - 3)/2) equals 1 - 1.5x + 0.5x^3. For example, at x = 0.5 the factor is 0.3125,
      // and at x = 1 it is 0.
      e = r->scale * qq * r->charge * (1 + x * (x * x - 3) / 2) / d;
    }
    const double mu_j2 = r->induction_quantity * r->induction_quantity;
    const double ind = -r->scale * inverse6 * induction_weight(alpha_i, mu_i2, polarizability(*r), mu_j2, limit2);
    van_der_Waals += v;
    electrostatic += e;
    induction += ind;
    // Pairs across molecules also feed the intermolecular sums.
    if (a.molecule != r->molecule) {
      intermolecular_van_der_Waals_ += v;
      intermolecular_electrostatic_ += e;
      intermolecular_induction_ += ind;
    }
  }
  // The 1-4 pairs are handled outside the main loop, after it, while the exclusions are still in
  // place.
  visit_1_4_pairs(a, 1);
  restore_exclusions();
  van_der_Waals_ += van_der_Waals;
  electrostatic_ += electrostatic;
  induction_ += induction;
  energy_ += van_der_Waals + electrostatic + induction;
}

void Yakub_Ronchi_interactions::add_full_nonbonded_force(Atom_cache_record& a) {
  exclude_neighbours(a);
  const Pair_cut_offs c = cut_offs();
  const Force_field& field = evaluated_field();
  const Van_der_Waals_pair* row = field.pair_table[a.type];
  const double qq = coulomb_factor() * a.charge;
  const double alpha_i = polarizability(a);
  const double mu_i2 = a.induction_quantity * a.induction_quantity;
  const double limit2 = field.I_values[1] * field.I_values[1];
  const double inverse_cut3 = 1 / (c.electrostatic * c.electrostatic * c.electrostatic);
  // This turns pair_end() into a mutable pointer into records, so the partners' forces can be
  // written.
  Atom_cache_record* end = records().data() + (pair_end() - records().data());
  for (Atom_cache_record* r = &a + 1; r < end; ++r) {
    double dx = a.position.x - r->position.x, dy = a.position.y - r->position.y, dz = a.position.z - r->position.z;
    c.nearest_image(dx, dy, dz);
    const double r2 = dx * dx + dy * dy + dz * dz;
    // Coincident pairs get no force; the energy pass makes them infinite instead.
    if (r2 > c.pair2 || r2 == 0) continue;
    const double inverse2 = 1 / r2;
    const double inverse6 = inverse2 * inverse2 * inverse2;
    const double inverse8 = inverse2 * inverse6;
    const Van_der_Waals_pair& p = row[r->type];
    const double mu_j2 = r->induction_quantity * r->induction_quantity;
    // g is -dU/dr divided by r. For a/r^12 - b/r^6 that is 6(2a/r^6 - b)/r^8, and for -W/r^6 it is
    // -6W/r^8.
    double g = 6 * inverse8 * (2 * p.a * inverse6 - p.b) -
               6 * inverse8 * induction_weight(alpha_i, mu_i2, polarizability(*r), mu_j2, limit2);
    double follow = 0;
    if (r2 < c.electrostatic2) {
      // The damped Coulomb energy q(1/r - 1.5/R + 0.5 r^2/R^3) gives g = q(1/r^3 - 1/R^3), which
      // is zero at r = R.
      g += qq * r->charge * (inverse2 * std::sqrt(inverse2) - inverse_cut3);
      if (c.electrostatic_follows_box) follow = 1.5 * r->scale * qq * r->charge * (r2 * inverse_cut3 - 1 / c.electrostatic);
    }
    // Scale multiplies the whole pair after the Coulomb part is added; the box-following virial
    // term carries its own scale.
    g *= r->scale;
    // Equal and opposite forces go onto both records, in both the plain and the multiple-time-step
    // accumulators.
    a.force.add(g, dx, dy, dz);
    a.multiple_time_step_force.add(g, dx, dy, dz);
    r->force.add(-g, dx, dy, dz);
    r->multiple_time_step_force.add(-g, dx, dy, dz);
    // r·F for the pair is r2 * g, and each diagonal component takes its own axis and its share of
    // the follow term.
    virial_ += r2 * g + follow;
    virial_xx_ += dx * g * dx + follow * c.follow_share[0];
    virial_yy_ += dy * g * dy + follow * c.follow_share[1];
    virial_zz_ += dz * g * dz + follow * c.follow_share[2];
  }
  visit_1_4_pairs(a, 2);
  restore_exclusions();
}

}  // namespace QV
