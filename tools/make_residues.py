#!/usr/bin/python3
# Debian's Python modules load only under /usr/bin/python3.
"""Makes the residue repository: data/Repository/- Amino Acids/ and data/Repository/- B-DNA/.

Each residue file holds one capped residue, ACE-X-NME. Its heavy atoms are built here by standard
geometry (bond lengths, angles and dihedrals placed one atom at a time, Engh & Huber backbone),
then GROMACS `gmx pdb2gmx` with amber94.ff adds the hydrogens by its hydrogen database and gives
each atom its amber94.ff name, type and charge. The file is written in the native model format as
its reader reads it: atoms with the fine type "<block>_<atom>" of data/ForceField/FineType.qvl,
bonds of the topology, the three residues (leading cap, residue, trailing cap) and their joints,
"@Alias" (three-letter code) and "@Short_alias" (one-letter code).

Every file is then relaxed under amber94's bond and angle terms alone (OpenMM, Reference platform)
with its conformation held (one heavy-atom torsion about each bond outside rings, and proline's
phi): hydrogens come to their force-field rest lengths and rings close at the force field's lengths
and angles, where standard geometry and pdb2gmx's 1 A hydrogens leave them strained.

Joints (stub, terminal, directional): the leading cap (N of X, C, CH3), the residue's first
(C of ACE, N, CA) and last (N of NME, C, CA), the trailing cap (C of X, N, CH3). The directional
atoms stand on opposite sides of the joined bond, so a join makes a trans peptide.

The conformation files ("- default -.conf", "alpha-helix.conf", "beta-strand.conf", "PPII.conf")
name the backbone torsions by the descriptive fine-type names (C_amide, N_amide, C_alpha) and
the peptide torsion across the joint by "Joint".

B-DNA: each nucleotide file holds one single-stranded trinucleotide of one base, its heavy atoms
as Open Babel's FASTA reader builds a B-DNA strand (`obabel -ifasta -a1`, the 5' phosphate left
out), hydrogens, names, bonds and charges again from `gmx pdb2gmx` with amber94.ff's DNA blocks;
the strand is then relaxed with its bases held and its backbone brought to the BI form of B-DNA
crystal structures (relaxed_strand), since Open Babel's fibre-model backbone puts each sugar
against the next nucleotide's phosphate. The forms:
the nucleotide alone XN (both ends hydroxyls; it starts a strand), the nucleotide X, and the 3' end
X3 (it grows a strand). Joints: XN's (its H3T, O3', C3'), the nucleotide's first (O3' of XN, P,
O5') and last (P of X3, O3', C3'), X3's first (O3' of X, P, O5') and last (its H3T, O3', C3').
Each H3T stands in the strand's epsilon torsion. Its "- default -.conf" sets the torsion across
the joint (C3'-O3'-P-O5') to the value the strand was built with.

Deterministic: the same gromacs-data, openbabel and program versions give the same files.
Usage: /usr/bin/python3 tools/make_residues.py [--out data/Repository]
"""

import argparse
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

N_CA, CA_C, C_N, C_O = 1.458, 1.525, 1.329, 1.231
N_CA_C, CA_C_N, C_N_CA, CA_C_O = 111.2, 116.2, 121.7, 120.5
# The residues are built as a beta strand; proline's phi is held by its ring.
PHI, PSI, PRO_PHI = -120.0, 130.0, -65.0

CB = [("CB", ("C", "N", "CA"), 1.530, 110.5, -122.6)]
# Bonds whose force-field rest length lies far from real structures, relaxed to the real one
# instead: proline's N-CD (amber94 1.449 A as any N-CT; Engh & Huber 1.473 A).
REAL_LENGTHS = {("PRO", "N", "CD"): 1.473}
# (atom, three reference atoms, length, angle, dihedral over the references and the new atom).
# Each side chain stands in one common rotamer of real proteins that lets any sequence be built in
# every conformation below without contacts between atoms more than three bonds apart: the
# aromatic residues' commonest ones (m-85, t80) meet the backbone in a helix or the side chain two
# residues on in a strand, so they take m-30 (Trp m-10); Met mtp and Lys with chi1 -67 keep clear
# of a beta-branched methyl four residues back in a helix (see data/PROVENANCE.md).
SIDE_CHAINS = {
    "ALA": CB,
    "GLY": [],
    "SER": CB + [("OG", ("N", "CA", "CB"), 1.417, 110.8, 180)],
    "CYS": CB + [("SG", ("N", "CA", "CB"), 1.808, 114.4, -60)],
    "THR": CB + [("OG1", ("N", "CA", "CB"), 1.433, 109.2, -60), ("CG2", ("N", "CA", "CB"), 1.521, 111.1, 180)],
    "VAL": CB + [("CG1", ("N", "CA", "CB"), 1.527, 110.7, 180), ("CG2", ("N", "CA", "CB"), 1.527, 110.4, -60)],
    "ILE": CB + [("CG1", ("N", "CA", "CB"), 1.530, 110.4, -60), ("CG2", ("N", "CA", "CB"), 1.527, 110.5, 180),
                 ("CD1", ("CA", "CB", "CG1"), 1.513, 113.8, 180)],
    "LEU": CB + [("CG", ("N", "CA", "CB"), 1.530, 116.3, -60), ("CD1", ("CA", "CB", "CG"), 1.524, 110.7, 180),
                 ("CD2", ("CA", "CB", "CG"), 1.525, 110.7, -60)],
    "MET": CB + [("CG", ("N", "CA", "CB"), 1.520, 114.1, -60), ("SD", ("CA", "CB", "CG"), 1.807, 112.7, 180),
                 ("CE", ("CB", "CG", "SD"), 1.789, 100.8, 70)],
    "ASN": CB + [("CG", ("N", "CA", "CB"), 1.516, 112.6, -60), ("OD1", ("CA", "CB", "CG"), 1.231, 120.8, -20),
                 ("ND2", ("CA", "CB", "CG"), 1.328, 116.4, 160)],
    "GLN": CB + [("CG", ("N", "CA", "CB"), 1.520, 114.1, -60), ("CD", ("CA", "CB", "CG"), 1.516, 112.6, 180),
                 ("OE1", ("CB", "CG", "CD"), 1.231, 120.8, 0), ("NE2", ("CB", "CG", "CD"), 1.328, 116.4, 180)],
    "ASP": CB + [("CG", ("N", "CA", "CB"), 1.516, 112.6, -60), ("OD1", ("CA", "CB", "CG"), 1.249, 118.4, -20),
                 ("OD2", ("CA", "CB", "CG"), 1.249, 118.4, 160)],
    "GLU": CB + [("CG", ("N", "CA", "CB"), 1.520, 114.1, -60), ("CD", ("CA", "CB", "CG"), 1.516, 113.3, 180),
                 ("OE1", ("CB", "CG", "CD"), 1.249, 118.4, -10), ("OE2", ("CB", "CG", "CD"), 1.249, 118.4, 170)],
    "LYS": CB + [("CG", ("N", "CA", "CB"), 1.520, 114.1, -67), ("CD", ("CA", "CB", "CG"), 1.520, 111.3, 180),
                 ("CE", ("CB", "CG", "CD"), 1.520, 111.3, 180), ("NZ", ("CG", "CD", "CE"), 1.489, 111.9, 180)],
    "ARG": CB + [("CG", ("N", "CA", "CB"), 1.520, 114.1, -60), ("CD", ("CA", "CB", "CG"), 1.520, 111.3, 180),
                 ("NE", ("CB", "CG", "CD"), 1.460, 112.0, 180), ("CZ", ("CG", "CD", "NE"), 1.329, 124.2, 180),
                 ("NH1", ("CD", "NE", "CZ"), 1.326, 120.0, 0), ("NH2", ("CD", "NE", "CZ"), 1.326, 120.0, 180)],
    "PHE": CB + [("CG", ("N", "CA", "CB"), 1.502, 113.8, -60), ("CD1", ("CA", "CB", "CG"), 1.389, 120.0, -30),
                 ("CD2", ("CA", "CB", "CG"), 1.389, 120.0, 150), ("CE1", ("CB", "CG", "CD1"), 1.389, 120.0, 180),
                 ("CE2", ("CB", "CG", "CD2"), 1.389, 120.0, 180), ("CZ", ("CG", "CD1", "CE1"), 1.389, 120.0, 0)],
    "TYR": CB + [("CG", ("N", "CA", "CB"), 1.512, 114.0, -60), ("CD1", ("CA", "CB", "CG"), 1.389, 120.8, -30),
                 ("CD2", ("CA", "CB", "CG"), 1.389, 120.8, 150), ("CE1", ("CB", "CG", "CD1"), 1.382, 121.2, 180),
                 ("CE2", ("CB", "CG", "CD2"), 1.382, 121.2, 180), ("CZ", ("CG", "CD1", "CE1"), 1.378, 119.6, 0),
                 ("OH", ("CD1", "CE1", "CZ"), 1.376, 119.9, 180)],
    "HIE": CB + [("CG", ("N", "CA", "CB"), 1.497, 113.7, -60), ("ND1", ("CA", "CB", "CG"), 1.378, 122.7, -70),
                 ("CD2", ("CA", "CB", "CG"), 1.356, 131.0, 110), ("CE1", ("CB", "CG", "ND1"), 1.321, 109.0, 180),
                 ("NE2", ("CB", "CG", "CD2"), 1.374, 107.0, 180)],
    "TRP": CB + [("CG", ("N", "CA", "CB"), 1.498, 114.3, -60), ("CD1", ("CA", "CB", "CG"), 1.365, 127.1, -10),
                 ("CD2", ("CA", "CB", "CG"), 1.433, 126.6, 170), ("NE1", ("CB", "CG", "CD1"), 1.374, 110.2, 180),
                 ("CE2", ("CB", "CG", "CD2"), 1.409, 107.2, 180), ("CE3", ("CB", "CG", "CD2"), 1.398, 133.9, 0),
                 ("CZ2", ("CG", "CD2", "CE2"), 1.394, 122.4, 180), ("CZ3", ("CG", "CD2", "CE3"), 1.382, 118.7, 180),
                 ("CH2", ("CD2", "CE2", "CZ2"), 1.368, 117.5, 0)],
    "PRO": CB + [("CG", ("N", "CA", "CB"), 1.495, 104.5, -29), ("CD", ("CA", "CB", "CG"), 1.507, 105.5, 38)],
}

# amber94.ff block, three-letter code, one-letter code, full name (the file name).
AMINO_ACIDS = [
    ("ALA", "Ala", "A", "Alanine"), ("ARG", "Arg", "R", "Arginine"), ("ASN", "Asn", "N", "Asparagine"),
    ("ASP", "Asp", "D", "Aspartic acid"), ("CYS", "Cys", "C", "Cysteine"), ("GLU", "Glu", "E", "Glutamic acid"),
    ("GLN", "Gln", "Q", "Glutamine"), ("GLY", "Gly", "G", "Glycine"), ("HIE", "His", "H", "Histidine"),
    ("ILE", "Ile", "I", "Isoleucine"), ("LEU", "Leu", "L", "Leucine"), ("LYS", "Lys", "K", "Lysine"),
    ("MET", "Met", "M", "Methionine"), ("PHE", "Phe", "F", "Phenylalanine"), ("PRO", "Pro", "P", "Proline"),
    ("SER", "Ser", "S", "Serine"), ("THR", "Thr", "T", "Threonine"), ("TRP", "Trp", "W", "Tryptophan"),
    ("TYR", "Tyr", "Y", "Tyrosine"), ("VAL", "Val", "V", "Valine"),
]

# name, phi, psi; "Joint" (the peptide torsion CA-C-N-CA across the joint) is trans in each. The
# alpha helix is the mean of real proteins' helices (Hovmoller, Zhou & Ohlson 2002).
CONFORMATIONS = [
    ("- default -", None, None),
    ("alpha-helix", -63.8, -41.1),
    ("beta-strand", -120.0, 130.0),
    ("PPII", -75.0, 145.0),
]

ELEMENTS = {"C": "C", "N": "N", "O": "O", "H": "H", "S": "S", "P": "P"}

# Bond orders: Open Babel's residue table (its PDB reader's bond orders of the amino acids).
RESDATA = "/usr/share/openbabel/3.1.1/resdata.txt"
MOL2_ORDERS = {"1": "s", "2": "d", "3": "t", "ar": "a", "am": "m"}
# Where our residue differs from the table's: the carboxylates are charged, their two oxygens
# alike (the table has the acid's C=O and C-OH), so both bonds are aromatic (1.5 each); the
# table's HIE lacks the ND1=CE1 double bond of its ring (it types CE1 as sp3).
ORDER_CHANGES = {"ASP": {("CG", "OD1"): "a", ("CG", "OD2"): "a"}, "GLU": {("CD", "OE1"): "a", ("CD", "OE2"): "a"},
                 "HIE": {("CE1", "ND1"): "d"}}
# The charged phosphate of a nucleotide likewise: its two free oxygens alike.
PHOSPHATE_ORDERS = {("P", "O1P"): "a", ("P", "O2P"): "a"}
# The weights of the orders in the program's valence rule, and the full valences it completes.
ORDER_WEIGHTS = {"s": 1.0, "a": 1.5, "d": 2.0, "t": 3.0}
FULL_VALENCE = {"C": 4, "N": 3, "O": 2, "S": 2}
# Charged nitrogens hold one hydrogen more than the neutral valence rule gives them.
CHARGED_NITROGENS = {("LYS", "NZ"), ("ARG", "NH2")}


# B-DNA: the nucleotides, their one-letter code, name, and the heavy atoms of the base in the
# order Open Babel's FASTA reader writes them, after the sugar-phosphate atoms.
SUGAR = ["P", "O1P", "O2P", "O5'", "C5'", "C4'", "O4'", "C3'", "O3'", "C2'", "C1'"]
NUCLEOTIDES = [
    ("DA", "A", "Adenine", ["N9", "C8", "N7", "C5", "C6", "N6", "N1", "C2", "N3", "C4"]),
    ("DC", "C", "Cytosine", ["N1", "C2", "O2", "N3", "C4", "N4", "C5", "C6"]),
    ("DG", "G", "Guanine", ["N9", "C8", "N7", "C5", "C6", "O6", "N1", "C2", "N2", "N3", "C4"]),
    ("DT", "T", "Thymine", ["N1", "C2", "O2", "N3", "C4", "O4", "C5", "C7", "C6"]),
]
# Bonds every built nucleotide must have (a check of the name mapping).
DNA_BONDS = [("P", "O5'"), ("O5'", "C5'"), ("C5'", "C4'"), ("C4'", "O4'"), ("C4'", "C3'"), ("C3'", "O3'"),
             ("C3'", "C2'"), ("C2'", "C1'"), ("C1'", "O4'")]
BASE_BONDS = {"DA": [("C1'", "N9"), ("N9", "C8"), ("C8", "N7"), ("N7", "C5"), ("C5", "C6"), ("C6", "N6"), ("C6", "N1"),
                     ("N1", "C2"), ("C2", "N3"), ("N3", "C4"), ("C4", "N9")],
              "DC": [("C1'", "N1"), ("N1", "C2"), ("C2", "O2"), ("C2", "N3"), ("N3", "C4"), ("C4", "N4"), ("C4", "C5"),
                     ("C5", "C6"), ("C6", "N1")],
              "DG": [("C1'", "N9"), ("N9", "C8"), ("C8", "N7"), ("N7", "C5"), ("C5", "C6"), ("C6", "O6"), ("C6", "N1"),
                     ("N1", "C2"), ("C2", "N2"), ("C2", "N3"), ("N3", "C4"), ("C4", "N9")],
              "DT": [("C1'", "N1"), ("N1", "C2"), ("C2", "O2"), ("C2", "N3"), ("N3", "C4"), ("C4", "O4"), ("C4", "C5"),
                     ("C5", "C7"), ("C5", "C6"), ("C6", "N1")]}


def open_babel_strand(base):
    """[(number 1-3, atom name, position)] of the heavy atoms of the strand XXX."""
    with tempfile.TemporaryDirectory() as work:
        fasta = os.path.join(work, "strand.fasta")
        with open(fasta, "w") as f:
            f.write(">strand\n%s\n" % (base * 3))
        done = subprocess.run(["obabel", "-ifasta", fasta, "-a1", "-omol2"], text=True, capture_output=True, timeout=120)
    lines = done.stdout.splitlines()
    if "@<TRIPOS>ATOM" not in lines:
        sys.exit("obabel built no strand of %s:\n%s" % (base, done.stderr))
    first, last = lines.index("@<TRIPOS>ATOM") + 1, lines.index("@<TRIPOS>BOND")
    heavy, serial = [], {}
    for line in lines[first:last]:
        w = line.split()
        if w[5] != "H":
            serial[w[0]] = len(heavy)
            heavy.append((w[5].split(".")[0], np.array([float(w[2]), float(w[3]), float(w[4])])))
    block = [b for b in NUCLEOTIDES if b[1] == base][0]
    names = SUGAR + block[3]
    # The 5' end starts with a terminal phosphate oxygen before P.
    heavy = heavy[1:]
    if len(heavy) < 3 * len(names):
        sys.exit("obabel's strand of %s has %d heavy atoms" % (base, len(heavy)))
    atoms, named = [], {}
    for n in range(3):
        for k, name in enumerate(names):
            element, p = heavy[n * len(names) + k]
            if element != name[0]:
                sys.exit("obabel's strand of %s: %s is %s" % (base, name, element))
            atoms.append((n + 1, name, p))
            named[n * len(names) + k + 1] = (n + 1, name)
    orders = {}
    bond_lines = lines[last + 1:lines.index("@<TRIPOS>SUBSTRUCTURE")] if "@<TRIPOS>SUBSTRUCTURE" in lines else lines[last + 1:]
    for line in bond_lines:
        w = line.split()
        if len(w) >= 4 and w[1] in serial and w[2] in serial:
            a, b = named.get(serial[w[1]]), named.get(serial[w[2]])
            if a and b and a[0] == b[0]:
                orders[(a[0], frozenset((a[1], b[1])))] = MOL2_ORDERS[w[3]]
    return atoms, orders


def dna_file(block, one, full, known, charges):
    strand, strand_orders = open_babel_strand(one)
    spot = {(n, a): p for n, a, p in strand}
    if block == "DC":
        # Open Babel's cytosine has N3 0.2 A off its ring place (C2-N3 1.51, N3-C4 1.15 A): it
        # goes back opposite C6 in the six-ring, the place N1 + C4 - C6 of a regular ring.
        for n in (1, 2, 3):
            spot[(n, "N3")] = spot[(n, "N1")] + spot[(n, "C4")] - spot[(n, "C6")]
        strand = [(n, a, spot[(n, a)]) for n, a, _ in strand]
    for n in (1, 2, 3):
        for a, b in DNA_BONDS + BASE_BONDS[block]:
            d = np.linalg.norm(spot[(n, a)] - spot[(n, b)])
            if not 1.2 < d < 1.65:
                sys.exit("%s nucleotide %d: %s-%s is %.3f A" % (block, n, a, b, d))
    # The 5' cap has no phosphate.
    names = {1: block + "5", 2: block, 3: block + "3"}
    heavy = [(names[n], n, a, p) for n, a, p in strand if not (n == 1 and a in ("P", "O1P", "O2P"))]
    atoms, bonds = pdb2gmx(heavy, strand=True)
    place_of = {r: n for n, r in names.items()}
    orders = []
    for i, j in bonds:
        (ri, _, a, _, _, _), (rj, _, b, _, _, _) = atoms[i], atoms[j]
        order = strand_orders.get((place_of[ri], frozenset((a, b))), "s") if ri == rj else "s"
        for (x, y), changed in PHOSPHATE_ORDERS.items():
            if {x, y} == {a, b}:
                order = changed
        orders.append(order)
    index = {(r, a): i for i, (r, _, a, _, _, _) in enumerate(atoms)}
    five, three = names[1], names[3]
    at = lambda r, a: atoms[index[(r, a)]][5]
    zeta = dihedral(at(five, "C3'"), at(five, "O3'"), at(block, "P"), at(block, "O5'"))
    # Each 3' hydroxyl hydrogen stands in the strand's epsilon (C4'-C3'-O3'-P) of the nucleotide's
    # own link to its 3' end (the links of the relaxed strand differ by a few degrees), at the length and
    # angle pdb2gmx and the relaxation give the 3' nucleotide's: the editor lays the next
    # phosphate along it, in the plane it makes with C3'.
    epsilon = dihedral(at(block, "C4'"), at(block, "C3'"), at(block, "O3'"), at(three, "P"))
    h3t_length = np.linalg.norm(at(three, "H3T") - at(three, "O3'"))
    h3t_angle = angle_at(at(three, "C3'"), at(three, "O3'"), at(three, "H3T"))
    h3t = lambda r: place(at(r, "C4'"), at(r, "C3'"), at(r, "O3'"), h3t_length, h3t_angle, epsilon)
    k = index[(three, "H3T")]
    atoms[k] = atoms[k][:5] + (h3t(three),)
    # The 5' nucleotide becomes the nucleotide alone (amber94's DXN: 5' hydroxyl and 3' hydroxyl),
    # the form a chain starts with: its O3' takes a hydrogen in place of the bond to the next P.
    lone = block + "N"
    o3 = index[(five, "O3'")]
    p = index[(block, "P")]
    atoms.insert(o3 + 1, (five, 1, "H3T", "HO", 0.0, h3t(five)))
    shift = lambda i: i + 1 if i > o3 else i
    kept = [((shift(i), shift(j)), order) for (i, j), order in zip(bonds, orders) if {i, j} != {o3, p}]
    bonds = [b for b, _ in kept] + [(o3, o3 + 1)]
    orders = [o for _, o in kept] + ["s"]
    for i, (r, n, a, mm, q, where) in enumerate(atoms):
        if r == five:
            fine = "%s_%s" % (lone, a.replace("'", "p"))
            if fine not in charges:
                sys.exit("fine type %s has no AMBER94 charge in FineType.qvl" % fine)
            atoms[i] = (lone, n, a, mm, charges[fine], where)
    five = lone
    check_valences(atoms, bonds, orders, full)
    index = {(r, a): i for i, (r, _, a, _, _, _) in enumerate(atoms)}
    j = lambda r, a: index[(r, a)]
    # The ends' own joints have their hydrogen H3T as stub: it marks where the next P goes, and
    # leaves when one is joined there.
    joints = [(j(five, "H3T"), j(five, "O3'"), j(five, "C3'"), 1),
              (j(five, "O3'"), j(block, "P"), j(block, "O5'"), 2),
              (j(three, "P"), j(block, "O3'"), j(block, "C3'"), 2),
              (j(block, "O3'"), j(three, "P"), j(three, "O5'"), 3),
              (j(three, "H3T"), j(three, "O3'"), j(three, "C3'"), 3)]
    # Each form is the nucleotide, and says so in a built strand.
    residues = [(five, "-", five, full), (block, one, block, full), (three, "-", three, full)]
    text = native_file(full, block, one, atoms, bonds, orders, residues, joints, known,
                       lambda res, name: "%s_%s" % (res, name.replace("'", "p")))
    return text, zeta


def resdata_orders(path=RESDATA):
    """{residue: {frozenset of two atom names: order letter}} of Open Babel's residue table."""
    table, residue = {}, None
    with open(path) as f:
        for line in f:
            w = line.split()
            if len(w) >= 2 and w[0] == "RES":
                residue = table.setdefault(w[1], {})
            elif len(w) >= 4 and w[0] == "BOND" and residue is not None:
                residue[frozenset((w[1], w[2]))] = MOL2_ORDERS[w[3]]
    return table


def check_valences(atoms, bonds, orders, file):
    """Stops unless the program's valence rule on the orders gives every heavy atom the hydrogens
    pdb2gmx gave it (a charged nitrogen one more)."""
    valence = [0.0] * len(atoms)
    hydrogens = [0] * len(atoms)
    for (i, j), order in zip(bonds, orders):
        for a, b in ((i, j), (j, i)):
            valence[a] += ORDER_WEIGHTS[order]
            if atoms[b][2][0] == "H":
                hydrogens[a] += 1
    for i, (res, _, name, _, _, _) in enumerate(atoms):
        if name[0] in FULL_VALENCE:
            missing = FULL_VALENCE[name[0]] - int(valence[i] - hydrogens[i] + 0.6)
            want = hydrogens[i] - (1 if (res, name) in CHARGED_NITROGENS else 0)
            if missing != want:
                sys.exit("%s: %s %s would get %d hydrogens, has %d" % (file, res, name, missing, hydrogens[i]))


def amino_acid_orders(atoms, bonds, table):
    """The order letter of each bond: Open Babel's table for the residue's own bonds (the caps'
    carbonyl as the backbone's), with ORDER_CHANGES."""
    orders = []
    for i, j in bonds:
        (ri, _, a, _, _, _), (rj, _, b, _, _, _) = atoms[i], atoms[j]
        order = "s"
        if ri == rj:
            key = "ALA" if ri == "ACE" else ri
            order = table.get(key, {}).get(frozenset((a, b)), "s")
            for (x, y), changed in ORDER_CHANGES.get(ri, {}).items():
                if {x, y} == {a, b}:
                    order = changed
        orders.append(order)
    return orders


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


def build(block):
    """[(residue name, number, atom name, position)] of ACE-block-NME, heavy atoms only."""
    ace_n = np.array([-0.5, 1.4, 0.0])  # a helper point where a residue's N would stand
    ace = {"CH3": np.zeros(3), "C": np.array([1.52, 0.0, 0.0])}
    n = place(ace_n, ace["CH3"], ace["C"], C_N, CA_C_N, PSI)
    ca = place(ace["CH3"], ace["C"], n, N_CA, C_N_CA, 180.0)
    c = place(ace["C"], n, ca, CA_C, N_CA_C, PRO_PHI if block == "PRO" else PHI)
    ace["O"] = place(n, ace["CH3"], ace["C"], C_O, CA_C_O, 180.0)
    res = {"N": n, "CA": ca, "C": c}
    for atom, (r1, r2, r3), length, angle, dihedral in SIDE_CHAINS[block]:
        res[atom] = place(res[r1], res[r2], res[r3], length, angle, dihedral)
    nme_n = place(res["N"], res["CA"], res["C"], C_N, CA_C_N, PSI)
    nme_ch3 = place(res["CA"], res["C"], nme_n, 1.449, C_N_CA, 180.0)
    res["O"] = place(nme_n, res["CA"], res["C"], C_O, CA_C_O, 180.0)
    return ([("ACE", 1, a, p) for a, p in ace.items()] + [(block, 2, a, p) for a, p in res.items()] +
            [("NME", 3, "N", nme_n), ("NME", 3, "CH3", nme_ch3)])


def write_pdb(path, atoms):
    with open(path, "w") as out:
        for i, (res, number, name, p) in enumerate(atoms, start=1):
            label = name if len(name) == 4 else " " + name
            out.write("ATOM  %5d %-4s %-4sA%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n"
                      % (i, label, res, number, p[0], p[1], p[2], name[0]))
        out.write("TER\nEND\n")


def minimised(system, places):
    """The places (angstrom) at the system's energy minimum from the given ones (OpenMM,
    Reference platform)."""
    import openmm
    from openmm import unit
    context = openmm.Context(system, openmm.VerletIntegrator(0.001), openmm.Platform.getPlatformByName("Reference"))
    context.setPositions([openmm.Vec3(*(p * 0.1)) for p in places])
    openmm.LocalEnergyMinimizer.minimize(context, 1.0e-6, 0)
    state = context.getState(getPositions=True)
    return [np.array(v) * 10.0 for v in state.getPositions(asNumpy=True).value_in_unit(unit.nanometer)]


def relaxed(work, places, hold, lengths=()):
    """The places after a minimisation under amber94's bond and angle terms alone (OpenMM,
    Reference platform), the torsions of hold (0-based quadruples) held where they are: every
    bond and angle, ring closures and hydrogens included, comes to its force-field rest value as
    far as the rings allow, and the conformation stays the one built."""
    import openmm
    from openmm import app, unit
    top = app.GromacsTopFile(os.path.join(work, "out.top"), includeDir="/usr/share/gromacs/top")
    system = top.createSystem(nonbondedMethod=app.NoCutoff, constraints=None)
    for k in reversed(range(system.getNumForces())):
        if not isinstance(system.getForce(k), (openmm.HarmonicBondForce, openmm.HarmonicAngleForce)):
            system.removeForce(k)
    for force in system.getForces():
        if isinstance(force, openmm.HarmonicBondForce):
            for k in range(force.getNumBonds()):
                i, j, _, stiffness = force.getBondParameters(k)
                for a, b, length in lengths:
                    if {i, j} == {a, b}:
                        force.setBondParameters(k, i, j, length * 0.1, stiffness)
    held = openmm.CustomTorsionForce("k*(1-cos(theta-theta0))")
    held.addGlobalParameter("k", 1.0e5)
    held.addPerTorsionParameter("theta0")
    for a, b, c, d in hold:
        held.addTorsion(a, b, c, d, [math.radians(dihedral(places[a], places[b], places[c], places[d]))])
    system.addForce(held)
    return minimised(system, places)


# The sugar-phosphate backbone of B-DNA as crystal structures have it (the BI form): the torsions
# alpha to zeta (P-O5', O5'-C5', C5'-C4', C4'-C3', C3'-O3', O3'-P; degrees) and the sugar's C2'-endo
# pucker (pseudorotation phase and amplitude). Open Babel's strand has the 1972 fibre model's
# C3'-exo sugar and backbone, which puts each sugar's C1' and C2' 3.4 and 2.7 A from the next
# nucleotide's C5' and phosphate oxygen, nearer than in any real B-DNA.
B_BACKBONE = {"alpha": -63.0, "beta": 171.0, "gamma": 54.0, "delta": 136.0, "epsilon": -169.0, "zeta": -108.0}
B_PUCKER = (162.0, 38.0)


def relaxed_strand(work, places, rows):
    """The places of a strand after a minimisation under amber94's bonded terms and van der Waals
    (no charges; OpenMM, Reference platform) with the bases' heavy atoms held where they are,
    which keeps the strand's helix and stacking, and the backbone's torsions and each sugar's
    ring torsions drawn toward the B form's (B_BACKBONE, B_PUCKER)."""
    import openmm
    from openmm import app, unit
    top = app.GromacsTopFile(os.path.join(work, "out.top"), includeDir="/usr/share/gromacs/top")
    system = top.createSystem(nonbondedMethod=app.NoCutoff, constraints=None)
    for force in system.getForces():
        if isinstance(force, openmm.NonbondedForce):
            for k in range(force.getNumParticles()):
                _, sigma, epsilon = force.getParticleParameters(k)
                force.setParticleParameters(k, 0.0, sigma, epsilon)
            for k in range(force.getNumExceptions()):
                i, j, _, sigma, epsilon = force.getExceptionParameters(k)
                force.setExceptionParameters(k, i, j, 0.0, sigma, epsilon)
    held = openmm.CustomExternalForce("k_held*((x-x0)^2+(y-y0)^2+(z-z0)^2)")
    held.addGlobalParameter("k_held", 1.0e5)
    for name in ("x0", "y0", "z0"):
        held.addPerParticleParameter(name)
    where = {}
    for i, (_, n, name, _, _) in enumerate(rows):
        where[(n, name)] = i
        backbone = name.endswith("'") or name.endswith("T") or name in ("P", "O1P", "O2P", "OP1", "OP2")
        if name[0] != "H" and not backbone:
            held.addParticle(i, list(places[i] * 0.1))
    system.addForce(held)
    # Global parameters are shared by name across a context's forces: each has its own.
    drawn = openmm.CustomTorsionForce("k_drawn*strength*(1-cos(theta-theta0))")
    drawn.addGlobalParameter("k_drawn", 50.0)
    drawn.addPerTorsionParameter("theta0")
    drawn.addPerTorsionParameter("strength")

    # Zeta is held (the strand's joint torsion, the same for all four files); the others are drawn.
    def draw(quad, value, strength=1.0):
        if all(a in where for a in quad):
            drawn.addTorsion(*(where[a] for a in quad), [math.radians(value), strength])

    phase, amplitude = B_PUCKER
    ring = ["C4'", "O4'", "C1'", "C2'", "C3'", "C4'", "O4'", "C1'"]
    for n in sorted({n for n, _ in where}):
        b = B_BACKBONE
        draw(((n - 1, "O3'"), (n, "P"), (n, "O5'"), (n, "C5'")), b["alpha"])
        draw(((n, "P"), (n, "O5'"), (n, "C5'"), (n, "C4'")), b["beta"])
        draw(((n, "O5'"), (n, "C5'"), (n, "C4'"), (n, "C3'")), b["gamma"])
        draw(((n, "C5'"), (n, "C4'"), (n, "C3'"), (n, "O3'")), b["delta"])
        draw(((n, "C4'"), (n, "C3'"), (n, "O3'"), (n + 1, "P")), b["epsilon"])
        draw(((n, "C3'"), (n, "O3'"), (n + 1, "P"), (n + 1, "O5'")), b["zeta"], 300.0)
        for j in range(5):
            draw(tuple((n, a) for a in ring[j:j + 4]), amplitude * math.cos(math.radians(phase + 144.0 * (j - 2))))
    system.addForce(drawn)
    return minimised(system, places)


def held_torsions(rows, bonds):
    """One torsion over heavy atoms about each bond between heavy atoms outside rings, and
    proline's phi: holding them keeps the conformation (backbone, side chains,
    sugar-phosphate) as built."""
    heavy = [r[2][0] != "H" for r in rows]
    near = {i: set() for i in range(len(rows))}
    for i, j in bonds:
        near[i].add(j)
        near[j].add(i)

    def in_ring(b, c):
        seen, todo = {b}, [x for x in near[b] if x != c]
        while todo:
            x = todo.pop()
            if x == c:
                return True
            if x not in seen:
                seen.add(x)
                todo += [y for y in near[x] if y not in seen and not (x == b and y == c)]
        return False

    # Backbone atoms first, so that phi, psi, omega and the strand's torsions are the ones held.
    backbone = ["N", "CA", "C", "CH3", "P", "O5'", "C5'", "C4'", "C3'", "O3'"]
    rank = lambda x: (backbone.index(rows[x][2]) if rows[x][2] in backbone else len(backbone), x)
    on_backbone = lambda x: rows[x][2] in backbone
    quads = []
    for b, c in bonds:
        if not (heavy[b] and heavy[c]):
            continue
        a = sorted((x for x in near[b] if x != c and heavy[x]), key=rank)
        d = sorted((x for x in near[c] if x != b and heavy[x]), key=rank)
        # About a ring bond only proline's phi and the sugar's ring torsions are held: proline's
        # ring closes around its phi, and the sugar keeps the pucker of the strand's form (left
        # free it relaxes toward the A form's, which shortens the strand).
        sugar = rows[b][2].endswith("'") and rows[c][2].endswith("'")
        if in_ring(b, c) and not sugar and not ({rows[b][2], rows[c][2]} == {"N", "CA"} and a and d and
                                                on_backbone(a[0]) and on_backbone(d[0])):
            continue
        if a and d:
            quads.append((a[0], b, c, d[0]))
    return quads


def eclipse_acetyl_methyl(rows, places):
    """Turns the acetyl cap's methyl hydrogens about CH3-C until HH31 eclipses the carbonyl O, the
    methyl's usual place; pdb2gmx stands one anti to it, where in a helix the hydrogens of
    the cap reach the side chain three residues on."""
    where = {(r[0], r[2]): i for i, r in enumerate(rows)}
    if ("ACE", "CH3") not in where:
        return
    ch3, c, o = (places[where[("ACE", a)]] for a in ("CH3", "C", "O"))
    axis = (ch3 - c) / np.linalg.norm(ch3 - c)
    turn = math.radians(-dihedral(places[where[("ACE", "HH31")]], ch3, c, o))
    for name in ("HH31", "HH32", "HH33"):
        i = where[("ACE", name)]
        v = places[i] - ch3
        # Rodrigues' rotation about the axis through CH3 (the dihedral about C-CH3 turns with it).
        v = v * math.cos(turn) + np.cross(axis, v) * math.sin(turn) + axis * np.dot(axis, v) * (1 - math.cos(turn))
        places[i] = ch3 + v


def pdb2gmx(atoms, strand=False):
    """[(residue, number, name, type, charge, position)], [(i, j)] as pdb2gmx gives them, the
    positions relaxed with the conformation held (see relaxed, held_torsions), or for a strand
    with its bases held and its backbone brought to the B form's (see relaxed_strand)."""
    with tempfile.TemporaryDirectory() as work:
        heavy = os.path.join(work, "heavy.pdb")
        write_pdb(heavy, atoms)
        command = ["gmx", "-quiet", "pdb2gmx", "-f", heavy, "-o", "out.pdb", "-p", "out.top", "-i", "posre.itp",
                   "-ff", "amber94", "-water", "none", "-ignh"]
        done = subprocess.run(command, text=True, capture_output=True, cwd=work, timeout=120)
        if done.returncode != 0:
            sys.exit("gmx pdb2gmx failed:\n" + done.stderr)
        with open(os.path.join(work, "out.pdb")) as f:
            places = [np.array([float(l[30:38]), float(l[38:46]), float(l[46:54])]) for l in f if l.startswith("ATOM")]
        rows, bonds, section = [], [], None
        with open(os.path.join(work, "out.top")) as f:
            for line in f:
                line = line.split(";")[0].strip()
                if line.startswith("["):
                    section = line.strip("[] ")
                    continue
                w = line.split()
                if section == "atoms" and len(w) >= 8:
                    rows.append((w[3], int(w[2]), w[4], w[1], float(w[6])))
                elif section == "bonds" and len(w) >= 2:
                    bonds.append((int(w[0]) - 1, int(w[1]) - 1))
        if len(rows) != len(places):
            sys.exit("pdb2gmx's topology and coordinates disagree")
        eclipse_acetyl_methyl(rows, places)
        where = {(r[0], r[2]): i for i, r in enumerate(rows)}
        lengths = [(where[(r, a)], where[(r, b)], length) for (r, a, b), length in REAL_LENGTHS.items()
                   if (r, a) in where and (r, b) in where]
        if strand:
            places = relaxed_strand(work, places, rows)
        else:
            places = relaxed(work, places, held_torsions(rows, bonds), lengths)
    return [r + (p,) for r, p in zip(rows, places)], bonds


def fine_type_charges(path):
    """{fine type: its AMBER94 charge} of FineType.qvl."""
    charges = {}
    with open(path) as f:
        for line in f:
            w = line.split()
            if len(w) >= 7 and line[:1].isalpha() and "_" in w[0]:
                try:
                    charges[w[0]] = float(w[6])
                except ValueError:
                    pass
    return charges


def angle_at(a, c, b):
    u, v = a - c, b - c
    return math.degrees(math.acos(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v)))


def fine_types(path):
    with open(path) as f:
        return {l.split()[0] for l in f if l[:1].isalpha() and "_" in l.split()[0]}


def number(v, decimals):
    s = "%.*f" % (decimals, v)
    return "0." + "0" * decimals if s == "-0." + "0" * decimals else s


def dihedral(a, b, c, d):
    b0, b1, b2 = a - b, c - b, d - c
    b1 = b1 / np.linalg.norm(b1)
    v = b0 - np.dot(b0, b1) * b1
    w = b2 - np.dot(b2, b1) * b1
    return math.degrees(math.atan2(np.dot(np.cross(b1, v), w), np.dot(v, w)))


def residue_file(block, three, one, full, known, table):
    atoms, bonds = pdb2gmx(build(block))
    orders = amino_acid_orders(atoms, bonds, table)
    check_valences(atoms, bonds, orders, full)
    index = {(r, a): i for i, (r, _, a, _, _, _) in enumerate(atoms)}
    at = lambda r, a: atoms[index[(r, a)]][5]
    # The file's own backbone torsions are those it was built with: a check of the placement
    # (pdb2gmx writes coordinates to 0.001 A).
    want_phi = PRO_PHI if block == "PRO" else PHI
    phi = dihedral(at("ACE", "C"), at(block, "N"), at(block, "CA"), at(block, "C"))
    psi = dihedral(at(block, "N"), at(block, "CA"), at(block, "C"), at("NME", "N"))
    if abs(phi - want_phi) > 0.2 or abs(psi - PSI) > 0.2:
        sys.exit("%s: phi %.3f psi %.3f measured, %.1f %.1f built" % (block, phi, psi, want_phi, PSI))
    residues = [("Ace", "-", "ACE", "leading_cap"), (three, one, block, full.replace(" ", "_")),
                ("Nme", "-", "NME", "trailing_cap")]
    j = lambda r, a: index[(r, a)]
    joints = [(j(block, "N"), j("ACE", "C"), j("ACE", "CH3"), 1),
              (j("ACE", "C"), j(block, "N"), j(block, "CA"), 2),
              (j("NME", "N"), j(block, "C"), j(block, "CA"), 2),
              (j(block, "C"), j("NME", "N"), j("NME", "CH3"), 3)]
    return native_file(full, three, one, atoms, bonds, orders, residues, joints, known,
                       lambda res, name: "%s_%s" % (res, name))


def native_file(full, alias, short, atoms, bonds, orders, residues, joints, known, fine_type):
    """The model file as the native reader reads it. residues: (alias, short, name, comment) of
    residues 1, 2, 3 in the order of the blocks of the atoms."""
    lines = ["# Quelvane format (*.qvl).", "# Made by tools/make_residues.py (see data/PROVENANCE.md).", "",
             "@Model        %s.qvl" % full, "@Alias        " + alias, "@Short_alias  " + short, "", "",
             "@Table Atoms  %d" % len(atoms),
             "str  str double     double     double     double str            str str str  double double   double str",
             "ID Element X          Y          Z          Q    Type           Mol Res Flag R*     Epsilon  Mass   Comment"]
    blocks = []
    for res, _, _, _, _, _ in atoms:
        if res not in blocks:
            blocks.append(res)
    for i, (res, _, name, mm, q, p) in enumerate(atoms):
        fine = fine_type(res, name)
        if fine not in known:
            sys.exit("fine type %s is not in FineType.qvl" % fine)
        element = ELEMENTS[name[0]]
        lines.append("%-4s %-2s %10s %10s %10s %7s %-14s %3s %3d %4s %6s %8s %6s" % (
            i, element, number(p[0], 5), number(p[1], 5), number(p[2], 5), number(q, 4), fine, "0",
            blocks.index(res) + 1, "-", "-", "-", "-"))
    lines += ["", "@Table Bonds  %d" % len(bonds), "str  str  str   double   double   str",
              "ID1  ID2 Order R-eqv    Force    Comment"]
    for (i, j), order in zip(bonds, orders):
        lines.append("%4d %4d %4s %8s %8s" % (i, j, order, "-", "-"))
    lines += ["", "@Table Residues  3", "str  str   str   str       str", "ID   Alias Short Name      Comment"]
    for n, (a, sh, name, comment) in enumerate(residues, start=1):
        lines.append("%4d %4s %4s %10s %s" % (n, a, sh, name, comment))
    lines += ["", "@Table Joints", "str  str  str  str   str", "ID1  ID2  ID3  ResID Comment"]
    lines += ["%4d %4d %4d %4d" % row for row in joints]
    lines += ["", "@End", ""]
    return "\n".join(lines)


def conformation_file(name, phi, psi):
    lines = ["# Quelvane format (*.qvl): a conformation of the amino-acid residues.",
             "# Made by tools/make_residues.py (see data/PROVENANCE.md).", "",
             "@Table Torsion_types", "str  str     str     str     str     str",
             "Type Fine1   Fine2   Fine3   Fine4   Comment",
             "Phi  C_amide N_amide C_alpha C_amide phi",
             "Psi  N_amide C_alpha C_amide N_amide psi", "",
             "@Table Torsions", "str   double str str", "Type  Value  Res Comment",
             "Joint 180    %s omega" % conf_key(name)]
    if phi is not None:
        lines += ["Phi   %-6s %s" % (number(phi, 1), conf_key(name)), "Psi   %-6s %s" % (number(psi, 1), conf_key(name))]
    lines += ["", "@End", ""]
    return "\n".join(lines)


def conf_key(name):
    # The conformation's name as one word of the table.
    return name.replace(" ", "").strip("-")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "data", "Repository"))
    parser.add_argument("--fine-types", default=os.path.join(here, "..", "data", "ForceField", "FineType.qvl"))
    args = parser.parse_args()
    known = fine_types(args.fine_types)
    charges = fine_type_charges(args.fine_types)
    table = resdata_orders()
    folder = os.path.join(args.out, "- Amino Acids")
    os.makedirs(folder, exist_ok=True)
    for block, three, one, full in AMINO_ACIDS:
        with open(os.path.join(folder, full + ".qvl"), "w") as f:
            f.write(residue_file(block, three, one, full, known, table))
    for name, phi, psi in CONFORMATIONS:
        with open(os.path.join(folder, name + ".conf"), "w") as f:
            f.write(conformation_file(name, phi, psi))
    folder = os.path.join(args.out, "- B-DNA")
    os.makedirs(folder, exist_ok=True)
    zetas = []
    for block, one, full, _ in NUCLEOTIDES:
        text, zeta = dna_file(block, one, full, known, charges)
        zetas.append(zeta)
        with open(os.path.join(folder, full + ".qvl"), "w") as f:
            f.write(text)
    # One strand geometry for all four: the torsion across the joint is the same in each.
    if max(zetas) - min(zetas) > 0.5:
        sys.exit("the strands differ in C3'-O3'-P-O5': %s" % zetas)
    with open(os.path.join(folder, "- default -.conf"), "w") as f:
        f.write("\n".join(["# Quelvane format (*.qvl): the B-DNA strand's torsion across the joint.",
                           "# Made by tools/make_residues.py (see data/PROVENANCE.md).", "",
                           "@Table Torsions", "str   double str str", "Type  Value  Res Comment",
                           "Joint %-6s default zeta" % number(zetas[0], 1), "", "@End", ""]))


if __name__ == "__main__":
    main()
