"""Ethane evaluated twice with the AMBER functional forms: once from GROMACS's own
amber94.ff numbers in kJ/mol and nm (E = kb/2 (r - b0)^2, kth/2 (th - th0)^2,
kd (1 + cos(n phi - phi_s)), 4 eps ((s/r)^12 - (s/r)^6) with sigma by the arithmetic
mean, 1-4 pairs times fudgeLJ), and once from the shipped kcal/mol and Angstrom tables
read as the program reads them. The sums must agree: a missing half, a kJ/kcal or
nm/Angstrom slip would not."""

import math
import os
import unittest

import support
from ff_reader import Force_field, angle, dihedral, norm, sub, torsion_energy

KJ = 4.184

# The ethane of the program's AMBER energy check (Angstrom).
ATOMS = [
    ("CT", (-0.7810696, -0.6815369, -0.02689989)),
    ("CT", (-0.7810696, 0.8584631, -0.02689989)),
    ("HC", (0.006169164, -1.044866, -0.6874654)),
    ("HC", (-0.602613, -1.044866, 0.98515)),
    ("HC", (-1.746755, -1.044874, -0.3783805)),
    ("HC", (-1.808733, 1.221792, -0.02689989)),
    ("HC", (-0.2672464, 1.221792, 0.8630875)),
    ("HC", (-0.2672352, 1.2218, -0.9168776)),
]
BONDS = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 5), (1, 6), (1, 7)]


def neighbours():
    nb = {i: [] for i in range(len(ATOMS))}
    for a, b in BONDS:
        nb[a].append(b)
        nb[b].append(a)
    return nb


def angles():
    nb = neighbours()
    return [(nb[c][i], c, nb[c][j]) for c in nb for i in range(len(nb[c])) for j in range(i + 1, len(nb[c]))]


def torsions():
    nb = neighbours()
    return [(a, b, c, d) for b, c in BONDS for a in nb[b] if a != c for d in nb[c] if d != b]


def pairs_14():
    """Pairs three bonds apart (no pair of ethane is further apart)."""
    return sorted({tuple(sorted((a, d))) for a, _, _, d in torsions()})


def pos(i):
    return ATOMS[i][1]


def typ(i):
    return ATOMS[i][0]


class Gromacs_amber94:
    """Just enough of amber94.ff, read independently of the converter."""

    def __init__(self):
        folder = os.path.join(support.GROMACS_TOP, "amber94.ff")
        self.bonds, self.angles, self.dihedrals, self.atoms = {}, {}, [], {}
        section = None
        with open(os.path.join(folder, "ffbonded.itp"), encoding="latin-1") as f:
            for line in f:
                w = line.split(";")[0].split()
                if not w or w[0].startswith("#"):
                    continue
                if w[0] == "[":
                    section = w[1]
                elif section == "bondtypes":
                    self.bonds.setdefault(frozenset(w[:2]), (float(w[3]), float(w[4])))
                elif section == "angletypes":
                    self.angles.setdefault((w[0], w[1], w[2]), (float(w[4]), float(w[5])))
                    self.angles.setdefault((w[2], w[1], w[0]), (float(w[4]), float(w[5])))
                elif section == "dihedraltypes" and w[4] == "9":
                    self.dihedrals.append((w[:4], float(w[5]), float(w[6]), int(w[7])))
        with open(os.path.join(folder, "ffnonbonded.itp"), encoding="latin-1") as f:
            for line in f:
                w = line.split(";")[0].split()
                if len(w) == 7 and w[4] == "A":
                    self.atoms[w[0]] = (float(w[5]), float(w[6]))
        with open(os.path.join(folder, "forcefield.itp"), encoding="latin-1") as f:
            defaults = [line.split() for line in f if line.strip() and line.split()[0] in "12345"]
        self.fudge_lj = float(defaults[0][3])

    def dihedral_terms(self, types):
        """Function 9 terms: the specific rows, else the X-wildcard rows."""
        def rows(match):
            return [(phase, k, n) for names, phase, k, n in self.dihedrals
                    if match(names, types) or match(names, list(reversed(types)))]
        exact = rows(lambda a, b: a == b)
        return exact or rows(lambda a, b: a[0] == "X" and a[3] == "X" and a[1:3] == b[1:3])


def gromacs_sums():
    """kcal/mol from kJ/mol sums over ethane's terms in GROMACS's units."""
    g = Gromacs_amber94()
    e_bond = sum(0.5 * kb * (norm(sub(pos(a), pos(b))) / 10 - b0) ** 2
                 for a, b in BONDS for b0, kb in [g.bonds[frozenset((typ(a), typ(b)))]])
    e_angle = sum(0.5 * k * (angle(pos(a), pos(c), pos(b)) - math.radians(th0)) ** 2
                  for a, c, b in angles() for th0, k in [g.angles[(typ(a), typ(c), typ(b))]])
    e_torsion = 0.0
    for a, b, c, d in torsions():
        phi = dihedral(pos(a), pos(b), pos(c), pos(d))
        for phase, k, n in g.dihedral_terms([typ(a), typ(b), typ(c), typ(d)]):
            e_torsion += k * (1 + math.cos(n * phi - math.radians(phase)))
    e_pair = 0.0
    for a, d in pairs_14():
        (s1, e1), (s2, e2) = g.atoms[typ(a)], g.atoms[typ(d)]
        s, e, r = (s1 + s2) / 2, math.sqrt(e1 * e2), norm(sub(pos(a), pos(d))) / 10
        e_pair += g.fudge_lj * 4 * e * ((s / r) ** 12 - (s / r) ** 6)
    return [x / KJ for x in (e_bond, e_angle, e_torsion, e_pair)]


def table_sums(folder, name="AMBER94"):
    """kcal/mol sums with the program's forms from the shipped tables."""
    ff = Force_field(folder, name)
    e_bond = sum(k * (norm(sub(pos(a), pos(b))) - r0) ** 2
                 for a, b in BONDS for k, r0 in [ff.bonds[(typ(a), typ(b))]])
    e_angle = sum(k * (angle(pos(a), pos(c), pos(b)) - th0) ** 2
                  for a, c, b in angles() for k, th0 in [ff.angles[(typ(a), typ(c), typ(b))]])
    e_torsion = sum(torsion_energy(ff.torsion_terms(typ(a), typ(b), typ(c), typ(d)),
                                   dihedral(pos(a), pos(b), pos(c), pos(d)))
                    for a, b, c, d in torsions())
    scale = ff.settings["14_Van_der_Waals"][0]
    e_pair = 0.0
    for a, d in pairs_14():
        A, B = ff.pair(typ(a), typ(d))
        r = norm(sub(pos(a), pos(d)))
        e_pair += scale * (A / r ** 12 - B / r ** 6)
    return [e_bond, e_angle, e_torsion, e_pair]


class Ethane_test(unittest.TestCase):
    def test_term_counts(self):
        self.assertEqual((len(BONDS), len(angles()), len(torsions()), len(pairs_14())), (7, 12, 9, 9))

    def test_tables_give_the_gromacs_energies(self):
        expected = gromacs_sums()
        got = table_sums(support.COMMITTED)
        for label, e, g in zip(("bond", "angle", "torsion", "pair"), expected, got):
            with self.subTest(term=label):
                # GROMACS prints its numbers rounded; the tables recover the kcal/mol
                # values it rounded, so the sums agree to a few parts in 10^5.
                self.assertAlmostEqual(g, e, delta=3e-5 * max(1.0, abs(e)))
                self.assertNotEqual(e, 0.0)

    def test_sums_the_program_check_expects(self):
        bond, angle_, torsion, pair = table_sums(support.COMMITTED)
        # The program's AMBER energy self-test expects these for the same ethane.
        self.assertAlmostEqual(bond, 0.06076, delta=1e-5)
        self.assertAlmostEqual(angle_, 0.000128842, delta=1e-7)
        self.assertAlmostEqual(torsion, 2.10002, delta=1e-5)
        self.assertAlmostEqual(pair, 0.266372, delta=1e-5)
        self.assertAlmostEqual(bond + angle_ + torsion + pair, 2.427278, delta=1e-5)


if __name__ == "__main__":
    unittest.main()
