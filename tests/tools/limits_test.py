"""The shipped force-field files against the limits of the program's readers."""

import os
import unittest

import support
from ff_reader import Force_field, Type_list, data_lines

FORCE_FIELDS = ("AMBER94", "OPLS", "A94-A1")
TYPE_LIST = "OPLS_and_AMBER94_atom_types.xls"
KEYWORDS = {"atom_type", "bond_stretching", "angle_bending", "torsional", "improper_torsional",
            "Van_der_Waals", "VdW_exceptions", "dielectric", "14_electrostatic", "14_Van_der_Waals",
            "partial_charges", "induction", "sigma_rule", "epsilon_rule", "Rough_hydrophobic", "I"}
# The program warns when a parameter hash table holds half of its 4001 slots.
HASH_WARNING = 4001 // 2


def path(name):
    return os.path.join(support.COMMITTED, name)


class Type_list_test(unittest.TestCase):
    def setUp(self):
        self.types = Type_list(path(TYPE_LIST))

    def test_names_and_count(self):
        names = self.types.names[2:]
        self.assertLessEqual(len(names), 397)
        self.assertEqual(len(names), len(set(names)), "a type listed twice")
        for n in names:
            self.assertTrue(1 <= len(n) <= 4, n)
            self.assertNotIn(n, ("?", "**", "*"))
        self.assertIn("OW", names)

    def test_lines_fit_the_readers_line_length(self):
        with open(path(TYPE_LIST), encoding="ascii") as f:
            for line in f:
                self.assertLessEqual(len(line), 126, line)

    def test_masses(self):
        for name, mass in zip(self.types.names[2:], self.types.masses[2:]):
            self.assertGreaterEqual(mass, 0.0, name)
        self.assertAlmostEqual(self.types.masses[self.types.index("CT")], 12.01, places=2)
        self.assertAlmostEqual(self.types.masses[self.types.index("OW")], 16.0, places=2)


class Definition_file_test(unittest.TestCase):
    def test_default_names_AMBER94(self):
        with open(path("default.ff"), encoding="ascii") as f:
            self.assertEqual(f.read().split(), ["AMBER94"])

    def test_every_force_field(self):
        for name in FORCE_FIELDS:
            with self.subTest(force_field=name):
                ff = Force_field(support.COMMITTED, name)
                self.assertTrue(set(ff.keywords) <= KEYWORDS, set(ff.keywords) - KEYWORDS)
                self.assertEqual(ff.keywords[0], "atom_type")
                self.assertEqual(ff.files[0], TYPE_LIST)
                for f in ff.files:
                    self.assertTrue(os.path.isfile(path(f)), f)
                # the pair coefficients are built when the Van der Waals line is read
                vdw = ff.keywords.index("Van_der_Waals")
                self.assertLess(ff.keywords.index("sigma_rule"), vdw)
                self.assertLess(ff.keywords.index("epsilon_rule"), vdw)
                rough = ff.settings["Rough_hydrophobic"]
                self.assertEqual(len(rough), 4)
                self.assertGreater(rough[0], 0.0, "no nonbonded cut-off")
                self.assertGreater(rough[2], 0.0, "no hydrophobic cut-off")
                self.assertEqual(ff.settings["I"], [0.0, 0.2])
                self.assertGreater(ff.settings["dielectric"][0], 0.0)

    def test_amber94_1_4_factors(self):
        # forcefield.itp: nbfunc comb-rule gen-pairs fudgeLJ fudgeQQ = 1 2 yes 0.5 0.8333.
        # GROMACS's fudgeQQ is AMBER's 1/1.2 to four decimals; the file keeps 1/1.2.
        with open(os.path.join(support.GROMACS_TOP, "amber94.ff", "forcefield.itp"), encoding="latin-1") as f:
            [defaults] = [w for w in (line.split(";")[0].split() for line in f) if len(w) == 5 and w[2] == "yes"]
        self.assertEqual(defaults[3:], ["0.5", "0.8333"])
        for name in ("AMBER94", "A94-A1"):
            ff = Force_field(support.COMMITTED, name)
            [qq], [lj] = ff.settings["14_electrostatic"], ff.settings["14_Van_der_Waals"]
            self.assertEqual(lj, float(defaults[3]))
            self.assertLessEqual(abs(qq - float(defaults[4])), 0.00005)
            self.assertLess(abs(qq - 1 / 1.2), 1e-6)

    def test_settings(self):
        amber = Force_field(support.COMMITTED, "AMBER94")
        self.assertEqual(amber.vdw_rules, ("arithmetical", "geometrical"))
        self.assertEqual((amber.settings["14_electrostatic"], amber.settings["14_Van_der_Waals"]), ([0.833333], [0.5]))
        self.assertEqual(amber.settings["dielectric"], [1.0])
        opls = Force_field(support.COMMITTED, "OPLS")
        self.assertEqual(opls.vdw_rules, ("geometrical", "geometrical"))
        self.assertEqual((opls.settings["14_electrostatic"], opls.settings["14_Van_der_Waals"]), ([0.5], [0.5]))
        dna = Force_field(support.COMMITTED, "A94-A1")
        self.assertEqual(dna.files, amber.files)
        self.assertGreater(dna.settings["dielectric"][0], 1.0)
        self.assertEqual({k: v for k, v in dna.settings.items() if k != "dielectric"},
                         {k: v for k, v in amber.settings.items() if k != "dielectric"})


class Table_test(unittest.TestCase):
    def test_tables_stay_inside_the_readers_limits(self):
        types = Type_list(path(TYPE_LIST))
        known = set(types.names[2:]) | {"**"}
        for name in FORCE_FIELDS:
            with self.subTest(force_field=name):
                ff = Force_field(support.COMMITTED, name)
                self.assertEqual(ff.angle_refusals, [], "angle rows the program refuses")
                self.assertLess(ff.angle_hash_keys(), HASH_WARNING)
                self.assertLess(ff.torsion_hash_keys(), HASH_WARNING)
                self.assertLessEqual(ff.vdw_lines, 400)
                named = set()
                for pair in ff.bonds:
                    named.update(pair)
                for key in list(ff.angles) + list(ff.torsions):
                    named.update(key)
                for types_, _, _ in ff.impropers:
                    named.update(types_)
                named.update(ff.vdw)
                self.assertEqual(named - known, set(), "types missing from the type list")
                self.assertNotIn("**", set(ff.vdw) | {t for p in ff.bonds for t in p})
                for key in ff.angles:
                    self.assertNotIn("**", key)
                for key, terms in ff.torsions.items():
                    self.assertNotIn("**", key[1:3])
                    for div, n, v, phase in terms:
                        self.assertGreaterEqual(div, 1)
                        self.assertGreaterEqual(v, 0.0, key)
                        self.assertIn(round(phase, 9), (0.0, round(3.141592653589793, 9)), key)
                        self.assertGreaterEqual(n, 1)

    def test_every_line_scans(self):
        for name in support.force_field_files(support.COMMITTED):
            if not name.endswith(".xls"):
                continue
            with self.subTest(table=name):
                lines = data_lines(path(name))
                self.assertTrue(lines)
                for line in lines:
                    self.assertLess(len(line), 255)
                    self.assertNotIn(" ", line.split("\t")[0])


if __name__ == "__main__":
    unittest.main()
