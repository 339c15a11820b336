#!/usr/bin/python3
# Debian's Python modules load only under /usr/bin/python3.
"""Makes the capped-peptide inputs of the energy and typing cross-checks.

For each peptide the heavy atoms are built here by standard geometry (bond lengths, angles and
dihedrals placed one atom at a time), then GROMACS `gmx pdb2gmx` adds the hydrogens and writes
the topology, once with amber94.ff and once with oplsaa.ff. Written into tests/fixtures/peptides/:

  <name>.heavy.pdb          the built heavy atoms
  <name>.<ff>.pdb           all atoms as pdb2gmx placed them (the coordinates both engines use)
  <name>.<ff>.top           pdb2gmx's topology (it includes <ff>.ff from the GROMACS data folder)

Usage: /usr/bin/python3 tools/make_peptide_fixtures.py [--out tests/fixtures/peptides]
"""

import argparse
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

# Peptide backbone (Engh & Huber): lengths in A, angles in degrees.
N_CA, CA_C, C_N, C_O = 1.458, 1.525, 1.329, 1.231
N_CA_C, CA_C_N, C_N_CA, CA_C_O = 111.2, 116.2, 121.7, 120.5

# Side chains: (atom, three reference atoms, length, angle, dihedral); the dihedral is taken
# over the three references and the new atom. CB comes first for every residue but GLY.
CB = [("CB", ("C", "N", "CA"), 1.530, 110.5, -122.6)]
SIDE_CHAINS = {
    "ALA": CB,
    "GLY": [],
    "SER": CB + [("OG", ("N", "CA", "CB"), 1.417, 110.8, 180)],
    "LYS": CB + [("CG", ("N", "CA", "CB"), 1.520, 114.1, 180), ("CD", ("CA", "CB", "CG"), 1.520, 111.3, 180),
                 ("CE", ("CB", "CG", "CD"), 1.520, 111.3, 180), ("NZ", ("CG", "CD", "CE"), 1.489, 111.9, 180)],
    "PHE": CB + [("CG", ("N", "CA", "CB"), 1.502, 113.8, 180), ("CD1", ("CA", "CB", "CG"), 1.389, 120.7, 90),
                 ("CD2", ("CA", "CB", "CG"), 1.389, 120.7, -90), ("CE1", ("CB", "CG", "CD1"), 1.389, 120.7, 180),
                 ("CE2", ("CB", "CG", "CD2"), 1.389, 120.7, 180), ("CZ", ("CG", "CD1", "CE1"), 1.389, 120.0, 0)],
    "HIE": CB + [("CG", ("N", "CA", "CB"), 1.497, 113.7, 180), ("ND1", ("CA", "CB", "CG"), 1.378, 122.7, 90),
                 ("CD2", ("CA", "CB", "CG"), 1.356, 131.0, -90), ("CE1", ("CB", "CG", "ND1"), 1.321, 109.0, 180),
                 ("NE2", ("CB", "CG", "CD2"), 1.374, 107.0, 180)],
    "PRO": CB + [("CG", ("N", "CA", "CB"), 1.495, 104.5, 30), ("CD", ("CA", "CB", "CG"), 1.507, 105.5, -35)],
    "GLU": CB + [("CG", ("N", "CA", "CB"), 1.520, 114.1, 180), ("CD", ("CA", "CB", "CG"), 1.516, 113.3, 180),
                 ("OE1", ("CB", "CG", "CD"), 1.249, 118.4, 0), ("OE2", ("CB", "CG", "CD"), 1.249, 118.4, 180)],
    "ASP": CB + [("CG", ("N", "CA", "CB"), 1.516, 112.6, 180), ("OD1", ("CA", "CB", "CG"), 1.249, 118.4, 30),
                 ("OD2", ("CA", "CB", "CG"), 1.249, 118.4, -150)],
    "TRP": CB + [("CG", ("N", "CA", "CB"), 1.498, 114.3, 180), ("CD1", ("CA", "CB", "CG"), 1.365, 127.1, -90),
                 ("CD2", ("CA", "CB", "CG"), 1.433, 126.6, 90), ("NE1", ("CB", "CG", "CD1"), 1.374, 110.2, 180),
                 ("CE2", ("CB", "CG", "CD2"), 1.409, 107.2, 180), ("CE3", ("CB", "CG", "CD2"), 1.398, 133.9, 0),
                 ("CZ2", ("CG", "CD2", "CE2"), 1.394, 122.4, 180), ("CZ3", ("CG", "CD2", "CE3"), 1.382, 118.7, 180),
                 ("CH2", ("CD2", "CE2", "CZ2"), 1.368, 117.5, 0)],
    "ARG": CB + [("CG", ("N", "CA", "CB"), 1.520, 114.1, 180), ("CD", ("CA", "CB", "CG"), 1.520, 111.3, 180),
                 ("NE", ("CB", "CG", "CD"), 1.460, 112.0, 180), ("CZ", ("CG", "CD", "NE"), 1.329, 124.2, 180),
                 ("NH1", ("CD", "NE", "CZ"), 1.326, 120.0, 0), ("NH2", ("CD", "NE", "CZ"), 1.326, 120.0, 180)],
    "GLN": CB + [("CG", ("N", "CA", "CB"), 1.520, 114.1, -60), ("CD", ("CA", "CB", "CG"), 1.516, 112.6, 180),
                 ("OE1", ("CB", "CG", "CD"), 1.231, 120.8, 0), ("NE2", ("CB", "CG", "CD"), 1.328, 116.4, 180)],
    "ASN": CB + [("CG", ("N", "CA", "CB"), 1.516, 112.6, -60), ("OD1", ("CA", "CB", "CG"), 1.231, 120.8, -60),
                 ("ND2", ("CA", "CB", "CG"), 1.328, 116.4, 120)],
}

# name: residues between the caps, (phi, psi) of a beta strand, phi of proline fixed.
PEPTIDES = {
    "ace_ala_nme": ["ALA"],
    "ace_10mer_nme": ["ALA", "PRO", "PHE", "LYS", "HIE", "GLU", "TRP", "ASP", "SER", "LYS"],
    # The amide and guanidinium NH2 groups, whose impropers have wildcards next to hydrogens.
    "ace_rqn_nme": ["ARG", "GLN", "ASN", "ALA", "ARG"],
}
PHI, PSI, PRO_PHI = -120.0, 130.0, -65.0
# Each heavy atom is then moved by up to this much (A) in each axis, the same way on every run,
# so that no planar group (rings, amides, carboxylates) is exactly flat and every improper term
# counts.
SHAKE = 0.06
# The building blocks of oplsaa.ff that stand for amber94.ff's names.
OPLS_NAMES = {"NME": "NAC", "HIE": "HISE"}


def place(a, b, c, length, angle, dihedral):
    """The point d with |cd| = length, angle bcd and dihedral abcd (degrees)."""
    angle, dihedral = math.radians(angle), math.radians(dihedral)
    bc = (c - b) / np.linalg.norm(c - b)
    n = np.cross(b - a, bc)
    n /= np.linalg.norm(n)
    m = np.cross(n, bc)
    d2 = np.array([-length * math.cos(angle), length * math.sin(angle) * math.cos(dihedral),
                   length * math.sin(angle) * math.sin(dihedral)])
    return c + d2[0] * bc + d2[1] * m + d2[2] * n


def build(residues):
    """[(residue name, residue number, atom name, position)] of the capped chain."""
    atoms = []
    # ACE: its methyl stands where a residue's CA would, a helper point where its N would.
    prev = {"N": np.array([-0.5, 1.4, 0.0]), "CA": np.zeros(3), "C": np.array([1.52, 0.0, 0.0])}
    ace = [("CH3", prev["CA"]), ("C", prev["C"])]
    psi = PSI
    chain = []
    for number, name in enumerate(residues, start=2):
        n = place(prev["N"], prev["CA"], prev["C"], C_N, CA_C_N, psi)
        ca = place(prev["CA"], prev["C"], n, N_CA, C_N_CA, 180.0)
        phi = PRO_PHI if name == "PRO" else PHI
        c = place(prev["C"], n, ca, CA_C, N_CA_C, phi)
        o_prev = place(n, prev["CA"], prev["C"], C_O, CA_C_O, 180.0)
        if chain:
            chain[-1][2].append(("O", o_prev))
        else:
            ace.append(("O", o_prev))
        res = {"N": n, "CA": ca, "C": c}
        for atom, (r1, r2, r3), length, angle, dihedral in SIDE_CHAINS[name]:
            res[atom] = place(res[r1], res[r2], res[r3], length, angle, dihedral)
        chain.append((name, number, [(k, v) for k, v in res.items()]))
        prev = res
    # NME: its methyl stands where the next CA would.
    n = place(prev["N"], prev["CA"], prev["C"], C_N, CA_C_N, psi)
    ch3 = place(prev["CA"], prev["C"], n, 1.449, C_N_CA, 180.0)
    chain[-1][2].append(("O", place(n, prev["CA"], prev["C"], C_O, CA_C_O, 180.0)))
    atoms += [("ACE", 1, a, p) for a, p in ace]
    for name, number, res in chain:
        atoms += [(name, number, a, p) for a, p in res]
    atoms += [("NME", len(residues) + 2, "N", n), ("NME", len(residues) + 2, "CH3", ch3)]
    shake = np.random.default_rng(20261214).uniform(-SHAKE, SHAKE, size=(len(atoms), 3))
    return [(r, number, a, p + d) for (r, number, a, p), d in zip(atoms, shake)]


def write_pdb(path, atoms):
    with open(path, "w") as out:
        for i, (res, number, name, p) in enumerate(atoms, start=1):
            label = name if len(name) == 4 else " " + name
            out.write("ATOM  %5d %-4s %-4sA%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n"
                      % (i, label, res, number, p[0], p[1], p[2], name[0]))
        out.write("TER\nEND\n")


def pdb2gmx(heavy, force_field, pdb, top):
    with tempfile.TemporaryDirectory() as work:
        command = ["gmx", "-quiet", "pdb2gmx", "-f", heavy, "-o", pdb, "-p", top, "-i", os.path.join(work, "posre.itp"),
                   "-ff", force_field, "-water", "none", "-ignh"]
        # Both caps are residues of their own: no terminus is added at either end. oplsaa.ff
        # asks for the termini; its choice 3 is "None" at both ends. amber94.ff does not ask.
        answers = ""
        if force_field == "oplsaa":
            command.append("-ter")
            answers = "3\n3\n"
        done = subprocess.run(command, input=answers, text=True, capture_output=True, cwd=work, timeout=120)
        if done.returncode != 0:
            sys.exit("gmx pdb2gmx failed:\n" + done.stderr)
    # The topology names its own path in a comment; keep only what does not depend on the folder.
    with open(top) as f:
        lines = [line for line in f if not line.startswith(";")]
    with open(top, "w") as f:
        f.writelines(lines)


# Peptides whose every atom, hydrogens included, is moved after pdb2gmx by up to 0.06 A (a fixed
# random sequence), so that no group pdb2gmx made flat stays flat: an improper whose outer atoms
# are taken in another order then gives another energy.
MOVED_AFTER = {"ace_rqn_nme"}


def move_every_atom(pdb, seed):
    rng = np.random.default_rng(seed)
    with open(pdb) as f:
        lines = f.readlines()
    with open(pdb, "w") as f:
        for line in lines:
            if line.startswith(("ATOM", "HETATM")):
                shift = rng.uniform(-0.06, 0.06, 3)
                xyz = [float(line[30 + 8 * k:38 + 8 * k]) + shift[k] for k in range(3)]
                line = line[:30] + "%8.3f%8.3f%8.3f" % tuple(xyz) + line[54:]
            f.write(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures", "peptides"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, residues in PEPTIDES.items():
        atoms = build(residues)
        heavy = os.path.abspath(os.path.join(args.out, name + ".heavy.pdb"))
        write_pdb(heavy, atoms)
        for force_field, renamed in (("amber94", {}), ("oplsaa", OPLS_NAMES)):
            base = os.path.abspath(os.path.join(args.out, "%s.%s" % (name, force_field)))
            with tempfile.TemporaryDirectory() as work:
                named = os.path.join(work, "heavy.pdb")
                write_pdb(named, [(renamed.get(r, r), n, a, p) for r, n, a, p in atoms])
                pdb2gmx(named, force_field, base + ".pdb", base + ".top")
            if name in MOVED_AFTER:
                move_every_atom(base + ".pdb", 20260)


if __name__ == "__main__":
    main()
