#!/usr/bin/python3
"""Molecular-dynamics speed of ours against LAMMPS's run_style respa, one thread, per step and
per simulated picosecond.

Runs km_bench's BM_md_steps (rRESPA_4 with 5 fs steps and the program's list settings on water
boxes of 3000, 8232 and 31944 atoms; each box and its pair coefficients are written for LAMMPS
on the way, as lammps_lists.py describes), then LAMMPS on the same boxes: units real, the
analytic pair style lj/cut/coul/cut with the box's Lennard-Jones pairs, cut at the same R,
harmonic bonds and angles, neighbour skin 1 A checked every step, velocities of 300 K, in two
settings:
- "respa 5 fs": run_style respa 4 2 2 2 with bonds and angles innermost and the pair forces
  outermost, 5 fs outer steps (our step). It does not conserve energy: on the 3000-atom box the
  temperature climbs from 300 K to about 3000 K within 10 ps;
- "respa 1 fs": run_style respa 2 4, the pair forces every 1 fs and bonds and angles every
  0.25 fs: the largest pair step tried whose drift comes near ours (-0.010 kT/ns per degree of
  freedom over 20 ps on the 3000-atom box, 2 fs gives -0.017; ours, 5 fs, below 0.001 over 100 ps).
Prints steps per second of processor time (wall time misleads on a shared machine), simulated
femtoseconds per second of processor time, and the ratio ours / LAMMPS of the latter.

usage: lammps_md.py [path/to/km_bench] [LAMMPS steps]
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
    out = subprocess.run([bench, "--benchmark_filter=BM_md_steps", "--benchmark_format=json"], env=env, check=True,
                         capture_output=True, text=True).stdout
    return {int(b["name"].split("/")[1]): b["steps_per_s"] for b in json.loads(out)["benchmarks"]}


# LAMMPS's analytic Lennard-Jones and Coulomb cut at R: the least work per pair of its styles
# (ours is a damped Coulomb, smooth at R, which costs a little more).
STYLE = "lj/cut/coul/cut"

# name: (outer step in fs, run_style)
SETTINGS = {
    "respa 5 fs": (5, "respa 4 2 2 2 bond 1 angle 1 pair 4"),
    "respa 1 fs": (1, "respa 2 4 bond 1 angle 1 pair 2"),
}
OURS_FS = 5


def lammps(folder, atoms, steps, setting):
    step_fs, style = SETTINGS[setting]
    name = f"water{atoms}"
    cut, coefficients = None, ""
    for line in open(os.path.join(folder, name + ".pairs")):
        w = line.split()
        if w[0] == "cut":
            cut = float(w[1])
        elif w[0] == "pair":
            a, b = float(w[3]), float(w[4])
            # A/r^12 - B/r^6 as 4 eps ((sigma/r)^12 - (sigma/r)^6).
            epsilon, sigma = (b * b / (4 * a), (a / b) ** (1 / 6)) if a > 0 and b > 0 else (0.0, 1.0)
            coefficients += f"pair_coeff {w[1]} {w[2]} {epsilon!r} {sigma!r}\n"
    script = f"""units real
atom_style full
boundary p p p
read_data {name}.data
pair_style {STYLE} {cut!r}
{coefficients}bond_style harmonic
bond_coeff 1 553 0.9572
angle_style harmonic
angle_coeff 1 100 104.52
special_bonds lj/coul 0.0 0.0 0.0
neighbor 1.0 bin
neigh_modify delay 0 every 1 check yes
velocity all create 300 12345
fix 1 all nve
timestep {step_fs}
run_style {style}
thermo 1000
run 10
run {steps}
"""
    path = os.path.join(folder, "in." + name)
    with open(path, "w") as f:
        f.write(script)
    out = subprocess.run([LMP, "-in", path, "-log", "none", "-nocite"], cwd=folder, check=True, capture_output=True,
                         text=True, env=dict(os.environ, OMP_NUM_THREADS="1")).stdout
    loops = re.findall(r"Loop time of ([0-9.eE+-]+) on \d+ procs for (\d+) steps", out)
    use = re.findall(r"([0-9.]+)% CPU use", out)
    seconds = float(loops[-1][0]) * float(use[-1]) / 100
    return int(loops[-1][1]) / seconds


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bench",
                                                                  "km_bench")
    steps = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    with tempfile.TemporaryDirectory(prefix="km_lammps_md_") as folder:
        ours = run_bench(bench, folder)
        print(f"{'atoms':>6} {'ours steps/s':>13} {'fs/s':>7}   " +
              "   ".join(f"{'LAMMPS ' + name + ' steps/s':>27} {'fs/s':>7} {'ours/LAMMPS':>11}" for name in SETTINGS))
        for atoms in sorted(ours):
            line = f"{atoms:>6} {ours[atoms]:>13.2f} {ours[atoms] * OURS_FS:>7.1f}   "
            for name, (step_fs, _) in SETTINGS.items():
                theirs = lammps(folder, atoms, steps, name)
                line += (f"{theirs:>27.2f} {theirs * step_fs:>7.1f} "
                         f"{ours[atoms] * OURS_FS / (theirs * step_fs):>11.2f}   ")
            print(line, flush=True)


if __name__ == "__main__":
    main()
