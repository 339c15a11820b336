/*
 * Builds one term object per AMBER bond, angle, torsion and Van der Waals pair of an atom group,
 * then sums them. Bonds are walked first, giving each its stretch and the torsions about it, then
 * the atoms, giving the angles centred on each and its pairs with later atoms. Every parameter
 * lookup is keyed by type index, which type_of checks first.
 */
#include "Energy/AMBER_energy.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Atom_group.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_group.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "Energy/AMBER_Van_der_Waals_energy.h"
#include "Energy/AMBER_angle_energy.h"
#include "Energy/AMBER_bond_energy.h"
#include "Energy/AMBER_torsion_energy.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

#include <algorithm>
#include <vector>

namespace QV {

namespace {

// The atom's type index, which keys the force field's square tables directly.
int type_of(const Atom& atom) {
  const int t = atom.kit().mot_type_index();
  // The force field's square tables have side max_count, so an index outside [0, max_count) would
  // read outside them.
  if (t < 0 || t >= Micro_object_type::max_count)
    QV_FLAW(Text("Atom type index ") + Text(t) + " is outside the force-field tables");
  return t;
}

template <class Term>
double add_values(const Array_of_own<Term>& terms, double sum) {
  for (int i = 0; i < terms.size(); ++i) sum += terms.at(i).value();
  return sum;
}

// Tests membership in a neighbour list sorted by address, so each test is logarithmic.
bool holds(const std::vector<const Atom*>& sorted, const Atom* a) {
  return std::binary_search(sorted.begin(), sorted.end(), a);
}

}  // namespace

AMBER_energy::AMBER_energy(const Atom_group& atoms, const Bond_group& bonds, Force_field& force_field)
    : force_field_(force_field) {
  for (int i = 0; i < bonds.bond_count(); ++i) add_bond_terms(bonds.bond(i));
  for (int i = 0; i < atoms.atom_count(); ++i) add_atom_terms(atoms, i);
}

AMBER_energy::~AMBER_energy() = default;

void AMBER_energy::add_bond_terms(const Bond& bond) {
  const Atom& p = bond.atom(0);
  const Atom& q = bond.atom(1);
  const int tp = type_of(p), tq = type_of(q);
  double k = 0, r0 = 0;
  force_field_.bond_parameters(tp, tq, k, r0);
  bond_terms_.append(new AMBER_bond_energy(p, q, k, r0));
  // a ranges over p's neighbours other than q, and d over q's neighbours other than p; with two
  // such neighbours on p and three on q, this bond gets 6 torsions.
  for (int i = 0; i < p.bound_count(); ++i) {
    const Atom& a = p.bound(i);
    if (&a == &q) continue;
    for (int j = 0; j < q.bound_count(); ++j) {
      const Atom& d = q.bound(j);
      if (&d == &p) continue;
      const Torsion_terms* terms = force_field_.torsion_terms(type_of(a), tp, tq, type_of(d));
      torsion_terms_.append(new AMBER_torsion_energy(a, p, q, d, terms));
    }
  }
}

void AMBER_energy::add_atom_terms(const Atom_group& atoms, int i) {
  const Atom& c = atoms.atom(i);
  const int tc = type_of(c);
  const int n = c.bound_count();
  // Each unordered pair of neighbours makes one angle at c, so n neighbours give n (n - 1) / 2
  // angles; 4 neighbours give 6.
  for (int x = 0; x < n; ++x) {
    for (int y = x + 1; y < n; ++y) {
      const Atom& a = c.bound(x);
      const Atom& b = c.bound(y);
      double k = 0, theta0 = 0;
      force_field_.angle_parameters(type_of(a), tc, type_of(b), k, theta0);
      angle_terms_.append(new AMBER_angle_energy(a, c, b, k, theta0));
    }
  }

  // Atoms one, two and three bonds away; the first two have no pair term, the third a scaled one.
  std::vector<const Atom*> s2, s3, s4;
  // The paths c-m2-m3-m4 only exclude stepping straight back, so in rings an atom can appear in
  // several lists or more than once. Because the s2 and s3 tests run before the s4 test, the
  // nearer distance wins.
  for (int x = 0; x < n; ++x) {
    const Atom& m2 = c.bound(x);
    s2.push_back(&m2);
    for (int y = 0; y < m2.bound_count(); ++y) {
      const Atom& m3 = m2.bound(y);
      if (&m3 == &c) continue;
      s3.push_back(&m3);
      for (int z = 0; z < m3.bound_count(); ++z) {
        const Atom& m4 = m3.bound(z);
        if (&m4 != &m2) s4.push_back(&m4);
      }
    }
  }
  for (std::vector<const Atom*>* s : {&s2, &s3, &s4}) std::sort(s->begin(), s->end());

  // This is the row of c's type; each later atom's type picks the cell holding the pair's A and B.
  const Van_der_Waals_pair* row = force_field_.pair_table[tc];
  // Starting at i + 1 makes each pair exactly once over the whole constructor.
  for (int j = i + 1; j < atoms.atom_count(); ++j) {
    const Atom& e = atoms.atom(j);
    const Van_der_Waals_pair& p = row[type_of(e)];
    if (holds(s2, &e) || holds(s3, &e)) continue;
    if (holds(s4, &e))
      scaled_van_der_Waals_terms_.append(
          new AMBER_Van_der_Waals_scaled_energy(c, e, p.a, p.b, force_field_.scale_14_van_der_Waals));
    else
      van_der_Waals_terms_.append(new AMBER_Van_der_Waals_energy(c, e, p.a, p.b));
  }
}

double AMBER_energy::bond_sum() const { return add_values(bond_terms_, 0); }
double AMBER_energy::angle_sum() const { return add_values(angle_terms_, 0); }
double AMBER_energy::torsion_sum() const { return add_values(torsion_terms_, 0); }
double AMBER_energy::pair_sum() const {
  return add_values(scaled_van_der_Waals_terms_, add_values(van_der_Waals_terms_, 0));
}

double AMBER_energy::energy() const { return bond_sum() + (angle_sum() + (torsion_sum() + pair_sum())); }

}  // namespace QV
