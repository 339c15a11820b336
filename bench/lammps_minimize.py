#!/usr/bin/python3
"""Times our conjugate-gradient minimiser against LAMMPS `minimize` (min_style cg) on the same
solvated peptide of 2000 atoms.

Runs km_bench's BM_minimiser_iterations, which writes the model (atoms, places, charges, bonds
harmonic at their present lengths, the force field's Lennard-Jones pairs, its cut-off and
dielectric) into a folder; then LAMMPS (one thread, units real, Lennard-Jones and a Coulomb
shifted to vanish at the same cut-off, as ours is -- lj/cut/coul/dsf with no damping, so that its
line search meets no jump at the cut-off -- and neighbour lists with a 2 A skin checked every step) minimises it for the same number of
iterations with both tolerances 0. Prints iterations and force evaluations per second of both,
from the time of the minimisation loop alone, and their ratios.

usage: lammps_minimize.py [path/to/km_bench] [iterations]
"""

import json
import os
import re
import subprocess
import sys
import tempfile

LMP = "/usr/bin/lmp"


def run_bench(bench, folder):
    env = dict(os.environ, KM_LAMMPS_DIR=folder)
    out = subprocess.run([bench, "--benchmark_filter=BM_minimiser_iterations", "--benchmark_format=json",
                          "--benchmark_min_time=3"], env=env, check=True, capture_output=True, text=True).stdout
    b = json.loads(out)["benchmarks"][0]
    scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
    iterations = int(b["name"].split("/")[1])
    seconds = b["real_time"] * scale  # per repetition of `iterations` iterations
    return dict(iterations=iterations, seconds=seconds, atoms=int(b["atoms"]),
                evaluations=b["evaluations_per_iteration"] * iterations)


def run_lammps(folder, iterations):
    settings = dict(line.split() for line in open(os.path.join(folder, "solvated_peptide.settings")))
    script = f"""units real
atom_style full
boundary p p p
bond_style harmonic
pair_style lj/cut/coul/dsf 0.0 {settings['cut']}
pair_modify shift no
special_bonds lj/coul 0.0 0.0 1.0
dielectric {settings['dielectric']}
read_data solvated_peptide.data
include solvated_peptide.coefficients
neighbor 2.0 bin
neigh_modify every 1 delay 0 check yes
thermo {iterations}
min_style cg
minimize 0.0 0.0 {iterations} 1000000
"""
    with open(os.path.join(folder, "in.minimize"), "w") as f:
        f.write(script)
    env = dict(os.environ, OMP_NUM_THREADS="1")
    out = subprocess.run([LMP, "-in", "in.minimize", "-log", "none"], cwd=folder, env=env, check=True,
                         capture_output=True, text=True).stdout
    loop = float(re.search(r"Loop time of ([0-9.eE+-]+) on", out).group(1))
    done, evaluations = map(int, re.search(r"Iterations, force evaluations = (\d+) (\d+)", out).group(1, 2))
    return dict(iterations=done, seconds=loop, evaluations=evaluations)


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else "build/bench/km_bench"
    with tempfile.TemporaryDirectory() as folder:
        ours = run_bench(bench, folder)
        theirs = run_lammps(folder, ours["iterations"])
    rows = [("ours", ours), ("LAMMPS", theirs)]
    print(f"{ours['atoms']} atoms")
    for name, r in rows:
        print(f"{name:7s} {r['iterations']:4d} iterations {r['evaluations']:6.0f} force evaluations in "
              f"{r['seconds']:.4f} s: {r['iterations'] / r['seconds']:9.2f} iterations/s "
              f"{r['evaluations'] / r['seconds']:9.2f} evaluations/s")
    print(f"iterations/s, LAMMPS / ours: {(theirs['iterations'] / theirs['seconds']) / (ours['iterations'] / ours['seconds']):.1f}")
    print(f"evaluations/s, LAMMPS / ours: "
          f"{(theirs['evaluations'] / theirs['seconds']) / (ours['evaluations'] / ours['seconds']):.1f}")


if __name__ == "__main__":
    main()
