// The bonded terms of Conventional_interactions: stretching, bending, proper and improper
// torsions and the flexible water model. Each energy operation adds to its component and the
// total; each force operation adds the negative gradient of the same energy to the records'
// force vectors and to one part.

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "ChemTools/Force_field.h"
#include "Energy/Bonded_geometry.h"
#include "Energy/Conventional_interactions.h"
#include "Energy/Water_model.h"
#include "Util/Numeric_tolerances.h"

#include <algorithm>
#include <cmath>

namespace QV {

using namespace bonded;

namespace {

const double pi = 3.14159265358979323846;
const int wildcard = 1;

// The Ad hoc defaults for parameters the force field lacks.
const double ad_hoc_bond_k = 300;
const double ad_hoc_bond_length_hydrogen = 1.0;
const double ad_hoc_bond_length = 1.5;
const double ad_hoc_angle_k = 30;
const double ad_hoc_angle = 2.1816615649929116;  // 125 degrees

bool is_hydrogen(const Atom_cache_record& r) { return r.atom->element().number() == 1; }

bool is_phase(double phase, double value) { return std::fabs(phase - value) < 1e-9; }

// The energy of one torsion term, divided by its divider. Phases 0 and 180 degrees with
// periodicity 1 to 3 keep their closed forms in the cosine x; every other term is
// V (1 + cos(n phi - phase)).
double torsion_term_energy(const Torsion_term& t, double x, double phi) {
  const double v = t.barrier;
  const bool zero = is_phase(t.phase, 0), half_turn = is_phase(t.phase, pi);
  double e;
  if ((zero || half_turn) && t.periodicity >= 1 && t.periodicity <= 3) {
    const double cos_n = t.periodicity == 1 ? x : (t.periodicity == 2 ? 2 * x * x - 1 : 4 * x * x * x - 3 * x);
    e = zero ? v * (1 + cos_n) : v * (1 - cos_n);
  } else {
    e = v * (1 + std::cos(t.periodicity * phi - t.phase));
  }
  return e / t.divider;
}


}  // namespace

// ---- bond stretching ----

namespace {

struct Stretch {
  double k, r0;
};

}  // namespace

static Stretch stretch_parameters(Force_field& field, const Bond_cache_record& b) {
  Stretch p{0, 0};
  field.bond_parameters(b.first->type, b.second->type, p.k, p.r0);
  if (!field.found && ad_hoc) {
    p.k = ad_hoc_bond_k;
    p.r0 = is_hydrogen(*b.first) || is_hydrogen(*b.second) ? ad_hoc_bond_length_hydrogen : ad_hoc_bond_length;
  }
  return p;
}

void Conventional_interactions::add_stretch_energy(Bond_cache_record& b) {
  if (b.first->type == water_oxygen_ || b.second->type == water_oxygen_) return;
  const Stretch p = stretch_parameters(*field_, b);
  const V d = minus(b.second->position, b.first->position);
  const double stretch = std::sqrt(dot(d, d)) - p.r0;
  const double e = p.k * stretch * stretch;
  bond_ += e;
  energy_ += e;
}

void Conventional_interactions::add_stretch_force(Bond_cache_record& b) {
  if (b.first->type == water_oxygen_ || b.second->type == water_oxygen_) return;
  const Stretch p = stretch_parameters(*field_, b);
  const V d = minus(b.second->position, b.first->position);
  const double r = std::sqrt(dot(d, d));
  // A bond of zero length has no direction to push along.
  if (r == 0) return;
  const double g = 2 * p.k * (r - p.r0) / r;
  add_force(*b.first, &Atom_cache_record::stretch_force, scaled(g, d));
  add_force(*b.second, &Atom_cache_record::stretch_force, scaled(-g, d));
  virial_ -= 2 * p.k * (r - p.r0) * r;
  virial_xx_ -= g * d.x * d.x;
  virial_yy_ -= g * d.y * d.y;
  virial_zz_ -= g * d.z * d.z;
}

// ---- angle bending ----

void Conventional_interactions::add_angle_energy(Atom_cache_record& a) { angle_term(a, Pass::energy); }

void Conventional_interactions::add_angle_force(Atom_cache_record& a, Force_field& /*field*/) {
  angle_term(a, Pass::forces);
}

void Conventional_interactions::angle_constants(const Atom_cache_record& first, const Atom_cache_record& vertex,
                                                const Atom_cache_record& third, double& k, double& theta0) {
  field_->angle_parameters(first.type, vertex.type, third.type, k, theta0);
  if (!field_->found && ad_hoc) {
    k = ad_hoc_angle_k;
    theta0 = ad_hoc_angle;
  }
}

void Conventional_interactions::angle_term(Atom_cache_record& a, Pass pass) {
  if (a.type == water_oxygen_) {
    add_water_term(a, pass == Pass::forces);
    return;
  }
  const std::int32_t* first = neighbours_begin(a.index);
  const std::int32_t* last = neighbours_end(a.index);
  double sum = 0;
  for (const std::int32_t* i = first; i != last; ++i) {
    Atom_cache_record& ri = record(*i);
    for (const std::int32_t* j = i + 1; j != last; ++j) {
      Atom_cache_record& rj = record(*j);
      double k = 0, theta0 = 0;
      angle_constants(ri, a, rj, k, theta0);
      if (pass == Pass::forces) {
        add_bend_forces(ri, a, rj, k, theta0, machine_epsilon);
        continue;
      }
      const V u = minus(ri.position, a.position), v = minus(rj.position, a.position);
      const double uu = dot(u, u), vv = dot(v, v);
      if (uu == 0 || vv == 0) continue;  // no angle at a zero-length bond
      const double theta = clamped_acos(dot(u, v) / std::sqrt(uu * vv));
      sum += k * (theta - theta0) * (theta - theta0);
    }
  }
  if (pass == Pass::energy) {
    angle_ += sum;
    energy_ += sum;
  }
}

// ---- improper torsions ----

// The three neighbours go to the row's places 1, 2 and 4 in the one way the row admits that is
// least by these keys, place by place: the atom's index where the row names a type, element then
// index where the row has a wildcard, hydrogen after every heavy element. So the term does not
// depend on the order of the bonds, and the ties a wildcard leaves are broken as the building
// blocks list them (an NH2 group's improper is C-H-N-H, heavy atom first).
bool Conventional_interactions::improper_atoms(Atom_cache_record& a, Atom_cache_record* four[4], int& periodicity,
                                               double& barrier) {
  if (neighbour_count(a.index) != 3) return false;
  const std::int32_t* n = neighbours_begin(a.index);
  Atom_cache_record* outer[3] = {&record(n[0]), &record(n[1]), &record(n[2])};
  int p1 = 0, p2 = 0, p4 = 0;
  const Improper_record* row = field_->improper_parameters(outer[0]->type, outer[1]->type, a.type, outer[2]->type, p1, p2, p4);
  if (!row) return false;
  static const int places[3] = {0, 1, 3};
  auto matches = [](int atom_type, int row_type) {
    return atom_type == row_type || atom_type == wildcard || row_type == wildcard;
  };
  auto key = [&](const Atom_cache_record& r, int place) {
    const int number = r.atom->element().number();
    const long long element = row->types[place] != wildcard ? 0 : number == 1 ? Element::count : number;
    return element * (1LL << 32) + r.index;
  };
  int order[3] = {0, 1, 2};
  bool found = false;
  Atom_cache_record* best[3] = {nullptr, nullptr, nullptr};
  do {
    bool admitted = true;
    for (int k = 0; k < 3 && admitted; ++k) admitted = matches(outer[order[k]]->type, row->types[places[k]]);
    if (!admitted) continue;
    bool less = !found;
    for (int k = 0; k < 3 && !less; ++k) {
      const long long mine = key(*outer[order[k]], places[k]), theirs = key(*best[k], places[k]);
      if (mine != theirs) {
        less = mine < theirs;
        break;
      }
    }
    if (less) {
      for (int k = 0; k < 3; ++k) best[k] = outer[order[k]];
      found = true;
    }
  } while (std::next_permutation(order, order + 3));
  if (!found) return false;
  four[0] = best[0];
  four[1] = best[1];
  four[2] = &a;
  four[3] = best[2];
  periodicity = row->periodicity;
  barrier = row->barrier;
  return true;
}

void Conventional_interactions::improper_term(Atom_cache_record& a, Pass pass) {
  Atom_cache_record* four[4];
  int n = 0;
  double v = 0;
  if (!improper_atoms(a, four, n, v)) return;
  const Dihedral dihedral(four[0]->position, four[1]->position, four[2]->position, four[3]->position);
  const double phi = dihedral.angle();
  if (pass == Pass::energy) {
    const double e = v * (1 + std::cos(n * phi - pi));
    improper_ += e;
    energy_ += e;
  } else {
    dihedral.add_forces(-n * v * std::sin(n * phi - pi), four, &Atom_cache_record::improper_force);
  }
}

void Conventional_interactions::add_improper_energy(Atom_cache_record& a) { improper_term(a, Pass::energy); }

void Conventional_interactions::add_improper_force(Atom_cache_record& a) { improper_term(a, Pass::forces); }

// ---- proper torsions ----

void Conventional_interactions::torsion_term(Bond_cache_record& bond, Pass pass) {
  Atom_cache_record& b = *bond.first;
  Atom_cache_record& c = *bond.second;
  const double tau = sqrt_machine_epsilon;
  double sum = 0;
  for (const std::int32_t* ia = neighbours_begin(b.index); ia != neighbours_end(b.index); ++ia) {
    if (*ia == c.index) continue;
    Atom_cache_record& a = record(*ia);
    for (const std::int32_t* id = neighbours_begin(c.index); id != neighbours_end(c.index); ++id) {
      if (*id == b.index) continue;
      Atom_cache_record& d = record(*id);
      const Torsion_terms* terms = field_->torsion_terms(a.type, b.type, c.type, d.type);
      if (!terms) continue;
      const Dihedral dihedral(a.position, b.position, c.position, d.position);
      const double phi = dihedral.angle();
      const double x = dihedral.damped_cosine(tau);
      double dE_dphi = 0;
      for (const Torsion_term& t : *terms) {
        if (t.barrier < tau) continue;  // zero and negative barriers do not count
        if (pass == Pass::energy)
          sum += torsion_term_energy(t, x, phi);
        else
          dE_dphi -= t.periodicity * t.barrier * std::sin(t.periodicity * phi - t.phase) / t.divider;
      }
      if (pass == Pass::forces && dE_dphi != 0) {
        Atom_cache_record* four[4] = {&a, &b, &c, &d};
        dihedral.add_forces(dE_dphi, four, &Atom_cache_record::torsion_force);
      }
    }
  }
  if (pass == Pass::energy) {
    torsion_ += sum;
    energy_ += sum;
  }
}

void Conventional_interactions::add_torsion_energy(Bond_cache_record& b) { torsion_term(b, Pass::energy); }

void Conventional_interactions::add_torsion_force(Bond_cache_record& b) { torsion_term(b, Pass::forces); }

// ---- water ----

void Conventional_interactions::add_water_term(Atom_cache_record& o, bool forces) {
  if (neighbour_count(o.index) < 2) return;
  const std::int32_t* n = neighbours_begin(o.index);
  Atom_cache_record& h1 = record(n[0]);
  Atom_cache_record& h2 = record(n[1]);
  static const Water_model model;
  const V d1 = minus(h1.position, o.position), d2 = minus(h2.position, o.position);
  const V h = minus(h2.position, h1.position);
  const double r1 = std::sqrt(dot(d1, d1)), r2 = std::sqrt(dot(d2, d2)), r_hh = std::sqrt(dot(h, h));
  const double s1 = r1 - Water_model::r_oh, s2 = r2 - Water_model::r_oh, g = r_hh - Water_model::r_hh;
  if (!forces) {
    const double e = model.stretch(r1) + model.stretch(r2) + Water_model::k_oh_hh * g * (s1 + s2) +
                     Water_model::k_oh_oh * s1 * s2 + Water_model::k_hh * g * g;
    water_ += e;
    energy_ += e;
    return;
  }
  // A distance of zero has no direction: its part of the force is left out.
  const double p1 = -(model.stretch_derivative(r1) + Water_model::k_oh_hh * g + Water_model::k_oh_oh * s2);
  const double p2 = -(model.stretch_derivative(r2) + Water_model::k_oh_hh * g + Water_model::k_oh_oh * s1);
  const double p_hh = -(2 * Water_model::k_hh * g + Water_model::k_oh_hh * (s1 + s2));
  const double f1 = r1 > 0 ? p1 / r1 : 0, f2 = r2 > 0 ? p2 / r2 : 0, f_hh = r_hh > 0 ? p_hh / r_hh : 0;
  add_force(o, &Atom_cache_record::stretch_force, {-(f1 * d1.x + f2 * d2.x), -(f1 * d1.y + f2 * d2.y), -(f1 * d1.z + f2 * d2.z)});
  add_force(h1, &Atom_cache_record::stretch_force, {f1 * d1.x - f_hh * h.x, f1 * d1.y - f_hh * h.y, f1 * d1.z - f_hh * h.z});
  add_force(h2, &Atom_cache_record::stretch_force, {f2 * d2.x + f_hh * h.x, f2 * d2.y + f_hh * h.y, f2 * d2.z + f_hh * h.z});
  virial_ += f1 * r1 * r1 + f2 * r2 * r2 + f_hh * r_hh * r_hh;
}

}  // namespace QV
