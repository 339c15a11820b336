"""Every torsion the program builds on the covered residues, alone and joined in chains,
has under OPLS the energy GROMACS gives it, up to a constant: the dihedral a building
block of oplsaa.ff lists for its four atoms, else the class-based row of ffbonded.itp.
GROMACS's rows are read here apart from the converter; the molecules and the atoms'
OPLS types come from the shipped FineType.qvl."""

import math
import os
import unittest

import gromacs_rows
import support
from ff_reader import Force_field, data_lines, read_mm_types, torsion_energy

from ff_convert.residues import Source, opls_building_blocks, typed_residues
from ff_convert.topology import chain_molecules, torsions

KJ = 4.184
# GROMACS prints its coefficients to five decimals of kJ/mol; a cosine coefficient sums
# up to three of them.
TOLERANCE = 3 * 0.000005 / KJ + 1e-9


def ryckaert_bellemans_cosines(c):
    """b_1 .. b_5 (kcal/mol) of sum_n C_n cos^n(phi - 180) = b_0 + sum_k b_k cos(k phi)."""
    c0, c1, c2, c3, c4, c5 = c
    return [x / KJ for x in (-c1 - 0.75 * c3 - 0.625 * c5, 0.5 * c2 + 0.5 * c4, -0.25 * c3 - 0.3125 * c5,
                             0.125 * c4, -0.0625 * c5)]


def table_cosines(terms):
    """b_1 .. b_5 of the program's terms V/divider (1 + cos(n phi - phase))."""
    b = [0.0] * 5
    for div, n, v, phase in terms or []:
        b[n - 1] += v / div * math.cos(phase)
    return b


class Opls_torsion_test(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.source = Source(support.GROMACS_TOP)
        cls.blocks = opls_building_blocks(cls.source)
        _, cls.fine, _ = read_mm_types(os.path.join(support.COMMITTED, "FineType.qvl"))
        cls.rows, cls.macros = gromacs_rows.opls_dihedrals()
        cls.classes = gromacs_rows.opls_classes()
        cls.ff = Force_field(support.COMMITTED, "OPLS")
        cls.by_class = {}

    def residues(self):
        """The covered residues with the OPLS types of FineType.qvl."""
        def typing(name):
            if name not in self.blocks:
                return None
            return {a: self.fine[name + "_" + a.replace("'", "p")]["OPLS"][0] for a in self.blocks[name].atoms}
        return typed_residues(self.source, typing)

    def gromacs_coefficients(self, parts, keys):
        """(six coefficients, what GROMACS takes them from) for a torsion given by its
        atom keys (part, name)."""
        if len({p for p, _ in keys}) == 1:
            block = self.blocks[parts[keys[0][0]].name]
            names = [n for _, n in keys]
            for listed, params in block.dihedrals:
                if listed in (names, names[::-1]):
                    return [float(x) for x in self.macros.get(params[0], params)[:6]], params[0]
        classes = tuple(self.classes[self.blocks[parts[p].name].atoms[n][0]] for p, n in keys)
        if classes not in self.by_class:
            self.by_class[classes] = gromacs_rows.best_row(self.rows, list(classes), "X")
        row = self.by_class[classes]
        self.assertIsNotNone(row, "no GROMACS row for %s" % (classes,))
        return row[1], "-".join(row[0])

    def test_every_torsion_has_the_energy_gromacs_gives_it(self):
        checked, listed, wrong = set(), set(), []
        for m, parts in chain_molecules(self.residues()):
            for quad in torsions(m):
                keys = [m.keys[i] for i in quad]
                if len(parts) > 1 and len({p for p, _ in keys}) == 1:
                    continue    # a torsion within one residue is met in the residue alone
                types = tuple(m.types[i] for i in quad)
                c, source = self.gromacs_coefficients(parts, keys)
                if source.startswith("dih_"):
                    listed.add((parts[keys[0][0]].name, tuple(sorted(n for _, n in keys))))
                if (types, tuple(c)) in checked:
                    continue
                checked.add((types, tuple(c)))
                expected = ryckaert_bellemans_cosines(c)
                got = table_cosines(self.ff.torsion_terms(*types))
                worst = max(abs(e - g) for e, g in zip(expected, got))
                if worst > TOLERANCE:
                    where = "%s %s" % (parts[keys[0][0]].name, "-".join(n for _, n in keys))
                    difference = [sum((e - g) * math.cos(k * math.radians(d)) for k, (e, g)
                                      in enumerate(zip(expected, got), 1)) for d in range(0, 360, 5)]
                    wrong.append("%s %s (%s): the difference spans %.3g kcal/mol over phi" % (
                        where, "-".join(types), source, max(difference) - min(difference)))
        self.assertEqual(wrong, [], "%d torsions differ, e.g. %s" % (len(wrong), wrong[:10]))
        self.assertGreater(len(checked), 400)
        # Every dihedral a covered block lists was met (oplsaa's 63 of 22 residues in
        # each terminal form, less the pyroglutamate PGLU that amber94 has no block for).
        expected = {(name, tuple(sorted(names))) for name, b in self.blocks.items()
                    for names, _ in b.dihedrals if all(n in b.atoms for n in names)}
        self.assertEqual(expected - listed, set())
        self.assertGreater(len(expected), 150)

    def test_the_rows_and_the_stated_constant_give_the_gromacs_energy(self):
        stated = provenance_constants()
        sources = {}
        for line in data_lines(os.path.join(support.COMMITTED, "OPLS_3_torsional.xls")):
            f = line.split("\t")
            sources.setdefault(tuple(f[:4]), set()).add(f[8])
        self.assertEqual(sorted(set(stated)), sorted({s for ss in sources.values() for s in ss}))
        by_names = {}
        for names, c in self.rows:
            by_names.setdefault("-".join(names), c)
        for key, names in sources.items():
            [source] = names
            with self.subTest(torsion=key, source=source):
                what = source.split()[1]
                c = [float(x) for x in self.macros[what][:6]] if what.startswith("dih_") else by_names[what]
                terms = self.ff.torsions[key]
                for degrees in range(-180, 181, 15):
                    phi = math.radians(degrees)
                    psi = phi - math.pi
                    gromacs = sum(cn * math.cos(psi) ** n for n, cn in enumerate(c)) / KJ
                    self.assertAlmostEqual(torsion_energy(terms, phi) + stated[source], gromacs, delta=3e-5)


def provenance_constants():
    """{source: constant} of the list at the end of data/PROVENANCE.md."""
    with open(os.path.join(support.ROOT, "data", "PROVENANCE.md"), encoding="utf-8") as f:
        text = f.read()
    section = text.split("## Ryckaert–Bellemans constants of the OPLS torsions", 1)[1]
    block = section.split("```", 2)[1]
    out = {}
    for line in block.strip("\n").split("\n"):
        source, constant = line.rsplit(None, 1)
        out[source.strip()] = float(constant)
    return out


if __name__ == "__main__":
    unittest.main()
