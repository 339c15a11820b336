#!/usr/bin/python3
"""The reference energies of the ethane self-test, by LAMMPS.

Runs LAMMPS (units real) on the ethane of tests/tools/ethane_test.py (the coordinates the
self-test builds) with the shipped AMBER94 parameters, through the same input writer as the
LAMMPS cross-check of the tables (tests/tools/ethane_lammps_peer.py), and prints the bond, angle,
torsion and Van der Waals (scaled 1-4 pairs) sums and their total in kcal/mol, with the LAMMPS
version.

Usage: /usr/bin/python3 tools/ethane_reference.py
"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools"))

import support  # noqa: E402
from ethane_lammps_peer import LMP, lammps_input  # noqa: E402
from ff_reader import Force_field  # noqa: E402


def main():
    data, script = lammps_input(Force_field(support.COMMITTED, "AMBER94"))
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "ethane.data"), "w") as f:
            f.write(data)
        with open(os.path.join(work, "in.ethane"), "w") as f:
            f.write(script)
        run = subprocess.run([LMP, "-in", "in.ethane", "-log", "none", "-nocite"], cwd=work, capture_output=True,
                             text=True, timeout=120, check=True)
    lines = run.stdout.splitlines()
    print(next(line for line in lines if line.startswith("LAMMPS")))
    head = next(i for i, line in enumerate(lines) if re.match(r"\s*E_bond\s+E_angle\s+E_dihed\s+E_vdwl", line))
    values = [float(x) for x in lines[head + 1].split()][:4]
    for label, v in zip(("bond", "angle", "torsion", "pair"), values):
        print("%-8s %.10g" % (label, v))
    print("%-8s %.10g" % ("total", sum(values)))


if __name__ == "__main__":
    main()
