"""The geometry of the residue repository's files, checked against sources apart from the
generator: the handedness of every chiral centre against real protein structures, and every
bond length and bond angle against the rest values of GROMACS's amber94.ff."""

import glob
import gzip
import itertools
import math
import os
import unittest

import support

REPOSITORY = os.path.join(support.ROOT, "data", "Repository")
AMBER94 = os.path.join(support.GROMACS_TOP, "amber94.ff")
REAL = ["/usr/share/pymol/data/demo/1tii.pdb", "/usr/share/doc/python-biopython-doc/Tests/PDB/1A8O.pdb.gz"]

# Each chiral centre by the three neighbours whose order gives its handedness.
CENTRES = {"CA": ("N", "C", "CB"), ("ILE", "CB"): ("CA", "CG1", "CG2"), ("THR", "CB"): ("CA", "OG1", "CG2"),
           ("LEU", "CG"): ("CB", "CD1", "CD2")}


def sub(a, b):
    return [x - y for x, y in zip(a, b)]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def handedness(places, centre, neighbours):
    """+1 or -1: the sign of the volume the three neighbours span around the centre."""
    c = places[centre]
    a, b, d = (sub(places[n], c) for n in neighbours)
    return 1 if dot(a, cross(b, d)) > 0 else -1


def centres_of(residue):
    """[(centre, neighbours)] of a residue name."""
    found = [] if residue == "GLY" else [("CA", CENTRES["CA"])]
    found += [(key[1], n) for key, n in CENTRES.items() if isinstance(key, tuple) and key[0] == residue]
    return found


def repository_file(path):
    """[(fine type, position)] and [(i, j)] of a native model file, read by its tables."""
    atoms, bonds, table, heads = [], [], None, 0
    with open(path) as f:
        for line in f:
            if line.startswith("@"):
                table = line.split()[1] if line.startswith("@Table") else None
                heads = 2
                continue
            words = line.split()
            if not words or line.startswith("#") or table is None:
                continue
            if heads:
                heads -= 1
                continue
            if table == "Atoms":
                atoms.append((words[6], [float(w) for w in words[2:5]]))
            elif table == "Bonds":
                bonds.append((int(words[0]), int(words[1])))
    return atoms, bonds


def block_and_name(fine):
    """The amber94.ff block and atom name a fine type stands for ("DA_C5p" is DA's C5')."""
    block, name = fine.split("_", 1)
    return block, name.replace("p", "'") if block.startswith("D") and block != "DUM" else name


def rtp_types():
    """{(block, atom): amber type} of amber94.ff's amino-acid and DNA building blocks."""
    types = {}
    for name in ("aminoacids.rtp", "dna.rtp"):
        block, section = None, None
        with open(os.path.join(AMBER94, name)) as f:
            for line in f:
                words = line.split(";")[0].split()
                if not words:
                    continue
                if words[0].startswith("["):
                    title = " ".join(words).strip("[] ")
                    if title in ("atoms", "bonds", "impropers", "dihedrals", "angles", "exclusions") and block:
                        section = title
                    else:
                        block, section = title, None
                elif section == "atoms":
                    types[(block, words[0])] = words[1]
    return types


def rest_values():
    """{(a, b): length A}, {(a, b, c): angle degrees} of amber94.ff's bonded rows, both ways."""
    lengths, angles, section = {}, {}, None
    with open(os.path.join(AMBER94, "ffbonded.itp")) as f:
        for line in f:
            words = line.split(";")[0].split()
            if not words:
                continue
            if words[0].startswith("["):
                section = " ".join(words).strip("[] ")
            elif section == "bondtypes":
                lengths[tuple(words[:2])] = lengths[tuple(words[1::-1])] = float(words[3]) * 10
            elif section == "angletypes":
                angles[tuple(words[:3])] = angles[tuple(words[2::-1])] = float(words[4])
    return lengths, angles


def real_handedness():
    """{(residue, centre): set of handedness} over every residue of the real structures (first
    alternate location only)."""
    seen = {}
    for path in REAL:
        opener = gzip.open if path.endswith(".gz") else open
        residues = {}
        with opener(path, "rt") as f:
            for line in f:
                if line.startswith("ENDMDL"):
                    break
                if line.startswith("ATOM") and line[16] in " A":
                    residue = residues.setdefault(line[21:27], {"": line[17:20]})
                    residue[line[12:16].strip()] = [float(line[30:38]), float(line[38:46]), float(line[46:54])]
        for residue in residues.values():
            name = residue[""]
            for centre, neighbours in centres_of(name):
                if all(n in residue for n in (centre,) + neighbours):
                    seen.setdefault((name, centre), set()).add(handedness(residue, centre, neighbours))
    return seen


def angle_at(a, c, b):
    u, v = sub(a, c), sub(b, c)
    return math.degrees(math.acos(max(-1.0, min(1.0, dot(u, v) / math.sqrt(dot(u, u) * dot(v, v))))))


class Residue_geometry_test(unittest.TestCase):
    @unittest.skipUnless(all(os.path.exists(p) for p in REAL), "pymol-data or python-biopython-doc is missing")
    def test_every_chiral_centre_has_the_handedness_of_real_structures(self):
        real = real_handedness()
        for path in sorted(glob.glob(os.path.join(REPOSITORY, "- Amino Acids", "*.qvl"))):
            atoms, _ = repository_file(path)
            places = {}
            for fine, position in atoms:
                block, name = block_and_name(fine)
                if block not in ("ACE", "NME"):
                    places[name], residue = position, block
            residue = {"HIE": "HIS"}.get(residue, residue)
            for centre, neighbours in centres_of(residue):
                with self.subTest(residue=residue, centre=centre):
                    self.assertEqual(len(real[(residue, centre)]), 1, "the real structures disagree")
                    self.assertEqual({handedness(places, centre, neighbours)}, real[(residue, centre)])

    def test_every_bond_and_angle_is_at_its_force_field_rest_value(self):
        types = rtp_types()
        lengths, angles = rest_values()
        files = sorted(glob.glob(os.path.join(REPOSITORY, "*", "*.qvl")))
        self.assertTrue(files)
        for path in files:
            atoms, bonds = repository_file(path)
            kind = [types[block_and_name(fine)] for fine, _ in atoms]
            place = [p for _, p in atoms]
            name = [fine for fine, _ in atoms]
            neighbours = {i: set() for i in range(len(atoms))}
            for i, j in bonds:
                neighbours[i].add(j)
                neighbours[j].add(i)
                with self.subTest(file=os.path.basename(path), bond=(name[i], name[j])):
                    length = math.sqrt(dot(sub(place[i], place[j]), sub(place[i], place[j])))
                    self.assertAlmostEqual(length, lengths[(kind[i], kind[j])], delta=0.03)
            # A five-membered ring whose rest angles sum to more than a flat pentagon's 540
            # degrees can not have them all: the excess is shared by its five angles.
            excess = {}
            for ring in five_rings(neighbours):
                triples = [(ring[k - 1], ring[k], ring[(k + 1) % 5]) for k in range(5)]
                total = sum(angles[(kind[a], kind[c], kind[b])] for a, c, b in triples)
                for a, c, b in triples:
                    excess[(a, c, b)] = excess[(b, c, a)] = max(0.0, total - 540.0) / 5
            for c in neighbours:
                for a, b in itertools.combinations(sorted(neighbours[c]), 2):
                    with self.subTest(file=os.path.basename(path), angle=(name[a], name[c], name[b])):
                        rest = angles[(kind[a], kind[c], kind[b])] - excess.get((a, c, b), 0.0)
                        self.assertAlmostEqual(angle_at(place[a], place[c], place[b]), rest, delta=5.0)


def five_rings(neighbours):
    """Every ring of five atoms, each once, as its atoms in order."""
    rings = set()
    for a in neighbours:
        for b in neighbours[a]:
            for c in neighbours[b] - {a}:
                for d in neighbours[c] - {a, b}:
                    for e in neighbours[d] - {a, b, c}:
                        if a in neighbours[e]:
                            rings.add(tuple(min((r, r[::-1]), key=lambda t: t) for r in [(a, b, c, d, e)])[0])
    unique = {}
    for ring in rings:
        unique.setdefault(frozenset(ring), ring)
    return list(unique.values())


if __name__ == "__main__":
    unittest.main()
