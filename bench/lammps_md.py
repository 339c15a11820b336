#!/usr/bin/python3
"""Molecular-dynamics speed of ours against LAMMPS, one thread, from the same start state and
under the same potential, per step and per simulated nanosecond, with the list builds, the
temperatures and the energy conservation of each side.

Each case runs km_bench's BM_md_steps for one box (water of 3000, 8232 or 31944 atoms), one
setting and one thermostat: the box is settled for 1 ps at 300 K (rRESPA_4, 5 fs, Berendsen),
and a window of KM_MD_WINDOW_FS simulated fs (default 1000) is timed from there. The benchmark
writes the box, its pair tables, the water term of the dynamics and the state where the window
starts; LAMMPS then runs the same window from that state: the same positions, velocities and
masses (our dynamics masses, at least 10 amu, so hydrogen weighs 10 on both sides), units
real, pair_style table with our pair potential (Van der Waals plus the damped Coulomb, cut at
the same R, 20000 points), and our flexible water rather than the force field's harmonic bonds
and angle: Morse O-H bonds, a harmonic H-H bond, and the couplings of the three distances as
class2 bond-bond terms (the H-O-H angle for the two O-H, the O-H-H angles for O-H with H-H).
Beyond 1.3 A our O-H stretch turns harmonic; at 300 K no bond gets there. The water's constants
LAMMPS runs with are written here from the model's published definition (WATER below), not
taken from the program: the constants the benchmark writes beside the box must equal them, and
LAMMPS must start at our potential energy, or the check fails. Neighbour skin 1 A, checked every
step. The potential energy of the start state is printed for both sides.

Settings (ours; the LAMMPS runs beside it):
- "rRESPA_4 5 fs": the simulator's default, with its list settings; LAMMPS run_style respa
  4 2 2 2 at the same 5 fs (bonds and angles innermost, pairs outermost), and respa 2 4 with
  the pairs every 1.5 fs (bonds and angles every 0.375 fs), where LAMMPS conserves energy about
  as ours does at 5 fs;
- "Verlet 1 fs", "Verlet 2 fs": our single-step Velocity Verlet, list of 0.5 A skin renewed
  every 4 steps; LAMMPS run_style verlet at the same step.
Thermostats: none (NVE, where the energy conservation shows: "dE/ns" the change of the total
energy over the window, "fit/ns" the least-squares slope of the total energies taken every 10
steps (ours: those its run's own watch takes; LAMMPS: thermo output), both in kT/ns per degree
of freedom at 300 K, and "sigma H" the spread of those energies about the line, kcal/mol), or Berendsen at 300 K with a 0.1 ps coupling
on both sides (fix temp/berendsen for LAMMPS); KM_MD_THERMOSTATS="0 1" by default (0: none).

Prints per case and side: steps per second of processor time (wall time misleads on a shared
machine; each case gives the machine's load), processor seconds per simulated ns and simulated
ns per day of processor time, the list builds of the window (ours under rRESPA_4: full, medium
and short lists; otherwise one list; LAMMPS: neighbour list builds), the potential energy at
the start, the temperature at the start and the end, the energy conservation, and the ratio of
LAMMPS's processor time per simulated ns to ours. The cases run interleaved (ours, then LAMMPS, case by case),
ROUNDS times. A side whose end temperature leaves 300 K +- 15 %, or whose start potential is
not ours, stops the script with a failure: its figures would compare different motions.

usage: lammps_md.py [path/to/km_bench] [ROUNDS] [ATOMS ...]
       lammps_md.py --check path/to/km_bench   (one short NVE window of 3000 atoms, rRESPA_4
                                                beside respa: exit 1 on a failed check)
"""

import json
import os
import re
import subprocess
import sys
import tempfile

LMP = "/usr/bin/lmp"
KT_300 = 0.001987191 * 300  # kcal/mol
TARGET_K = 300
T_WINDOW = 0.15  # the share of the target an end temperature may stray by
SAMPLE_STEPS = 10  # LAMMPS's energy every so many steps, as our run's own watch takes it
U_TOLERANCE = 1e-4  # relative, of the start potential energy (the tables interpolate)

# The flexible water: Morse O-H stretches D (1 - exp(-alpha s))^2 with s = r_OH - 1.0 A (harmonic
# from 1.3 A on), a spring K_HH g^2 with g = r_HH - 1.633 A, and the couplings K_OH,HH g (s1 + s2)
# and K_OH,OH s1 s2; energies given in kJ/mol, converted with t = 1/4.186.
_T = 1 / 4.186
WATER = {
    "d": _T * 5619.12 * 0.0759375708117848,  # kcal/mol
    "alpha": 2.566,  # 1/A
    "r_oh": 1.0,  # A
    "k_hh": _T * 687.41,  # kcal/(mol A^2)
    "r_hh": 1.633,  # A
    "k_oh_hh": _T * -884.63,  # kcal/(mol A^2)
    "k_oh_oh": _T * 467.31,  # kcal/(mol A^2)
    "morse_end": 1.3,  # A
}
WATER_TOLERANCE = 1e-12  # relative: the benchmark writes its constants to 17 digits

# Ours: (single step?, step in fs), and the LAMMPS runs compared with it: (step in fs, run_style).
# LAMMPS's respa at our 5 fs takes the pair forces every 5 fs with no split of the pair range (a
# pair table has no inner and outer parts) and conserves energy far worse than ours; with the
# pairs every 1.5 fs it conserves about as ours does at 5 fs (measured on the 3000-atom box: the
# slope and the spread of the total energy). The two Verlets integrate the same motion.
SETTINGS = {
    "rRESPA_4 5 fs": ((0, 5), [(5, "respa 4 2 2 2 bond 1 angle 1 pair 4"), (1.5, "respa 2 4 bond 1 angle 1 pair 2")]),
    "Verlet 1 fs": ((1, 1), [(1, "verlet")]),
    "Verlet 2 fs": ((1, 2), [(2, "verlet")]),
}


class Check_failed(Exception):
    pass


def run_bench(bench, folder, atoms, thermostat, setting, window_fs):
    single, step_fs = SETTINGS[setting][0]
    env = dict(os.environ, KM_LAMMPS_DIR=folder, KM_MD_WINDOW_FS=str(window_fs))
    out = subprocess.run([bench, f"--benchmark_filter=BM_md_steps/{atoms}/{int(thermostat)}/{single}/{step_fs}/",
                          "--benchmark_format=json"], env=env, check=True, capture_output=True, text=True).stdout
    (b,) = json.loads(out)["benchmarks"]
    return b


def conservation(samples, atoms):
    """The least-squares slope of the total energy over time, in kT/ns per degree of freedom
    (kT at 300 K), and the spread of the energies about that line (kcal/mol), from (fs, kcal/mol)
    samples; None without enough of them."""
    if len(samples) < 3:
        return None
    n = len(samples)
    mt = sum(t for t, _ in samples) / n
    me = sum(e for _, e in samples) / n
    stt = sum((t - mt) ** 2 for t, _ in samples)
    slope = sum((t - mt) * (e - me) for t, e in samples) / stt
    spread = (sum((e - me - slope * (t - mt)) ** 2 for t, e in samples) / n) ** 0.5
    return slope * 1e6 / (KT_300 * 3 * atoms), spread


def read_pairs(folder, name):
    info = {}
    for line in open(os.path.join(folder, name + ".pairs")):
        w = line.split()
        if w:
            info[w[0]] = [float(v) for v in w[1:]]
    return info


def start_data(folder, name):
    """The box's data file with the positions and velocities of the benchmark's start, our
    dynamics masses, and the topology of our water term: per molecule (O, H, H) the bonds O-H,
    O-H (type 1) and H-H (type 2), the angles H-O-H (type 1) and O-H-H, O-H-H (type 2)."""
    with open(os.path.join(folder, name + ".start")) as f:
        state = [line.split() for line in f if line.strip()]
    atoms, box, section = [], [], None
    for line in open(os.path.join(folder, name + ".data")):
        words = line.split()
        if len(words) == 4 and words[2].endswith("lo"):
            box.append(line.strip())
        elif words[:1] in (["Masses"], ["Atoms"], ["Bonds"], ["Angles"]):
            section = words[0]
        elif section == "Atoms" and len(words) == 7:
            atoms.append(words[:4])
    n = len(atoms)
    if n % 3 or n != len(state):
        raise Check_failed(f"{name}: {n} atoms in the data file, {len(state)} in the start state, not whole waters")
    bonds, angles = [], []
    for o in range(1, n + 1, 3):
        h1, h2 = o + 1, o + 2
        bonds += [(1, o, h1), (1, o, h2), (2, h1, h2)]
        angles += [(1, h1, o, h2), (2, o, h1, h2), (2, o, h2, h1)]
    out = [f"water from our start state\n\n{n} atoms\n{len(bonds)} bonds\n{len(angles)} angles\n",
           "2 atom types\n2 bond types\n2 angle types\n", *box, "",
           # Our dynamics gives every atom at least 10 amu (hydrogen too): the same masses here,
           # or the two sides integrate different motions.
           "Masses\n\n1 15.9994\n2 10.0\n", "Atoms # full\n"]
    out += [" ".join(a + s[:3]) for a, s in zip(atoms, state)]
    out += ["\nVelocities\n"] + [f"{i + 1} {' '.join(s[3:])}" for i, s in enumerate(state)]
    out += ["\nBonds\n"] + [f"{k + 1} {t} {i} {j}" for k, (t, i, j) in enumerate(bonds)]
    out += ["\nAngles\n"] + [f"{k + 1} {t} {i} {j} {l}" for k, (t, i, j, l) in enumerate(angles)]
    path = os.path.join(folder, name + ".start.data")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")
    return os.path.basename(path)


def same_water(info):
    """Fails unless the water constants the benchmark wrote are those of WATER, naming each that
    differs: the program would run another water than LAMMPS."""
    written = dict(zip(WATER, info["water"]))
    wrong = [f"{k} {written.get(k)!r} (written) against {v!r}" for k, v in WATER.items()
             if k not in written or abs(written[k] - v) > WATER_TOLERANCE * abs(v)]
    if wrong:
        raise Check_failed("the program's water constants are not the model's: " + "; ".join(wrong))


def water_terms():
    d, alpha, r_oh, k_hh, r_hh, k_oh_hh, k_oh_oh = (WATER[k] for k in ("d", "alpha", "r_oh", "k_hh", "r_hh",
                                                                       "k_oh_hh", "k_oh_oh"))
    return f"""bond_style hybrid morse harmonic
bond_coeff 1 morse {d!r} {alpha!r} {r_oh!r}
bond_coeff 2 harmonic {k_hh!r} {r_hh!r}
angle_style class2
angle_coeff * 104.52 0 0 0
angle_coeff * ba 0 0 1 1
angle_coeff 1 bb {k_oh_oh!r} {r_oh!r} {r_oh!r}
angle_coeff 2 bb {k_oh_hh!r} {r_oh!r} {r_hh!r}
"""


def lammps(folder, atoms, window_fs, step_fs, style, thermostat):
    name = f"water{atoms}"
    info = read_pairs(folder, name)
    cut = info["cut"][0]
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
{water_terms()}special_bonds lj/coul 0.0 0.0 0.0
neighbor 1.0 bin
neigh_modify delay 0 every 1 check yes
fix 1 all nve
{berendsen}timestep {step_fs}
run_style {style}
thermo_style custom step temp etotal pe
thermo {SAMPLE_STEPS}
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
    thermo = [r for r in rows if len(r) == 4 and r[0].isdigit() and all(re.fullmatch(r"-?[0-9.eE+-]+", w) for w in r)]
    (_, t0, e0, u0), (_, t1, e1, _) = thermo[0], thermo[-1]
    seconds = float(loop[0]) * use / 100
    ns = steps * step_fs * 1e-6
    samples = [(int(r[0]) * step_fs, float(r[2])) for r in thermo]
    return {"steps_per_s": int(loop[1]) / seconds, "step_fs": step_fs, "builds": str(builds),
            "T_start": float(t0), "T_end": float(t1), "U_start": float(u0),
            "drift": None if thermostat else (float(e1) - float(e0)) / ns / (KT_300 * 3 * atoms),
            "fit": None if thermostat else conservation(samples, atoms)}


def our_samples(folder, atoms):
    with open(os.path.join(folder, f"water{atoms}.energies")) as f:
        return [tuple(float(w) for w in line.split()) for line in f if line.strip()]


def ours(b, setting, thermostat, samples):
    builds = f"{int(b['full_builds'])}"
    if not SETTINGS[setting][0][0]:
        builds += f"/{int(b['medium_builds'])}/{int(b['short_builds'])}"
    return {"steps_per_s": b["steps_per_s"], "step_fs": b["step_fs"], "builds": builds, "T_start": b["T_start"],
            "T_end": b["T_end"], "U_start": b["U_start"], "drift": None if thermostat else b["drift_kT_per_ns_dof"],
            "fit": None if thermostat else conservation(samples, int(b["atoms"]))}


def checked(label, r, u_ours):
    """The side's figures, or a failure when its run left the temperature or did not start from
    our potential energy."""
    if abs(r["T_end"] - TARGET_K) > T_WINDOW * TARGET_K:
        raise Check_failed(f"{label}: the run ended at {r['T_end']:.1f} K, outside {TARGET_K} K +- "
                           f"{T_WINDOW:.0%}: it does not run the motion of the other side")
    if abs(r["U_start"] - u_ours) > U_TOLERANCE * abs(u_ours):
        raise Check_failed(f"{label}: potential energy {r['U_start']:.3f} kcal/mol at the start, ours "
                           f"{u_ours:.3f}: not the same potential")
    return r


def row(label, r):
    per_ns = 1 / (r["steps_per_s"] * r["step_fs"] * 1e-6)
    drift = "" if r["drift"] is None else f"{r['drift']:+.4f}"
    fit = "" if r["fit"] is None else f"{r['fit'][0]:+.4f} {r['fit'][1]:>8.3f}"
    return (f"{label:<22} {r['steps_per_s']:>9.2f} {per_ns:>10.0f} {86400 / per_ns:>7.2f} {r['builds']:>12} "
            f"{r['U_start']:>12.2f} {r['T_start']:>7.1f} {r['T_end']:>7.1f} {drift:>10} {fit:>17}"), per_ns


HEADER = (f"{'side':<22} {'steps/s':>9} {'s per ns':>10} {'ns/day':>7} {'list builds':>12} {'U start':>12} {'T start':>7} "
          f"{'T end':>7} {'dE/ns':>10} {'fit/ns sigma H':>17}")


def case(bench, atoms, setting, thermostat, window_fs):
    """Ours, then LAMMPS, on one box, setting and thermostat; prints both rows."""
    with tempfile.TemporaryDirectory(prefix="km_lammps_md_") as folder:
        b = run_bench(bench, folder, atoms, thermostat, setting, window_fs)
        mine = ours(b, setting, thermostat, our_samples(folder, atoms))
        text, our_ns = row("ours " + setting, mine)
        print(text, flush=True)
        same_water(read_pairs(folder, f"water{atoms}"))
        checked("ours " + setting, mine, mine["U_start"])
        for step_fs, style in SETTINGS[setting][1]:
            lammps_label = f"LAMMPS {style.split()[0]} {step_fs:g} fs"
            theirs = lammps(folder, atoms, window_fs, step_fs, style, thermostat)
            text, their_ns = row(lammps_label, theirs)
            print(f"{text}   LAMMPS/ours per ns {their_ns / our_ns:.2f}", flush=True)
            checked(lammps_label, theirs, mine["U_start"])


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        print(HEADER)
        try:
            case(sys.argv[2], 3000, "rRESPA_4 5 fs", False, 250)
        except Check_failed as e:
            print(f"FAILED: {e}")
            return 1
        return 0
    bench = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bench",
                                                                  "km_bench")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    boxes = [int(a) for a in sys.argv[3:]] or [3000, 8232, 31944]
    window_fs = float(os.environ.get("KM_MD_WINDOW_FS", "1000"))
    thermostats = [w != "0" for w in os.environ.get("KM_MD_THERMOSTATS", "0 1").split()]
    print(f"window {window_fs / 1000:g} ps of simulated time per case; one thread; processor time")
    print(HEADER)
    try:
        for round_ in range(rounds):
            for atoms in boxes:
                for thermostat in thermostats:
                    for setting in SETTINGS:
                        print(f"-- round {round_ + 1}, {atoms} atoms, {setting}, "
                              f"{'Berendsen 300 K' if thermostat else 'NVE'}, load {os.getloadavg()[0]:.1f}", flush=True)
                        case(bench, atoms, setting, thermostat, window_fs)
    except Check_failed as e:
        print(f"FAILED: {e}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
