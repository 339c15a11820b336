#!/usr/bin/python3
"""Makes the small models the program's self-tests read from data/Tests.

Every model is built here from standard geometry, except the DNA double strand, whose heavy-atom
and hydrogen positions come from Open Babel's B-DNA builder (`obabel -ifasta`); its bonds are
perceived here from distances and its ends trimmed to the chain's repeating unit. The output is
deterministic: the same tools give the same files byte for byte.

  C20.hin      n-eicosane, all-trans; carbons 1-20 along the chain, then the hydrogens
  B_DNA_6.hin  5'-AAATTT-3' paired with itself, two strands of C60H69N21O36P6
  CONH-0.hin   a planar cis amide fragment C, O, N, H
  mc-mc.hin    two H2 molecules whose centres are 1 A apart in x and in y
  C2.hin       two carbons joined by one single bond
  HH.hin       two hydrogens 3 A apart
  HNCCO.hin    H-N(H)-CH2-C(=O)-N, typed for OPLS-AA
  I512.hin, I4096.hin  liquid-like boxes of charged Lennard-Jones sites (8^3 and 16^3 sites)

Usage: /usr/bin/python3 tools/make_test_models.py [--out data/Tests]
"""

import argparse
import collections
import math
import os
import subprocess
import tempfile

# C-C and C-H lengths of an alkane (A) and the tetrahedral angle.
CC, CH = 1.526, 1.090
TETRA = math.degrees(math.acos(-1.0 / 3.0))


def fmt(v):
    # Six decimals, no negative zero: the files compare equal whatever the platform's rounding.
    s = "%.6f" % v
    return "0.000000" if s == "-0.000000" else s


class Hin:
    """Collects molecules and writes them as a HyperChem file."""

    def __init__(self, comment):
        self.comment = comment
        self.molecules = []

    def add(self, atoms, bonds):
        # atoms: (name, element, type, charge, x, y, z); bonds: (i, j, letter), 0-based, in the
        # order each atom should hold them.
        self.molecules.append((atoms, bonds))

    def text(self):
        out = ["; " + self.comment, "forcefield amber94", "sys 0"]
        for m, (atoms, bonds) in enumerate(self.molecules, 1):
            nb = collections.defaultdict(list)
            for i, j, letter in bonds:
                nb[i].append((j, letter))
                nb[j].append((i, letter))
            out.append("mol %d" % m)
            for i, (name, el, typ, q, x, y, z) in enumerate(atoms):
                ns = "".join(" %d %s" % (j + 1, letter) for j, letter in nb[i])
                out.append("atom %d %s %s %s - %s %s %s %s %d%s" % (
                    i + 1, name, el, typ, fmt(q), fmt(x), fmt(y), fmt(z), len(nb[i]), ns))
            out.append("endmol %d" % m)
        return "\n".join(out) + "\n"


def unit(v):
    n = math.sqrt(sum(c * c for c in v))
    return [c / n for c in v]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def eicosane():
    # Zigzag in the xy plane: successive carbons alternate between y = 0 and y = h.
    half = math.radians(TETRA / 2.0)
    dx, dy = CC * math.sin(half), CC * math.cos(half)
    carbons = [[k * dx, (k % 2) * dy, 0.0] for k in range(20)]
    atoms = [("C%d" % (k + 1), "C", "CT", -0.18 if 0 < k < 19 else -0.27, *c) for k, c in enumerate(carbons)]
    hydrogens = []
    bonds = []
    for k, c in enumerate(carbons):
        # Hydrogens sit in the plane that bisects the C-C-C angle, away from the chain.
        out = [0.0, -1.0 if k % 2 == 0 else 1.0, 0.0]
        if k in (0, 19):
            # Methyl: one H continues the zigzag in the plane, two leave it, 120 degrees apart.
            other = carbons[1 if k == 0 else 18]
            b = unit([other[i] - c[i] for i in range(3)])
            step = -1 if k == 0 else 20
            w = [step * dx - c[0], (abs(step) % 2) * dy - c[1], 0.0]
            wb = sum(w[i] * b[i] for i in range(3))
            p = unit([w[i] - wb * b[i] for i in range(3)])
            q = cross(b, p)
            s = math.sqrt(8.0) / 3.0
            dirs = [[-b[i] / 3.0 + s * (math.cos(f) * p[i] + math.sin(f) * q[i]) for i in range(3)]
                    for f in (0.0, 2.0 * math.pi / 3.0, 4.0 * math.pi / 3.0)]
        else:
            a = math.radians(TETRA / 2.0)
            dirs = [unit([out[0] * math.cos(a), out[1] * math.cos(a), s * math.sin(a)]) for s in (1.0, -1.0)]
        for d in dirs:
            hydrogens.append((k, [c[i] + CH * d[i] for i in range(3)]))
    for n, (k, h) in enumerate(hydrogens):
        atoms.append(("H%d" % (n + 1), "H", "HC", 0.09, *h))
    # Atom 1 holds its C-C bond first, then its hydrogens.
    for k in range(19):
        bonds.append((k, k + 1, "s"))
    for n, (k, _) in enumerate(hydrogens):
        bonds.append((k, 20 + n, "s"))
    bonds.sort(key=lambda b: (b[0], b[1]))
    hin = Hin("n-eicosane C20H42, all-trans")
    hin.add(atoms, bonds)
    return hin.text()


COVALENT = {"H": 0.32, "C": 0.77, "N": 0.71, "O": 0.68, "P": 1.05}


def perceive(atoms):
    bonds = []
    for i in range(len(atoms)):
        for j in range(i + 1, len(atoms)):
            ei, ej = atoms[i][0], atoms[j][0]
            if ei == "H" and ej == "H":
                continue
            if math.dist(atoms[i][1:], atoms[j][1:]) < COVALENT[ei] + COVALENT[ej] + 0.4:
                bonds.append((i, j))
    return bonds


def components(n, bonds):
    adj = collections.defaultdict(list)
    for i, j in bonds:
        adj[i].append(j)
        adj[j].append(i)
    seen, out = set(), []
    for s in range(n):
        if s in seen:
            continue
        comp, stack = [], [s]
        seen.add(s)
        while stack:
            x = stack.pop()
            comp.append(x)
            for y in adj[x]:
                if y not in seen:
                    seen.add(y)
                    stack.append(y)
        out.append(sorted(comp))
    return out, adj


def obabel_fasta(sequence, title):
    with tempfile.TemporaryDirectory() as tmp:
        fa = os.path.join(tmp, "s.fa")
        with open(fa, "w") as f:
            f.write(">%s\n%s\n" % (title, sequence))
        sdf = subprocess.run(["obabel", "-ifasta", fa, "-osdf"], check=True, capture_output=True, text=True).stdout
    lines = sdf.split("\n")
    n = int(lines[3][:3])
    return [(lines[4 + i][31:34].strip(), float(lines[4 + i][0:10]), float(lines[4 + i][10:20]),
             float(lines[4 + i][20:30])) for i in range(n)]


def dna():
    atoms = obabel_fasta("AAATTT", "dna")
    bonds = perceive(atoms)
    strands, adj = components(len(atoms), bonds)
    assert len(strands) == 2, "the builder should give two strands"
    drop = set()
    for strand in strands:
        # Open Babel ends each strand with a 5' phosphate carrying an OH and a 3' OH. The chain's
        # repeating unit has neither: drop the phosphate's hydroxyl O and its H, and the 3' H.
        hydroxyl_h = [h for h in strand if atoms[h][0] == "H" and atoms[adj[h][0]][0] == "O"]
        assert len(hydroxyl_h) == 2, hydroxyl_h
        for h in hydroxyl_h:
            o = adj[h][0]
            drop.add(h)
            if any(atoms[x][0] == "P" for x in adj[o]):
                drop.add(o)
    hin = Hin("B-DNA 5'-AAATTT-3' double strand, anionic phosphates, ends trimmed to the repeating unit")
    for strand in strands:
        keep = [i for i in strand if i not in drop]
        index = {a: k for k, a in enumerate(keep)}
        charge = {"P": 1.0}
        mol_atoms = []
        for a in keep:
            el = atoms[a][0]
            # Each phosphate carries one negative charge, shared by its two free oxygens.
            q = 0.0
            if el == "O" and len(adj[a]) == 1 and atoms[adj[a][0]][0] == "P":
                q = -0.5
            mol_atoms.append(("%s%d" % (el, index[a] + 1), el, "**", q, *atoms[a][1:]))
        del charge
        mol_bonds = [(index[i], index[j], "s") for i, j in bonds if i in index and j in index]
        hin.add(mol_atoms, mol_bonds)
    return hin.text()


def conh():
    # C at the origin, N along x; O on C and H on N on the same side (cis), both at 120 degrees.
    a = math.radians(60.0)
    atoms = [("C", "C", "C", 0.5, 0.0, 0.0, 0.0),
             ("O", "O", "O", -0.5, -1.23 * math.cos(a), 1.23 * math.sin(a), 0.0),
             ("N", "N", "N", -0.4, 1.33, 0.0, 0.0),
             ("H", "H", "H", 0.4, 1.33 + 1.01 * math.cos(a), 1.01 * math.sin(a), 0.0)]
    hin = Hin("planar amide fragment, O=C-N-H cis")
    hin.add(atoms, [(0, 1, "d"), (0, 2, "s"), (2, 3, "s")])
    return hin.text()


def two_h2():
    hin = Hin("two H2 molecules, centres 1 A apart in x and in y")
    for cx, cy in ((0.0, 0.0), (1.0, 1.0)):
        hin.add([("H1", "H", "H", 0.0, cx, cy, -0.37), ("H2", "H", "H", 0.0, cx, cy, 0.37)], [(0, 1, "s")])
    return hin.text()


def c2():
    hin = Hin("two carbons, one single bond")
    hin.add([("C1", "C", "CT", 0.0, 0.0, 0.0, 0.0), ("C2", "C", "CT", 0.0, CC, 0.0, 0.0)], [(0, 1, "s")])
    return hin.text()


def hh():
    hin = Hin("two hydrogens 3 A apart")
    hin.add([("H1", "H", "HC", 0.0, 0.0, 0.0, 0.0)], [])
    hin.add([("H2", "H", "HC", 0.0, 3.0, 0.0, 0.0)], [])
    return hin.text()


def hnccO():
    # Backbone N-CA-C=O with an H on N first; OPLS-AA types of a peptide N, its H, CH2 and a
    # carbonyl, ending in a bare amide N. The carbonyl and the end N are turned 20 degrees about
    # CA-C out of the backbone's plane: the torsion across that bond then pulls (a flat one sits
    # at an extremum of its energy and exerts no force).
    atoms = [("H1", "H", "H", 0.36, -0.35, 0.93, 0.12),
             ("N", "N", "N", -0.50, 0.0, 0.0, 0.0),
             ("CA", "C", "CT_2", 0.06, 1.47, 0.0, 0.0),
             ("C", "C", "C", 0.45, 2.01, 1.42, 0.0),
             ("O", "O", "O", -0.45, 1.34, 2.38, 0.37),
             ("H2", "H", "H", 0.36, -0.33, -0.47, -0.83),
             ("HA1", "H", "HC", 0.06, 1.83, -0.52, 0.89),
             ("HA2", "H", "HC", 0.06, 1.83, -0.52, -0.89),
             ("N2", "N", "N", -0.40, 3.27, 1.48, -0.42)]
    hin = Hin("H2N-CH2-C(=O)-N fragment")
    hin.add(atoms, [(0, 1, "s"), (1, 2, "s"), (1, 5, "s"), (2, 3, "s"), (2, 6, "s"), (2, 7, "s"),
                    (3, 4, "d"), (3, 8, "s")])
    return hin.text()


def box(side, spacing, seed):
    # A simple cubic lattice with every site shifted by up to 0.3 A in each direction, drawn from
    # a fixed linear congruential sequence, so the box is disordered but reproducible. Sites
    # alternate +0.2 and -0.2 e like a rock-salt lattice; each is a molecule of its own.
    state = seed

    def rnd():
        nonlocal state
        state = (1103515245 * state + 12345) % 2147483648
        return state / 2147483648.0

    hin = Hin("liquid-like box of %d charged Lennard-Jones sites, spacing %.2f A" % (side ** 3, spacing))
    for i in range(side):
        for j in range(side):
            for k in range(side):
                q = 0.2 if (i + j + k) % 2 == 0 else -0.2
                x, y, z = [n * spacing + 0.6 * (rnd() - 0.5) for n in (i, j, k)]
                hin.add([("CT", "C", "CT", q, x, y, z)], [])
    return hin.text()


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "data", "Tests"))
    out = p.parse_args().out
    files = {"C20.hin": eicosane(), "B_DNA_6.hin": dna(), "CONH-0.hin": conh(), "mc-mc.hin": two_h2(),
             "C2.hin": c2(), "HH.hin": hh(), "HNCCO.hin": hnccO(), "I512.hin": box(8, 3.6, 512),
             "I4096.hin": box(16, 3.6, 4096)}
    for name, text in files.items():
        with open(os.path.join(out, name), "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
