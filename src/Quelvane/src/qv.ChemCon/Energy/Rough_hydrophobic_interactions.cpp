/*
 * Evaluates a rough nonbonded model with three terms: Lennard-Jones, Coulomb damped by a cubic
 * switch S, and a charge-derived hydrophobic term damped by S over its own cut-off. Each atom's
 * record pairs with the records after it, up to pair_end. Every pass is bracketed by
 * exclude_neighbours before and visit_1_4_pairs then restore_exclusions after, each pair is
 * weighted by the partner's scale, and energies go into per-term and total sums.
 */
#include "Energy/Rough_hydrophobic_interactions.h"

#include "ChemTools/Force_field.h"
#include "Energy/Pair_terms.h"

#include <cmath>

namespace QV {

namespace {

// The force field's four numbers: electrostatic cut-off, threshold, hydrophobic cut-off, strength.
struct Rough_parameters {
  double electrostatic_cut_off, threshold, hydrophobic_cut_off, strength;

  explicit Rough_parameters(const Force_field& f)
      : electrostatic_cut_off(f.rough_hydrophobic[0]),
        threshold(f.rough_hydrophobic[1]),
        hydrophobic_cut_off(f.rough_hydrophobic[2]),
        strength(f.rough_hydrophobic[3]) {}

  // q^4 / (q^4 + 0.5) is 0 at q = 0, is the same for q and -q, and tends to 1. For example, q = 1
  // gives about 0.667, so the result is strength * (0.667 - threshold).
  double hydrophobicity(double q) const {
    const double q4 = q * q * q * q;
    return strength * (q4 / (q4 + 0.5) - threshold);
  }
};

// 1 - 1.5 r/R + 0.5 (r/R)^3 inside the cut-off R, 0 at and beyond it.
double switched(double r, double cut_off) {
  // The negated test also gives 0 for a NaN distance.
  if (!(r < cut_off)) return 0;
  const double x = r / cut_off;
  // S(0) = 1 and S(R) = 0. For example, r = R/2 gives 1 - 0.75 + 0.0625 = 0.3125.
  return 1 - 1.5 * x + 0.5 * x * x * x;
}

// g with F_i = g (r_i - r_j) for c S(r) / r: c (1/r^3 - 1/R^3) inside the cut-off.
double switched_force(double c, double r, double cut_off) {
  if (!(r < cut_off)) return 0;
  // c S(r) / r = c (1/r - 1.5/R + 0.5 r^2/R^3). Minus its derivative over r gives c (1/r^3 -
  // 1/R^3), which falls to 0 at r = R.
  return c * (1 / (r * r * r) - 1 / (cut_off * cut_off * cut_off));
}

}  // namespace

void Rough_hydrophobic_interactions::add_nonbonded_energy(Atom_cache_record& a) {
  exclude_neighbours(a);
  const Rough_parameters p(evaluated_field());
  const Van_der_Waals_pair* row = evaluated_field().pair_table[a.type];
  // Multiplied by each partner's charge, this gives the pair's Coulomb numerator.
  const double qq = coulomb_factor() * a.charge;
  // Computed once per atom; a pair's hydrophobic coefficient is h_i + h_j.
  const double h = p.hydrophobicity(a.charge);
  double van_der_Waals = 0, electrostatic = 0, hydrophobic = 0;
  // Starting past a means each unordered pair is visited once across all the atoms' calls.
  for (const Atom_cache_record* r = &a + 1; r < pair_end(); ++r) {
    const double dx = a.position.x - r->position.x, dy = a.position.y - r->position.y,
                 dz = a.position.z - r->position.z;
    const double r2 = dx * dx + dy * dy + dz * dz;
    // A coincident pair adds infinite Van der Waals energy unless its scale is 0. Its other terms
    // are skipped to avoid dividing by zero.
    if (r2 == 0) {
      if (r->scale != 0) van_der_Waals += HUGE_VAL;
      continue;
    }
    const double d = std::sqrt(r2);
    // Van der Waals is neither switched nor cut, so it reaches every record up to pair_end.
    van_der_Waals += r->scale * lennard_jones_energy(row[r->type], r2);
    electrostatic += r->scale * qq * r->charge / d * switched(d, p.electrostatic_cut_off);
    hydrophobic += r->scale * (h + p.hydrophobicity(r->charge)) * switched(d, p.hydrophobic_cut_off) / d;
  }
  visit_1_4_pairs(a, 1);
  restore_exclusions();
  van_der_Waals_ += van_der_Waals;
  electrostatic_ += electrostatic;
  hydrophobic_ += hydrophobic;
  energy_ += van_der_Waals + electrostatic + hydrophobic;
}

void Rough_hydrophobic_interactions::add_full_nonbonded_force(Atom_cache_record& a) {
  exclude_neighbours(a);
  const Rough_parameters p(evaluated_field());
  const Van_der_Waals_pair* row = evaluated_field().pair_table[a.type];
  const double qq = coulomb_factor() * a.charge;
  const double h = p.hydrophobicity(a.charge);
  // Rebuilds end as a writable pointer from the records' base and pair_end's offset, so the
  // partners' forces can be written.
  Atom_cache_record* end = records().data() + (pair_end() - records().data());
  for (Atom_cache_record* r = &a + 1; r < end; ++r) {
    const double dx = a.position.x - r->position.x, dy = a.position.y - r->position.y,
                 dz = a.position.z - r->position.z;
    const double r2 = dx * dx + dy * dy + dz * dz;
    // Here a coincident pair simply adds no force.
    if (r2 == 0) continue;
    const double d = std::sqrt(r2);
    const double g = r->scale * (lennard_jones_force(row[r->type], r2) +
                                 switched_force(qq * r->charge, d, p.electrostatic_cut_off) +
                                 switched_force(h + p.hydrophobicity(r->charge), d, p.hydrophobic_cut_off));
    // Equal and opposite forces along (dx, dy, dz) = r_a - r_r. A positive g pushes the pair
    // apart.
    a.force.add(g, dx, dy, dz);
    r->force.add(-g, dx, dy, dz);
  }
  visit_1_4_pairs(a, 2);
  restore_exclusions();
}

}  // namespace QV
