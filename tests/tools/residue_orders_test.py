"""The bond orders of the committed residue files against Open Babel's residue table."""
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FOLDER = os.path.join(ROOT, "data", "Repository", "- Amino Acids")
RESDATA = "/usr/share/openbabel/3.1.1/resdata.txt"
LETTERS = {"1": "s", "2": "d", "3": "t", "ar": "a"}
# Where the files differ from the table on purpose (data/PROVENANCE.md): charged carboxylates,
# the ring double bond the table's HIE lacks.
CHANGED = {("ASP", "CG", "OD1"): "a", ("ASP", "CG", "OD2"): "a", ("GLU", "CD", "OE1"): "a",
           ("GLU", "CD", "OE2"): "a", ("HIE", "CE1", "ND1"): "d"}


def table():
    result, residue = {}, None
    with open(RESDATA) as f:
        for line in f:
            w = line.split()
            if len(w) >= 2 and w[0] == "RES":
                residue = result.setdefault(w[1], {})
            elif len(w) >= 4 and w[0] == "BOND":
                residue[frozenset(w[1:3])] = LETTERS[w[3]]
    return result


def residue_file(path):
    """[(residue, atom)] and [(i, j, order)] of a native residue file."""
    atoms, bonds, section = [], [], None
    with open(path) as f:
        for line in f:
            w = line.split()
            if line.startswith("@Table"):
                section = w[1]
            elif section == "Atoms" and len(w) >= 7 and w[0].isdigit():
                atoms.append(tuple(w[6].split("_", 1)))
            elif section == "Bonds" and len(w) >= 3 and w[0].isdigit():
                bonds.append((int(w[0]), int(w[1]), w[2]))
    return atoms, bonds


@unittest.skipUnless(os.path.exists(RESDATA), "Open Babel's residue table is missing")
class Residue_orders_test(unittest.TestCase):
    def test_every_bond_of_a_residue_has_the_tables_order_and_caps_only_their_carbonyl_double(self):
        orders = table()
        for name in sorted(os.listdir(FOLDER)):
            if not name.endswith(".qvl"):
                continue
            atoms, bonds = residue_file(os.path.join(FOLDER, name))
            doubles = 0
            for i, j, order in bonds:
                (ri, a), (rj, b) = atoms[i], atoms[j]
                with self.subTest(file=name, bond=(ri, a, b)):
                    if ri != rj or ri == "NME":
                        self.assertEqual(order, "s")
                    elif ri == "ACE":
                        self.assertEqual(order, "d" if {a, b} == {"C", "O"} else "s")
                    else:
                        want = CHANGED.get((ri,) + tuple(sorted((a, b))), orders[ri].get(frozenset((a, b)), "s"))
                        self.assertEqual(order, want)
                doubles += order != "s"
            with self.subTest(file=name):
                self.assertGreaterEqual(doubles, 2)  # the two carbonyls at least


if __name__ == "__main__":
    unittest.main()
