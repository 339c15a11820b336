#!/usr/bin/python3
"""Times the all-pairs force field against LAMMPS on the self-tests' liquid boxes.

LAMMPS (one thread, units real) evaluates energy and forces of data/Tests/I512.hin and
I4096.hin `steps` times without moving the atoms (no integrator fix), all pairs within a
cut-off longer than the boxes' diagonal, Lennard-Jones of the shipped AMBER94 CT (R* 1.908 A,
so sigma 2 R* / 2^(1/6), epsilon 0.1094 kcal/mol) plus plain Coulomb, as the program evaluates
them; the charges are scaled so that LAMMPS's Coulomb constant (332.06371 in units real) becomes
the program's, 332.0636, and the energies agree with the program's to rounding. Prints the
LAMMPS energy and the processor time per evaluation; the program's times come from km_bench
(BM_box_energy and BM_box_energy_and_forces).

usage: lammps_boxes.py [steps]
"""

import os
import re
import subprocess
import sys
import tempfile

LMP = "/usr/bin/lmp"
HERE = os.path.dirname(os.path.abspath(__file__))
SIGMA = 2 * 1.908 / 2 ** (1 / 6)
CHARGE_SCALE = (332.0636 / 332.06371) ** 0.5


def read_hin(path):
    sites = []
    with open(path) as f:
        for line in f:
            w = line.split()
            if w and w[0] == "atom":
                sites.append((float(w[6]), float(w[7]), float(w[8]), float(w[9])))
    return sites


def run(atoms, steps):
    sites = read_hin(os.path.join(HERE, "..", "data", "Tests", "I%d.hin" % atoms))
    lo = min(min(s[1:]) for s in sites) - 5
    hi = max(max(s[1:]) for s in sites) + 5
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "box.data"), "w") as f:
            f.write("box\n\n%d atoms\n1 atom types\n\n" % len(sites))
            for axis in "xyz":
                f.write("%.6f %.6f %slo %shi\n" % (lo, hi, axis, axis))
            f.write("\nMasses\n\n1 12.01\n\nAtoms # charge\n\n")
            for i, (q, x, y, z) in enumerate(sites):
                f.write("%d 1 %.12f %.6f %.6f %.6f\n" % (i + 1, q * CHARGE_SCALE, x, y, z))
        with open(os.path.join(work, "in.box"), "w") as f:
            f.write("units real\natom_style charge\nboundary f f f\nread_data box.data\n"
                    "pair_style lj/cut/coul/cut %.1f\npair_coeff 1 1 0.1094 %.9f\n"
                    "neighbor 0.0 nsq\nneigh_modify once yes one %d page %d\n"
                    "thermo_style custom step pe\nthermo_modify format float %%.10f\nrun %d\n"
                    % ((hi - lo) * 1.7321 + 1, SIGMA, len(sites), len(sites) * 20, steps))
        out = subprocess.run([LMP, "-in", "in.box", "-log", "none", "-nocite"], cwd=work, capture_output=True, text=True,
                             env=dict(os.environ, OMP_NUM_THREADS="1"))
        if out.returncode != 0:
            raise SystemExit(out.stdout[-2000:] + out.stderr)
        out = out.stdout
    version = next(line for line in out.splitlines() if line.startswith("LAMMPS"))
    loop = re.search(r"Loop time of ([0-9.eE+-]+) on 1 procs for (\d+) steps", out)
    pe = float(re.search(r"^\s*0\s+(-?[0-9.]+)\s*$", out, re.M).group(1))
    return version, pe, float(loop.group(1)) / int(loop.group(2))


def main():
    steps = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    for atoms in (512, 4096):
        version, pe, per_step = run(atoms, steps)
        print("%s  atoms %d  E %.6f kcal/mol  E+F %.3f ms" % (version, atoms, pe, per_step * 1e3))


if __name__ == "__main__":
    main()
