"""FineType.qvl: the fine atom types of the covered residues and their schemes."""

import os
import unittest
from collections import defaultdict

import support
from ff_reader import Force_field, Type_list, read_mm_types

from ff_convert.residues import Source

SCHEMES = ["Name", "PDB", "AMBER94", "OPLS", "A94-A1"]
FORCE_FIELDS = ["AMBER94", "OPLS", "A94-A1"]


class Fine_type_test(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.schemes, cls.types, cls.order = read_mm_types(os.path.join(support.COMMITTED, "FineType.qvl"))
        cls.source = Source(support.GROMACS_TOP)
        cls.residues = [(kind, r) for kind, r in cls.source.amber_residues()]

    def test_schemes_are_the_naming_schemes_and_the_force_fields(self):
        self.assertEqual(self.schemes, SCHEMES)

    def test_every_fine_type_has_every_scheme(self):
        for name in self.order:
            entry = self.types[name]
            self.assertEqual(sorted(entry), sorted(SCHEMES), name)
            self.assertIsNone(entry["Name"][1], name)
            self.assertIsNone(entry["PDB"][1], name)
            for ff in FORCE_FIELDS:
                self.assertIsNotNone(entry[ff][1], "%s has no %s charge" % (name, ff))

    def test_one_fine_type_per_atom_of_every_residue(self):
        expected = []
        for _, r in self.residues:
            for atom in r.atom_names():
                expected.append((r.name + "_" + atom.replace("'", "p"), atom))
        self.assertEqual(self.order, [n for n, _ in expected])
        for name, atom in expected:
            self.assertEqual(self.types[name]["PDB"][0], atom)
            self.assertTrue(all(c.isalnum() or c in "_+*" for c in name), name)
        covered = {r.name for _, r in self.residues}
        for residue in ("ALA", "NALA", "CALA", "HID", "HIE", "HIP", "ASH", "GLH", "LYN", "CYX",
                        "DA", "DA5", "DA3", "DAN", "DT", "DG", "DC", "HOH", "NA", "CL", "MG"):
            self.assertIn(residue, covered)

    def test_backbone_names(self):
        for kind, r in self.residues:
            names = r.atom_names()
            if kind != "protein" or "CA" not in names or "N" not in names:
                continue
            with self.subTest(residue=r.name):
                for atom, word in (("N", "N_amide"), ("CA", "C_alpha"), ("C", "C_amide")):
                    self.assertEqual(self.types[r.name + "_" + atom]["Name"][0], word)
        for name in self.order:
            word = self.types[name]["Name"][0]
            if word in ("N_amide", "C_alpha", "C_amide"):
                self.assertIn(name.split("_", 1)[1], ("N", "CA", "C"), name)

    def test_names_are_unique_within_a_residue(self):
        for _, r in self.residues:
            words = [self.types[r.name + "_" + a.replace("'", "p")]["Name"][0] for a in r.atom_names()]
            self.assertEqual(len(words), len(set(words)), r.name)

    def test_force_field_types_are_listed_and_have_van_der_waals_parameters(self):
        types = Type_list(os.path.join(support.COMMITTED, "OPLS_and_AMBER94_atom_types.xls"))
        for ff_name in FORCE_FIELDS:
            ff = Force_field(support.COMMITTED, ff_name)
            for name in self.order:
                t = self.types[name][ff_name][0]
                if t == "?":
                    self.assertEqual(ff_name, "OPLS", name)
                    continue
                self.assertIn(t, types.names[2:], "%s: %s" % (name, t))
                self.assertIn(t, ff.vdw, "%s: %s has no Van der Waals row in %s" % (name, t, ff_name))

    def test_residue_charges(self):
        """Every residue carries a whole charge, the same under both force fields (the
        same protonation state), except the 5' and 3' forms of DNA, whose charges
        complete each other."""
        for kind, r in self.residues:
            with self.subTest(residue=r.name):
                sums = defaultdict(float)
                for atom in r.atom_names():
                    entry = self.types[r.name + "_" + atom.replace("'", "p")]
                    for ff in FORCE_FIELDS:
                        sums[ff] += entry[ff][1]
                self.assertAlmostEqual(sums["A94-A1"], sums["AMBER94"], places=9)
                whole = round(sums["AMBER94"])
                self.assertAlmostEqual(sums["OPLS"], whole if kind == "protein" else sums["AMBER94"], places=3)
                if kind == "protein":
                    self.assertAlmostEqual(sums["AMBER94"], whole, places=3)
        ends = sum(self.types[r + "_" + a.replace("'", "p")]["AMBER94"][1]
                   for r in ("DA5", "DA3") for a in self.source.amber_dna[r].atom_names())
        self.assertAlmostEqual(ends, -1.0, places=3)

    def test_opls_leaves_only_residues_it_has_no_building_block_for(self):
        untyped = {r.name: kind for kind, r in self.residues
                   if any(self.types[r.name + "_" + a.replace("'", "p")]["OPLS"][0] == "?" for a in r.atom_names())}
        self.assertEqual(sorted(n for n, kind in untyped.items() if kind == "protein"),
                         ["CYM", "DAB", "HYP", "IB+", "ORN", "ZN"])
        self.assertEqual(sorted(n for n, kind in untyped.items() if kind == "nucleic"), sorted(self.source.amber_dna))
        for name in self.order:
            if self.types[name]["OPLS"][0] == "?":
                self.assertEqual(self.types[name]["OPLS"][1], self.types[name]["AMBER94"][1])


if __name__ == "__main__":
    unittest.main()
