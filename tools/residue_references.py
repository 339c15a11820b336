#!/usr/bin/python3
# Debian's Python modules load only under /usr/bin/python3.
"""The energy terms of the amino-acid files under AMBER94 and OPLS, by OpenMM on GROMACS's typing.

For each residue file of data/Repository/- Amino Acids/ (the capped residue ACE-X-NME):
  1. its atoms, named and grouped in residues by their fine types (ALA_CA: residue ALA, atom CA),
     go to GROMACS `gmx pdb2gmx` with amber94.ff and with oplsaa.ff, hydrogens kept, no termini
     added (the caps are residues of their own): pdb2gmx types every atom and gives its charge
     from the force field's own building blocks;
  2. the type and charge pdb2gmx gives each atom are checked against the file's fine type as
     data/ForceField/FineType.qvl types it (AMBER94: the same type and charge; OPLS: a type of
     pdb2gmx's atom class, or one of the class's further names, and the same charge); the script
     stops at the first difference;
  3. OpenMM (Reference platform, double precision, no cut-off; tools/openmm_terms.py) evaluates
     the bond, angle, improper, torsion, Van der Waals and Coulomb terms of pdb2gmx's topology at
     the file's own coordinates (1e-5 A), with the 1-4 Coulomb factor of our AMBER94.ff, the
     Lennard-Jones parameters of our Van der Waals tables for each atom's type (they hold
     GROMACS's within the rounding of its printed values, which moves these energies by up to
     3e-4 kcal/mol), the program's Coulomb constant 332.0636 kcal A/(mol e^2) (OpenMM's differs
     by 3e-7 of it) and, under OPLS, the constants that our torsion rows leave out (see
     data/PROVENANCE.md).

Writes the table the self-tests read (data/Tests/residue_terms.txt), with the versions used.

Usage: /usr/bin/python3 tools/residue_references.py [--data data] [--out data/Tests/residue_terms.txt]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

import openmm
from openmm import unit

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import openmm_terms  # noqa: E402

# The files in the order the self-tests read them.
FILES = ["Alanine.qvl", "Arginine.qvl", "Asparagine.qvl", "Aspartic acid.qvl", "Cysteine.qvl", "Glutamine.qvl",
         "Glutamic acid.qvl", "Glycine.qvl", "Histidine.qvl", "Isoleucine.qvl", "Leucine.qvl", "Lysine.qvl",
         "Methionine.qvl", "Phenylalanine.qvl", "Proline.qvl", "Serine.qvl", "Threonine.qvl", "Tryptophan.qvl",
         "Tyrosine.qvl", "Valine.qvl"]
COULOMB = 332.0636  # the program's Coulomb constant, kcal A / (mol e^2)
TERMS = ["bond", "angle", "improper", "torsion", "van_der_Waals", "electrostatic"]
# oplsaa.ff names the N-methyl cap NAC and HIE HISE; its .r2b table maps LYS to LYSH.
OPLS_RESIDUES = {"NME": "NAC", "HIE": "HISE"}


def read_qvl(path):
    """[(residue number, residue, atom name, x, y, z in A)] of the Atoms table."""
    atoms, in_atoms = [], False
    with open(path) as f:
        for line in f:
            w = line.split()
            if line.startswith("@Table"):
                in_atoms = w[1] == "Atoms"
                continue
            if in_atoms and len(w) >= 9 and w[0].isdigit():
                residue, name = w[6].split("_", 1)
                atoms.append((int(w[8]), residue, name.replace("p", "'"), float(w[2]), float(w[3]), float(w[4])))
    return atoms


def read_fine_types(path):
    """{fine type: {force field: (type, charge)}} of FineType.qvl's MM_types table, whose rows are
    fine type, name, PDB name (each of these two after a '-'), then a type and a charge for each
    of AMBER94, OPLS and A94-A1."""
    table = {}
    with open(path) as f:
        for line in f:
            w = line.split()
            if len(w) == 11 and "_" in w[0] and w[2] == "-" and w[4] == "-":
                table[w[0]] = {"AMBER94": (w[5], float(w[6])), "OPLS": (w[7], float(w[8]))}
    return table


def write_pdb(path, atoms, renamed):
    with open(path, "w") as out:
        for i, (number, residue, name, x, y, z) in enumerate(atoms, start=1):
            label = name if len(name) == 4 else " " + name
            out.write("ATOM  %5d %-4s %-4sA%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n"
                      % (i, label, renamed.get(residue, residue), number, x, y, z, name[0]))
        out.write("TER\nEND\n")


def pdb2gmx(atoms, force_field, work):
    """The topology's path and its atoms [(number, residue, name, type, charge)]."""
    renamed = OPLS_RESIDUES if force_field == "oplsaa" else {}
    pdb = os.path.join(work, force_field + ".in.pdb")
    write_pdb(pdb, atoms, renamed)
    top = os.path.join(work, force_field + ".top")
    command = ["gmx", "-quiet", "pdb2gmx", "-f", pdb, "-o", force_field + ".out.pdb", "-p", top, "-i", "posre.itp",
               "-ff", force_field, "-water", "none"]
    answers = ""
    if force_field == "oplsaa":
        # oplsaa.ff asks for the termini; its choice 3 is "None" at both ends.
        command.append("-ter")
        answers = "3\n3\n"
    done = subprocess.run(command, input=answers, text=True, capture_output=True, cwd=work, timeout=120)
    if done.returncode != 0:
        sys.exit("gmx pdb2gmx failed:\n" + done.stderr)
    rows, section = [], None
    with open(top) as f:
        for line in f:
            line = line.split(";")[0].strip()
            if line.startswith("["):
                section = line.strip("[] ")
                continue
            w = line.split()
            if section == "atoms" and len(w) >= 8:
                rows.append((int(w[2]), w[3], w[4], w[1], float(w[6])))
    return top, rows


def opls_classes():
    classes = {}
    with open("/usr/share/gromacs/top/oplsaa.ff/ffnonbonded.itp") as f:
        for line in f:
            w = line.split(";")[0].split()
            if len(w) >= 8 and w[0].startswith("opls_"):
                classes[w[0]] = w[1]
    return classes


def check_typing(file, atoms, rows, fine, force_field, classes):
    ours = {(n, name): residue + "_" + name.replace("'", "p") for n, residue, name, *_ in atoms}
    if len(rows) != len(atoms):
        sys.exit("%s: pdb2gmx (%s) has %d atoms, the file %d" % (file, force_field, len(rows), len(atoms)))
    for number, residue, name, gromacs_type, charge in rows:
        key = ours.get((number, name))
        if key is None:
            sys.exit("%s: pdb2gmx (%s) atom %s %d %s is not in the file" % (file, force_field, residue, number, name))
        our_type, our_charge = fine[key]["AMBER94" if force_field == "amber94" else "OPLS"]
        if abs(our_charge - charge) > 5e-5:
            sys.exit("%s: %s charge %g, pdb2gmx (%s) %g" % (file, key, our_charge, force_field, charge))
        if force_field == "amber94":
            same = our_type == gromacs_type
        else:
            c = classes[gromacs_type]
            same = our_type == c or re.fullmatch(re.escape(c[:3]) + "[a-z]", our_type) is not None
        if not same:
            sys.exit("%s: %s type %s, pdb2gmx (%s) %s" % (file, key, our_type, force_field, gromacs_type))


def lennard_jones_table(folder, force_field):
    """{our type: (sigma nm, epsilon kJ/mol)} of the Van der Waals table (rows: type, R*, epsilon
    in A and kcal/mol; R* = 2^(1/6) sigma / 2)."""
    table = {}
    with open(os.path.join(folder, force_field + "_5_Van_der_Waals.xls")) as f:
        for line in list(f)[2:]:
            w = line.split()
            if len(w) >= 3:
                table[w[0]] = (2 * float(w[1]) / 2 ** (1 / 6) / 10, float(w[2]) * 4.184)
    return table


def scale_14_electrostatic(definition):
    with open(definition) as f:
        for line in f:
            w = line.split()
            if w and w[0] == "14_electrostatic":
                return float(w[1])
    sys.exit(definition + " has no 14_electrostatic")


def gromacs_version():
    done = subprocess.run(["gmx", "--version"], text=True, capture_output=True)
    for line in done.stdout.splitlines():
        if line.startswith("GROMACS version:"):
            return line.split(":", 1)[1].strip()
    return "unknown"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(root, "data"))
    parser.add_argument("--out", default=os.path.join(root, "data", "Tests", "residue_terms.txt"))
    args = parser.parse_args()
    fine = read_fine_types(os.path.join(args.data, "ForceField", "FineType.qvl"))
    fudge = scale_14_electrostatic(os.path.join(args.data, "ForceField", "AMBER94.ff"))
    classes = opls_classes()
    lj = {ff: lennard_jones_table(os.path.join(args.data, "ForceField"), ff) for ff in ("AMBER94", "OPLS")}
    lines = ["# Energy terms (kcal/mol) of the amino-acid files at their stored coordinates, the references of",
             "# the program's AMBER94 and OPLS residue self-tests. Made by tools/residue_references.py:",
             "# GROMACS %s pdb2gmx types the atoms (amber94.ff, oplsaa.ff of gromacs-data), OpenMM %s"
             % (gromacs_version(), openmm.__version__),
             "# (Reference platform, no cut-off) evaluates, with our Lennard-Jones parameters, Coulomb constant",
             "# %.7g and 1-4 Coulomb factor %g under AMBER94; OPLS torsions with the constants our rows leave out." % (COULOMB, fudge),
             "# Columns: force field, %s, file." % ", ".join(TERMS)]
    for force_field, ours in (("amber94", "AMBER94"), ("oplsaa", "OPLS")):
        for file in FILES:
            atoms = read_qvl(os.path.join(args.data, "Repository", "- Amino Acids", file))
            with tempfile.TemporaryDirectory() as work:
                top, rows = pdb2gmx(atoms, force_field, work)
                check_typing(file, atoms, rows, fine, force_field, classes)
                place = {(n, name): (x, y, z) for n, _, name, x, y, z in atoms}
                positions = [openmm.Vec3(*place[(n, name)]) for n, _, name, _, _ in rows] * unit.angstrom
                fine_of = {(n, name): residue + "_" + name.replace("'", "p") for n, residue, name, *_ in atoms}
                our_types = [fine[fine_of[(n, name)]][ours][0] for n, _, name, _, _ in rows]
                terms, _ = openmm_terms.evaluate(top, positions, fudge if force_field == "amber94" else None,
                                                 force_field == "oplsaa", [lj[ours][t] for t in our_types], COULOMB)
            lines.append("%-8s %s %s" % (ours, " ".join("%.6f" % terms[t] for t in TERMS), file))
    with open(args.out, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
