"""Single rows converted by hand from the GROMACS values and compared with the rows the
converter wrote. GROMACS: kJ/mol, nm, E = kb/2 (r - b0)^2 and E = kth/2 (th - th0)^2;
the program: kcal/mol, Angstrom, E = k (r - r0)^2 and E = k (th - th0)^2."""

import math
import os
import unittest

import support
from ff_reader import data_lines

KJ = 4.184


def gromacs_line(path, *words):
    """The words of the first line of a GROMACS file that starts with `words`."""
    with open(os.path.join(support.GROMACS_TOP, path), encoding="latin-1") as f:
        for line in f:
            w = line.split(";")[0].split()
            if w[:len(words)] == list(words):
                return w
    raise AssertionError("no line %s in %s" % (words, path))


def rows(table, *types):
    """Rows of a generated table whose first fields are `types`, in either order."""
    out = []
    for line in data_lines(os.path.join(support.generated(), table)):
        f = line.split("\t")
        n = len(types)
        if f[:n] == list(types) or f[:n] == list(reversed(types)):
            out.append(f)
    return out


class Amber_conversion_test(unittest.TestCase):
    def test_bond_CT_HC(self):
        # amber94.ff: CT HC 1 0.10900 284512.0
        self.assertEqual(gromacs_line("amber94.ff/ffbonded.itp", "CT", "HC")[2:5], ["1", "0.10900", "284512.0"])
        k = 284512.0 / 2 / KJ / 100       # 1/2 of GROMACS's form, kJ -> kcal, nm^-2 -> A^-2: 340
        r0 = 0.10900 * 10                 # 1.09 A
        [row] = rows("AMBER94_1_bond.xls", "CT", "HC")
        self.assertAlmostEqual(float(row[2]), k, places=9)
        self.assertAlmostEqual(float(row[3]), r0, places=12)
        self.assertEqual(row[2:4], ["340", "1.09"])

    def test_angle_CT_CT_HC(self):
        # amber94.ff: CT CT HC 1 109.500 418.400
        self.assertEqual(gromacs_line("amber94.ff/ffbonded.itp", "CT", "CT", "HC")[3:6], ["1", "109.500", "418.400"])
        k = 418.400 / 2 / KJ              # 50 kcal/(mol rad^2)
        [row] = rows("AMBER94_2_angle.xls", "CT", "CT", "HC")
        self.assertAlmostEqual(float(row[3]), k, places=9)
        self.assertEqual(float(row[4]), 109.5)

    def test_torsion_X_C_N_X(self):
        # amber94.ff: X C N X 9 180.0 10.46000 2 (E = k (1 + cos(2 phi - 180)))
        self.assertEqual(gromacs_line("amber94.ff/ffbonded.itp", "X", "C", "N", "X")[4:8],
                         ["9", "180.0", "10.46000", "2"])
        barrier = 10.46 / KJ              # 2.5 kcal/mol, divider 1
        [row] = rows("AMBER94_3_torsional.xls", "**", "C", "N", "**")
        self.assertEqual(int(row[4]), 1)
        self.assertAlmostEqual(float(row[5]), barrier, places=9)
        self.assertEqual((float(row[6]), int(row[7])), (180.0, 2))

    def test_shared_torsion_X_CT_CT_X_keeps_its_divider(self):
        # amber94.ff: X CT CT X 9 0.0 0.65084 3; 0.65084 / 4.184 = 0.1555545, printed to
        # 5 decimals of kJ/mol, i.e. +-0.000005 / 4.184 = 1.2e-6 kcal/mol: 1.4 / 9 =
        # 0.1555556 lies within, and the row is written as barrier 1.4, divider 9.
        self.assertEqual(gromacs_line("amber94.ff/ffbonded.itp", "X", "CT", "CT", "X")[4:8],
                         ["9", "0.0", "0.65084", "3"])
        [row] = rows("AMBER94_3_torsional.xls", "**", "CT", "CT", "**")
        divider, barrier = int(row[4]), float(row[5])
        self.assertEqual((divider, barrier, float(row[6]), int(row[7])), (9, 1.4, 0.0, 3))
        self.assertLessEqual(abs(barrier / divider - 0.65084 / KJ), 0.000005 / KJ)

    def test_van_der_waals_CT(self):
        # amber94.ff: CT sigma 3.39967e-01 nm, epsilon 4.57730e-01 kJ/mol;
        # R* = 2^(1/6) sigma / 2 = 0.1908000 nm = 1.908 A, epsilon = 0.1094 kcal/mol
        w = gromacs_line("amber94.ff/ffnonbonded.itp", "CT")
        self.assertEqual(w[5:7], ["3.39967e-01", "4.57730e-01"])
        [row] = rows("AMBER94_5_Van_der_Waals.xls", "CT")
        self.assertAlmostEqual(float(row[1]), 2 ** (1 / 6) * 0.339967 / 2 * 10, places=5)
        self.assertAlmostEqual(float(row[2]), 0.457730 / KJ, places=6)
        self.assertEqual(row[1:3], ["1.908", "0.1094"])


class Ryckaert_Bellemans_conversion_test(unittest.TestCase):
    """OPLS rows: V(psi) = sum C_n cos^n(psi), psi = phi - 180, so cos(psi) = -cos(phi).
    With cos^2 = (1 + cos 2x)/2 and cos^3 = (3 cos x + cos 3x)/4 the cosine terms are
    b1 = -C1 - 3/4 C3, b2 = C2/2 + C4/2, b3 = -C3/4; a row is |b_k| (1 + cos(k phi -
    gamma)) with gamma 0 for b_k > 0 and 180 for b_k < 0."""

    def test_HC_CT_CT_HC(self):
        # oplsaa.ff: HC CT CT HC 3 0.62760 1.88280 0.00000 -2.51040 0 0
        self.assertEqual(gromacs_line("oplsaa.ff/ffbonded.itp", "HC", "CT", "CT", "HC")[4:11],
                         ["3", "0.62760", "1.88280", "0.00000", "-2.51040", "0.00000", "0.00000"])
        b1 = -1.88280 - 0.75 * -2.51040   # 0
        b3 = 2.51040 / 4                  # 0.6276 kJ/mol = 0.15 kcal/mol, phase 0
        self.assertAlmostEqual(b1, 0.0, places=12)
        [row] = rows("OPLS_3_torsional.xls", "HC", "CT", "CT", "HC")
        self.assertEqual(int(row[4]), 1)
        self.assertAlmostEqual(float(row[5]), b3 / KJ, places=9)
        self.assertEqual((float(row[6]), int(row[7])), (0.0, 3))

    def test_negative_term_is_turned_by_180_degrees(self):
        # oplsaa.ff: H N C O 3 20.50160 0.00000 -20.50160 0 0 0 (the amide barrier):
        # b2 = -20.5016 / 2 = -10.2508 kJ/mol -> 2.45 kcal/mol with phase 180, n 2.
        self.assertEqual(gromacs_line("oplsaa.ff/ffbonded.itp", "H", "N", "C", "O")[4:11],
                         ["3", "20.50160", "0.00000", "-20.50160", "0.00000", "0.00000", "0.00000"])
        [row] = rows("OPLS_3_torsional.xls", "H", "N", "C", "O")
        self.assertAlmostEqual(float(row[5]), 20.5016 / 2 / KJ, places=9)
        self.assertEqual((float(row[6]), int(row[7])), (180.0, 2))

    def test_a_residue_dihedral_replaces_the_class_row(self):
        # oplsaa.ff aminoacids.rtp, ASP: N CA CB CG dih_ASP_chi1_N_C_C_C, defined as
        # -6.01868 7.57513 -4.00827 2.45182 0 0 (ffbonded.itp's class row C_3-CT-CT_2-N
        # differs). b1 = -C1 - 3/4 C3 = -9.413995 kJ/mol -> 2.25 kcal/mol, phase 180;
        # b2 = C2/2 = -2.004135 -> 0.479, phase 180; b3 = -C3/4 = -0.612955 -> 0.1465,
        # phase 180. ASP's N, CA, CB and CG have the types N, CT_2, CT and C_3.
        self.assertEqual(gromacs_line("oplsaa.ff/ffbonded.itp", "#define", "dih_ASP_chi1_N_C_C_C")[2:8],
                         ["-6.01868", "7.57513", "-4.00827", "2.45182", "0.00000", "0.00000"])
        terms = sorted((int(r[7]), float(r[5]), float(r[6]), r[8]) for r in rows("OPLS_3_torsional.xls", "N", "CT_2", "CT", "C_3"))
        self.assertEqual(terms, [(1, 2.25, 180.0, "oplsaa.ff dih_ASP_chi1_N_C_C_C"),
                                 (2, 0.479, 180.0, "oplsaa.ff dih_ASP_chi1_N_C_C_C"),
                                 (3, 0.1465, 180.0, "oplsaa.ff dih_ASP_chi1_N_C_C_C")])
        self.assertAlmostEqual(2.25, (7.57513 + 0.75 * 2.45182) / KJ, delta=3e-6)

    def test_fourier_rows_follow_the_ryckaert_bellemans_energy(self):
        # Rows with negative cosine terms; the Fourier rows must give the energy of the
        # GROMACS row up to a constant at every angle.
        cases = [
            # oplsaa.ff: C N CT_2 CT 3 15.70255 31.75656 -3.66936 -43.78975 0 0 (phi)
            (("C", "N", "CT_2", "CT"), ("C", "N", "CT_2", "CT")),
            # oplsaa.ff: C N CT HC 3 -0.29079 -0.87237 0 1.16315 0 0
            (("C", "N", "CT", "HC"), ("C", "N", "CT", "HC")),
        ]
        for source_types, table_types in cases:
            with self.subTest(types=source_types):
                c = [float(x) for x in gromacs_line("oplsaa.ff/ffbonded.itp", *source_types)[5:11]]
                terms = [(float(r[5]), float(r[6]), int(r[7])) for r in rows("OPLS_3_torsional.xls", *table_types)]
                self.assertTrue(terms)
                self.assertTrue(all(v > 0 and g in (0.0, 180.0) for v, g, _ in terms))

                def rb(phi):
                    x = math.cos(phi - math.pi)
                    return sum(cn * x ** n for n, cn in enumerate(c)) / KJ

                def fourier(phi):
                    return sum(v * (1 + math.cos(n * phi - math.radians(g))) for v, g, n in terms)

                offset = fourier(0.0) - rb(0.0)
                for deg in range(-180, 181, 15):
                    phi = math.radians(deg)
                    self.assertAlmostEqual(fourier(phi) - rb(phi), offset, delta=2e-5)

if __name__ == "__main__":
    unittest.main()
