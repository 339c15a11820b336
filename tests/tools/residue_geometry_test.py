"""The geometry of the residue repository's files, checked against sources apart from the
generator: the handedness of every chiral centre and proline's N-CD length against real protein
structures, the phosphate spacing of the B-DNA strand against a real B-DNA, and every bond length
and bond angle against the rest values of GROMACS's amber94.ff."""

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
# Lac repressor headpiece bound to its operator: a B-DNA double helix (python-biopython-doc).
REAL_B_DNA = "/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.cif.gz"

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


def real_residues(path):
    """{chain and number: {"": residue name, atom name: position}} of a PDB file's first model,
    first alternate location only."""
    opener = gzip.open if path.endswith(".gz") else open
    residues = {}
    with opener(path, "rt") as f:
        for line in f:
            if line.startswith("ENDMDL"):
                break
            if line.startswith("ATOM") and line[16] in " A":
                residue = residues.setdefault(line[21:27], {"": line[17:20]})
                residue[line[12:16].strip()] = [float(line[30:38]), float(line[38:46]), float(line[46:54])]
    return residues


def distance(a, b):
    return math.sqrt(dot(sub(a, b), sub(a, b)))


def file_places(path):
    """{fine type: position} of a repository file."""
    return {fine: position for fine, position in repository_file(path)[0]}


def real_sugar_angles():
    """{(a, c, b): mean angle in degrees, both ways} of the deoxyribose ring and its bonds to the
    base and to O3' of the real B-DNA,
    or {} when it or gemmi is missing."""
    try:
        import gemmi
    except ImportError:
        return {}
    if not os.path.exists(REAL_B_DNA):
        return {}
    ring = ["C1'", "C2'", "C3'", "C4'", "O4'"]
    triples = [(ring[k - 1], ring[k], ring[(k + 1) % 5]) for k in range(5)] + [("C5'", "C4'", "C3'"), ("C5'", "C4'", "O4'")]
    found = {}
    for chain in gemmi.read_structure(REAL_B_DNA)[0]:
        for residue in chain:
            # The ring's bonds to the base and to O3', which the pucker bends with the ring's.
            base = "N9" if residue.name in ("DA", "DG") else "N1"
            for t in triples + [(base, "C1'", "C2'"), (base, "C1'", "O4'"), ("C2'", "C3'", "O3'"), ("C4'", "C3'", "O3'")]:
                atoms = [residue.find_atom(n, "*") for n in t]
                if residue.name in ("DA", "DC", "DG", "DT") and all(atoms):
                    found.setdefault(t, []).append(math.degrees(gemmi.calculate_angle(*(x.pos for x in atoms))))
    means = {}
    for t, values in found.items():
        means[t] = means[t[::-1]] = sum(values) / len(values)
    return means


def real_handedness():
    """{(residue, centre): set of handedness} over every residue of the real structures (first
    alternate location only)."""
    seen = {}
    for path in REAL:
        for residue in real_residues(path).values():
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

    @unittest.skipUnless(all(os.path.exists(p) for p in REAL), "pymol-data or python-biopython-doc is missing")
    def test_proline_n_cd_has_the_length_of_real_structures(self):
        # The force field's rest length for any N-CT bond (1.449 A) is not proline's ring bond.
        real = [distance(r["N"], r["CD"]) for path in REAL for r in real_residues(path).values()
                if r[""] == "PRO" and "N" in r and "CD" in r]
        self.assertGreater(len(real), 20)
        mean = sum(real) / len(real)
        places = file_places(os.path.join(REPOSITORY, "- Amino Acids", "Proline.qvl"))
        self.assertAlmostEqual(distance(places["PRO_N"], places["PRO_CD"]), mean, delta=0.01)

    @unittest.skipUnless(os.path.exists(REAL_B_DNA), "python-biopython-doc is missing")
    def test_a_b_dna_strand_has_the_phosphate_spacing_of_real_b_dna(self):
        try:
            import gemmi
        except ImportError:
            self.skipTest("python3-gemmi is missing")
        real = []
        for chain in gemmi.read_structure(REAL_B_DNA)[0]:
            nucleotides = [r for r in chain if r.name in ("DA", "DC", "DG", "DT") and r.find_atom("P", "*")]
            for a, b in zip(nucleotides, nucleotides[1:]):
                if b.seqid.num == a.seqid.num + 1:
                    real.append(a.find_atom("P", "*").pos.dist(b.find_atom("P", "*").pos))
        self.assertGreater(len(real), 10)
        # Each nucleotide file is a strand of three: the phosphates of the middle one and of the
        # 3' one are one step of the strand.
        for base, code in (("Adenine", "DA"), ("Cytosine", "DC"), ("Guanine", "DG"), ("Thymine", "DT")):
            with self.subTest(base=base):
                places = file_places(os.path.join(REPOSITORY, "- B-DNA", base + ".qvl"))
                step = distance(places[code + "_P"], places[code + "3_P"])
                self.assertGreaterEqual(step, min(real))
                self.assertLessEqual(step, max(real))

    def test_every_bond_and_angle_is_at_its_force_field_rest_value(self):
        types = rtp_types()
        lengths, angles = rest_values()
        real_sugar = real_sugar_angles()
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
                        # The strand keeps the sugar pucker of B-DNA, which bends some ring
                        # angles off the force field's rest values: those may be a real B-DNA's.
                        sugar = tuple(block_and_name(name[x])[1] for x in (a, c, b))
                        measured = angle_at(place[a], place[c], place[b])
                        if sugar in real_sugar and abs(measured - real_sugar[sugar]) < abs(measured - rest):
                            rest = real_sugar[sugar]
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
