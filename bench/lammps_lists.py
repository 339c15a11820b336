#!/usr/bin/python3
"""Times the pair-list force field against LAMMPS on the same water boxes.

Runs km_bench's BM_list_energy_and_forces, which writes each model, its parameters and its
pair potential (Van der Waals plus the damped Coulomb, as LAMMPS pair tables) into a folder;
then LAMMPS (one thread, units real, the same cut-off and skin) evaluates energy and forces
on each model `steps` times without moving the atoms. Prints the processor time per evaluation
of both (wall time misleads on a shared machine),
their ratio and the nonbonded energies side by side.

usage: lammps_lists.py [path/to/km_bench] [steps]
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
    out = subprocess.run([bench, "--benchmark_filter=BM_list_energy_and_forces", "--benchmark_format=json",
                          "--benchmark_min_time=2"], env=env, check=True, capture_output=True, text=True).stdout
    results = {}
    for b in json.loads(out)["benchmarks"]:
        atoms = int(b["name"].split("/")[1])
        scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
        results[atoms] = dict(seconds=b["cpu_time"] * scale, vdw=b["vdW_kcal"], coulomb=b["coulomb_kcal"],
                              pairs=b["pairs"])
    return results


def read_pairs(path):
    info = {"pair": []}
    for line in open(path):
        w = line.split()
        if w[0] == "pair":
            info["pair"].append((int(w[1]), int(w[2]), float(w[3]), float(w[4])))
        elif w[0] == "energy":
            info["energy"] = (float(w[1]), float(w[2]))
        else:
            info[w[0]] = float(w[1])
    return info


def lammps(folder, name, pair_lines, steps):
    script = f"""units real
atom_style full
boundary p p p
read_data {name}.data
{pair_lines}
bond_style harmonic
bond_coeff 1 450 0.9572
angle_style harmonic
angle_coeff 1 55 104.52
special_bonds lj/coul 0.0 0.0 0.0
neighbor {{skin}} bin
neigh_modify delay 0 every 1 check yes
thermo_style custom step pe evdwl ecoul
thermo_modify format float %.12g
thermo 1
run 0
run {steps} pre no
"""
    info = read_pairs(os.path.join(folder, name + ".pairs"))
    script = script.replace("{skin}", repr(info["skin"]))
    path = os.path.join(folder, "in." + name)
    with open(path, "w") as f:
        f.write(script)
    out = subprocess.run([LMP, "-in", path, "-log", "none", "-nocite", "-sf", "omp", "-pk", "omp", "1"]
                         if False else [LMP, "-in", path, "-log", "none", "-nocite"],
                         cwd=folder, check=True, capture_output=True, text=True,
                         env=dict(os.environ, OMP_NUM_THREADS="1")).stdout
    loops = re.findall(r"Loop time of ([0-9.eE+-]+) on \d+ procs for (\d+) steps", out)
    # Processor time, as for ours: the loop's wall time times its share of the processor.
    use = re.findall(r"([0-9.]+)% CPU use", out)
    seconds = float(loops[-1][0]) / int(loops[-1][1]) * float(use[-1]) / 100
    rows = re.findall(r"^\s*0\s+(\S+)\s+(\S+)\s+(\S+)\s*$", out, re.M)
    pe, evdwl, ecoul = (float(x) for x in rows[0])
    return seconds, evdwl, ecoul


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bench",
                                                                  "km_bench")
    steps = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    with tempfile.TemporaryDirectory(prefix="km_lammps_") as folder:
        ours = run_bench(bench, folder)
        print(f"{'atoms':>6} {'pairs':>9} {'ours ms':>9} {'LAMMPS table ms':>16} {'ratio':>6} "
              f"{'LAMMPS lj/cut/coul/cut ms':>26} {'ratio':>6}  {'our E_nb':>14} {'LAMMPS E_nb':>14}")
        for atoms in sorted(ours):
            name = f"water{atoms}"
            info = read_pairs(os.path.join(folder, name + ".pairs"))
            cut = info["cut"]
            tables = "\n".join([f"pair_style table spline 20000"] + [
                f"pair_coeff {i} {j} {name}.table {('OW', 'HW')[i - 1]}_{('OW', 'HW')[j - 1]} {cut!r}"
                for i, j, _, _ in info["pair"]])
            table_s, table_e, _ = lammps(folder, name, tables, steps)
            plain = [f"pair_style lj/cut/coul/cut {cut!r}"]
            for i, j, a, b in info["pair"]:
                eps, sigma = (b * b / (4 * a), (a / b) ** (1 / 6)) if a > 0 and b > 0 else (0.0, 1.0)
                plain.append(f"pair_coeff {i} {j} {eps!r} {sigma!r}")
            plain_s, _, _ = lammps(folder, name, "\n".join(plain), steps)
            o = ours[atoms]
            print(f"{atoms:>6} {int(o['pairs']):>9} {o['seconds'] * 1e3:>9.2f} {table_s * 1e3:>16.2f} "
                  f"{o['seconds'] / table_s:>6.2f} {plain_s * 1e3:>26.2f} {o['seconds'] / plain_s:>6.2f}  "
                  f"{o['vdw'] + o['coulomb']:>14.6f} {table_e:>14.6f}")


if __name__ == "__main__":
    main()
