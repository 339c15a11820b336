"""Every bond, angle and torsion the program builds on the covered residues, alone
and joined in chains, finds its parameters in each shipped force field: a miss would
stop every minimisation and dynamics run with "Force Field problem"."""

import os
import unittest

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
