"""Every bond, angle and torsion the program builds on the covered residues, alone
and joined in chains, finds its parameters in each shipped force field: a miss would
stop every minimisation and dynamics run with "Force Field problem"."""

import os
import unittest

import gromacs_rows
import support
from ff_reader import Force_field, read_mm_types

from ff_convert.residues import Source, opls_building_blocks, typed_residues
from ff_convert.topology import chain_terms, ethane

FORCE_FIELDS = ("AMBER94", "OPLS", "A94-A1")


class Coverage_test(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.source = Source(support.GROMACS_TOP)
        _, cls.fine, _ = read_mm_types(os.path.join(support.COMMITTED, "FineType.qvl"))

    def typing(self, scheme):
        def types(residue):
            out = {}
            for _, r in self.source.amber_residues():
                if r.name != residue:
                    continue
                for atom in r.atom_names():
                    t = self.fine[residue + "_" + atom.replace("'", "p")][scheme][0]
                    if t == "?":
                        return None
                    out[atom] = t
                return out
            return None
        return types

    def test_bonded_terms_are_covered(self):
        for name in FORCE_FIELDS:
            with self.subTest(force_field=name):
                ff = Force_field(support.COMMITTED, name)
                residues = typed_residues(self.source, self.typing(name))
                self.assertGreater(len(residues), 80)
                terms = chain_terms(residues, [ethane("CT", "HC")])
                self.assertEqual(sorted(b for b in terms.bonds if ff.bonds.get(b, (0, 0))[0] <= 0), [])
                self.assertEqual(sorted(a for a in terms.angles if a not in ff.angles), [])
                self.assertEqual(sorted(t for t in terms.torsions if not ff.torsion_terms(*t)), [])
                used = {t for r in residues for _, t in r.atoms}
                self.assertEqual(sorted(used - set(ff.vdw)), [])

    def test_impropers_gromacs_lists_within_a_residue_find_a_row(self):
        # GROMACS lists the central atom third or, in a few rings, second; the program
        # looks an improper up by its central atom, the one bonded to the other three.
        bonds = {r.name: {frozenset(b) for b in r.bonds} for _, r in self.source.amber_residues()}
        listed = {"AMBER94": {r.name: r.impropers for _, r in self.source.amber_residues()},
                  "OPLS": {n: b.impropers for n, b in opls_building_blocks(self.source).items()}}
        for name, residues in listed.items():
            ff = Force_field(support.COMMITTED, name)
            count = 0
            for residue, impropers in residues.items():
                for names, _ in impropers:
                    if any(n[0] in "+-" for n in names):
                        continue
                    [centre] = [c for c in names
                                if all(frozenset((c, o)) in bonds[residue] for o in names if o != c)]
                    p, q, s = (self.fine[residue + "_" + a.replace("'", "p")][name][0] for a in names if a != centre)
                    c = self.fine[residue + "_" + centre.replace("'", "p")][name][0]
                    with self.subTest(force_field=name, residue=residue, atoms=names):
                        self.assertIsNotNone(ff.improper(p, q, c, s))
                        count += 1
            self.assertGreater(count, 50)

    def test_amber94_impropers_give_the_dihedral_and_parameters_gromacs_takes(self):
        # GROMACS takes the dihedral of the four atoms in the order a building block lists
        # them and the first parameter row matching the most of their types, in either
        # direction. The program answers the last row with the same centre and outer types
        # in any order, with the row places of the outer atoms: written in GROMACS's order
        # (centre third; reversed where the block lists the centre second), the atoms land
        # in their own places. The neighbour atoms -C and +N are a peptide C and N.
        rows = gromacs_rows.improper_rows("amber94.ff")
        ff = Force_field(support.COMMITTED, "AMBER94")
        neighbours = {"-C": "C", "+N": "N"}
        count = 0
        for _, r in self.source.amber_residues():
            types = dict(neighbours, **{a[0]: a[1] for a in r.atoms})
            bonded = {frozenset(b) for b in r.bonds} | {frozenset(("-C", "N")), frozenset(("C", "+N"))}
            for names, _ in r.impropers:
                [centre] = [c for c in names if all(frozenset((c, o)) in bonded for o in names if o != c)]
                ordered = names if names.index(centre) == 2 else list(reversed(names))
                with self.subTest(residue=r.name, atoms=names):
                    self.assertEqual(ordered[2], centre)
                    expected = gromacs_rows.best_row(rows, [types[n] for n in names], "**")
                    self.assertIsNotNone(expected)
                    answer = ff.improper_row(*(types[n] for n in ordered))
                    self.assertIsNotNone(answer)
                    _, places, n, v = answer
                    self.assertEqual((n, round(v, 9)), (expected[1], round(expected[2] / 4.184, 9)))
                    self.assertEqual(places, (1, 2, 4))
                    count += 1
        self.assertGreater(count, 300)

    def test_planar_groups_get_impropers(self):
        # A carbonyl carbon and an amide nitrogen of the peptide bond
        for name in FORCE_FIELDS:
            ff = Force_field(support.COMMITTED, name)
            with self.subTest(force_field=name):
                if name == "OPLS":
                    self.assertIsNotNone(ff.improper("CT_2", "N", "C", "O"))
                    self.assertIsNotNone(ff.improper("C", "CT_2", "N", "H"))
                    self.assertEqual(ff.improper("HC", "HC", "CT", "HC"), None)
                else:
                    self.assertEqual(ff.improper("CT", "N", "C", "O"), (2, 10.5))
                    self.assertEqual(ff.improper("C", "CT", "N", "H"), (2, 1.0))
                    self.assertEqual(ff.improper("HC", "HC", "CT", "HC"), None)


if __name__ == "__main__":
    unittest.main()
