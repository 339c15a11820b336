#!/usr/bin/python3
"""Molecular-dynamics speed of ours against LAMMPS's run_style respa, one thread, from the same
start state, per step and per simulated nanosecond, with the list builds and the energy
conservation of each side.

Each case runs km_bench's BM_md_steps for one box (water of 3000, 8232 or 31944 atoms) and one
thermostat setting: rRESPA_4 with 5 fs steps and the program's list settings, after 1 ps that
settles the lattice at 300 K, timed over a window of KM_MD_STEPS steps (default 200: 1 ps). The
benchmark writes the box, its pair tables and the state where the timed window starts; LAMMPS
then runs the same window of simulated time from that state (same positions, same velocities,
the same masses: our dynamics masses, at least 10 amu, so hydrogen weighs 10 on both sides):
units real, pair_style table with our pair potential (Van der Waals plus the damped Coulomb, cut
at the same R, 20000 points), harmonic bonds and angles, neighbour skin 1 A checked every step,
in two settings:
- "respa 5 fs": run_style respa 4 2 2 2, bonds and angles innermost, pairs outermost, 5 fs
  outer steps (our step);
- "respa 1 fs": run_style respa 2 4, the pairs every 1 fs, bonds and angles every 0.25 fs.
Thermostats: none (NVE: the change of the total energy over the window, kT/ns per degree of
freedom at 300 K, tells the energy conservation), or Berendsen at 300 K with a 0.1 ps coupling
on both sides (fix temp/berendsen for LAMMPS), so that both stay at their temperature and build
their lists as often as a run at 300 K does.

Prints per case and side: steps per second of processor time (wall time misleads on a shared
machine), processor seconds per simulated ns, the list builds of the window (ours: full, medium
and short lists; LAMMPS: neighbour list builds), the temperature at the start and the end, the
energy change, and the ratio of LAMMPS's processor time per simulated ns to ours. The cases run
interleaved (ours, then LAMMPS, case by case), ROUNDS times.

usage: lammps_md.py [path/to/km_bench] [ROUNDS] [ATOMS ...]
"""

import json
import os
import re
import subprocess
import sys
import tempfile

LMP = "/usr/bin/lmp"
OURS_FS = 5
KT_300 = 0.001987191 * 300  # kcal/mol

# name: (step in fs, run_style)
SETTINGS = {
    "respa 5 fs": (5, "respa 4 2 2 2 bond 1 angle 1 pair 4"),
    "respa 1 fs": (1, "respa 2 4 bond 1 angle 1 pair 2"),
}


def run_bench(bench, folder, atoms, thermostat):
    env = dict(os.environ, KM_LAMMPS_DIR=folder)
    out = subprocess.run([bench, f"--benchmark_filter=BM_md_steps/{atoms}/{int(thermostat)}/",
                          "--benchmark_format=json"], env=env, check=True, capture_output=True, text=True).stdout
    (b,) = json.loads(out)["benchmarks"]
    return b


def start_data(folder, name):
    """The box's data file with the positions and velocities of the benchmark's start, and our
    dynamics masses."""
    with open(os.path.join(folder, name + ".start")) as f:
        state = [line.split() for line in f if line.strip()]
    lines = open(os.path.join(folder, name + ".data")).read().split("\n")
    out, section = [], None
    for line in lines:
        words = line.split()
        if len(words) == 1 and words[0] in ("Masses", "Bonds", "Angles") or line.startswith("Atoms"):
            section = words[0]
        elif section == "Masses" and len(words) == 2:
            # Our dynamics gives every atom at least 10 amu (hydrogen too): the same masses here,
            # or the two sides integrate different motions.
            line = f"{words[0]} {max(float(words[1]), 10.0)!r}"
        elif section == "Atoms" and len(words) == 7:
            i = int(words[0]) - 1
            line = " ".join(words[:4] + state[i][:3])
        out.append(line)
    out.append("\nVelocities\n")
    out += [f"{i + 1} {' '.join(s[3:])}" for i, s in enumerate(state)]
    path = os.path.join(folder, name + ".start.data")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")
    return os.path.basename(path)


def lammps(folder, atoms, window_fs, setting, thermostat):
    step_fs, style = SETTINGS[setting]
    name = f"water{atoms}"
    cut = None
    for line in open(os.path.join(folder, name + ".pairs")):
        w = line.split()
        if w[0] == "cut":
            cut = float(w[1])
    tables = "\n".join(f"pair_coeff {i} {j} {name}.table {('OW', 'HW')[i - 1]}_{('OW', 'HW')[j - 1]} {cut!r}"
                       for i, j in ((1, 1), (1, 2), (2, 2)))
    steps = int(round(window_fs / step_fs))
    berendsen = "fix 2 all temp/berendsen 300 300 100\n" if thermostat else ""
    script = f"""units real
atom_style full
boundary p p p
read_data {start_data(folder, name)}
pair_style table linear 20000
{tables}
bond_style harmonic
bond_coeff 1 553 0.9572
angle_style harmonic
angle_coeff 1 100 104.52
special_bonds lj/coul 0.0 0.0 0.0
neighbor 1.0 bin
neigh_modify delay 0 every 1 check yes
fix 1 all nve
{berendsen}timestep {step_fs}
run_style {style}
thermo_style custom step temp etotal
thermo {steps}
run {steps}
"""
    path = os.path.join(folder, "in." + name)
    with open(path, "w") as f:
        f.write(script)
    out = subprocess.run([LMP, "-in", path, "-log", "none", "-nocite"], cwd=folder, check=True, capture_output=True,
                         text=True, env=dict(os.environ, OMP_NUM_THREADS="1")).stdout
    loop = re.findall(r"Loop time of ([0-9.eE+-]+) on \d+ procs for (\d+) steps", out)[-1]
    use = float(re.findall(r"([0-9.]+)% CPU use", out)[-1])
    builds = int(re.findall(r"Neighbor list builds = (\d+)", out)[-1])
    rows = [line.split() for line in out.split("\n")]
    thermo = [r for r in rows if len(r) == 3 and r[0].isdigit()]
    (_, t0, e0), (_, t1, e1) = thermo[0], thermo[-1]
    seconds = float(loop[0]) * use / 100
    ns = steps * step_fs * 1e-6
    return {"steps_per_s": int(loop[1]) / seconds, "step_fs": step_fs, "builds": str(builds),
            "T_start": float(t0), "T_end": float(t1),
            "drift": None if thermostat else (float(e1) - float(e0)) / ns / (KT_300 * 3 * atoms)}


def row(label, r):
    per_ns = 1 / (r["steps_per_s"] * r["step_fs"] * 1e-6)
    drift = "" if r["drift"] is None else f"{r['drift']:+.4f}"
    return (f"{label:<16} {r['steps_per_s']:>9.2f} {per_ns:>10.0f} {r['builds']:>14} "
            f"{r['T_start']:>7.1f} {r['T_end']:>7.1f} {drift:>10}"), per_ns


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bench",
                                                                  "km_bench")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    boxes = [int(a) for a in sys.argv[3:]] or [3000, 8232, 31944]
    window_fs = OURS_FS * int(os.environ.get("KM_MD_STEPS", "200"))
    print(f"window {window_fs / 1000:g} ps of simulated time per case; one thread; processor time")
    print(f"{'side':<16} {'steps/s':>9} {'s per ns':>10} {'list builds':>14} {'T start':>7} {'T end':>7} "
          f"{'dE kT/ns/dof':>10}")
    for round_ in range(rounds):
        for atoms in boxes:
            for thermostat in (False, True):
                with tempfile.TemporaryDirectory(prefix="km_lammps_md_") as folder:
                    print(f"-- round {round_ + 1}, {atoms} atoms, {'Berendsen 300 K' if thermostat else 'NVE'}",
                          flush=True)
                    b = run_bench(bench, folder, atoms, thermostat)
                    ours = {"steps_per_s": b["steps_per_s"], "step_fs": OURS_FS,
                            "builds": f"{int(b['full_builds'])}/{int(b['medium_builds'])}/{int(b['short_builds'])}",
                            "T_start": b["T_start"], "T_end": b["T_end"],
                            "drift": None if thermostat else b["drift_kT_per_ns_dof"]}
                    text, our_ns = row("ours rRESPA_4 5fs", ours)
                    print(text, flush=True)
                    for setting in SETTINGS:
                        text, their_ns = row("LAMMPS " + setting, lammps(folder, atoms, window_fs, setting, thermostat))
                        print(f"{text}   LAMMPS/ours per ns {their_ns / our_ns:.2f}", flush=True)


if __name__ == "__main__":
    main()
