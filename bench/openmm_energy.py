#!/usr/bin/python3
"""The energy commands' cost against OpenMM's CPU platform, one thread each, on the water boxes
of km_bench (3000, 8232 and 31944 atoms, AMBER94's water types, TIP3P charges, cut at the force
field's 12 A).

Runs km_bench's BM_command_energy_and_forces (energy and forces of a model that has not moved,
over the kept list) and BM_command_first_energy (the first energy of a model just made), which
write each box for the peers on the way (see lammps_lists.py); then OpenMM on the same boxes:
NonbondedForce with CutoffPeriodic, whose reaction field with an infinite outer dielectric is our
damped Coulomb k q_i q_j (1/r - 3/(2R) + r^2/(2R^3)), the Lennard-Jones pairs of the box's A and
B, the intramolecular pairs excluded, harmonic bonds and angles. OpenMM's energy is printed
beside ours (the pairs alone) as a check that both compute the same thing.

Prints processor seconds: per evaluation of energy and forces (ours: both calls; OpenMM: one
getState of both), and for the first energy (ours: the first call on a fresh model; OpenMM: the
context's creation and its first getState of the energy), with the ratios ours / OpenMM.

usage: openmm_energy.py [path/to/km_bench] [OpenMM repeats]
"""

import json
import math
import os
import subprocess
import sys
import tempfile
import time

os.environ["OPENMM_CPU_THREADS"] = "1"

import openmm  # noqa: E402
from openmm import unit  # noqa: E402

KCAL = 4.184


def run_bench(bench, folder, name):
    env = dict(os.environ, KM_LAMMPS_DIR=folder)
    out = subprocess.run([bench, f"--benchmark_filter={name}", "--benchmark_format=json"], env=env, check=True,
                         capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
        result[int(b["name"].split("/")[1])] = (b["cpu_time"] * scale, b.get("energy_kcal"))
    return result


def read_box(folder, atoms):
    name = os.path.join(folder, f"water{atoms}")
    cut, pairs, ours = None, {}, None
    for line in open(name + ".pairs"):
        w = line.split()
        if w[0] == "energy":
            ours = float(w[1]) + float(w[2])
        elif w[0] == "cut":
            cut = float(w[1])
        elif w[0] == "pair":
            pairs[(int(w[1]), int(w[2]))] = (float(w[3]), float(w[4]))
    lines = open(name + ".data").read().split("\n")
    edge = None
    section, atoms_, bonds, angles = None, [], [], []
    for line in lines:
        w = line.split()
        if len(w) == 4 and w[2] == "xlo":
            edge = float(w[1]) - float(w[0])
        if w and w[0] in ("Masses", "Atoms", "Bonds", "Angles"):
            section = w[0]
            continue
        if len(w) < 3:
            continue
        if section == "Atoms":
            atoms_.append((int(w[2]), float(w[3]), float(w[4]), float(w[5]), float(w[6])))
        elif section == "Bonds":
            bonds.append((int(w[2]) - 1, int(w[3]) - 1))
        elif section == "Angles":
            angles.append((int(w[2]) - 1, int(w[3]) - 1, int(w[4]) - 1))
    return cut, pairs, edge, atoms_, bonds, angles, ours


def openmm_times(folder, atoms, repeats):
    cut, pairs, edge, sites, bonds, angles, ours = read_box(folder, atoms)
    system = openmm.System()
    system.setDefaultPeriodicBoxVectors(openmm.Vec3(edge, 0, 0) * 0.1, openmm.Vec3(0, edge, 0) * 0.1,
                                        openmm.Vec3(0, 0, edge) * 0.1)
    nb = openmm.NonbondedForce()
    nb.setNonbondedMethod(openmm.NonbondedForce.CutoffPeriodic)
    nb.setCutoffDistance(cut * 0.1)
    nb.setReactionFieldDielectric(1e10)
    nb.setUseDispersionCorrection(False)

    def lj(t):
        a, b = pairs[(t, t)]
        if a <= 0 or b <= 0:
            return 1.0, 0.0
        return (a / b) ** (1 / 6) * 0.1, b * b / (4 * a) * KCAL

    for t, q, x, y, z in sites:
        system.addParticle(15.9994 if t == 1 else 1.008)
        sigma, epsilon = lj(t)
        nb.addParticle(q, sigma, epsilon)
    # The mixed pair as the box gives it, when the combining rules would give another.
    s1, e1 = lj(1)
    s2, e2 = lj(2)
    a12, b12 = pairs[(1, 2)]
    mixed_rules = math.sqrt(e1 * e2)
    if abs(mixed_rules - (b12 * b12 / (4 * a12) * KCAL if a12 > 0 else 0)) > 1e-9:
        raise SystemExit("the box's O-H Lennard-Jones pair is not the combining rules'")
    nb.createExceptionsFromBonds(bonds, 0.0, 0.0)
    system.addForce(nb)
    hb = openmm.HarmonicBondForce()
    for i, j in bonds:
        hb.addBond(i, j, 0.09572, 2 * 553 * KCAL * 100)
    system.addForce(hb)
    ha = openmm.HarmonicAngleForce()
    for i, j, k in angles:
        ha.addAngle(i, j, k, math.radians(104.52), 2 * 100 * KCAL)
    system.addForce(ha)
    nb.setForceGroup(1)
    positions = [openmm.Vec3(x, y, z) * 0.1 for _, _, x, y, z in sites]
    platform = openmm.Platform.getPlatformByName("CPU")
    integrator = openmm.VerletIntegrator(0.001)
    start = time.process_time()
    context = openmm.Context(system, integrator, platform, {"Threads": "1"})
    context.setPositions(positions)
    context.getState(getEnergy=True)
    first = time.process_time() - start
    pair_energy = context.getState(getEnergy=True, groups={1}).getPotentialEnergy().value_in_unit(
        unit.kilojoule_per_mole) / KCAL
    context.getState(getEnergy=True, getForces=True)
    start = time.process_time()
    for _ in range(repeats):
        context.getState(getEnergy=True, getForces=True)
    each = (time.process_time() - start) / repeats
    return first, each, pair_energy, ours


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bench",
                                                                  "km_bench")
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    with tempfile.TemporaryDirectory(prefix="km_openmm_energy_") as folder:
        kept = run_bench(bench, folder, "BM_command_energy_and_forces")
        first = run_bench(bench, folder, "BM_command_first_energy")
        print(f"{'atoms':>6} {'ours E+F s':>11} {'OpenMM E+F s':>13} {'ratio':>6}   "
              f"{'ours first E s':>15} {'OpenMM create+E s':>18} {'ratio':>6}   "
              f"{'pair E kcal/mol: ours':>22} {'OpenMM':>10}")
        for atoms in sorted(kept):
            o_first, o_each, o_energy, our_energy = openmm_times(folder, atoms, repeats)
            k_each = kept[atoms][0]
            k_first = first[atoms][0]
            print(f"{atoms:>6} {k_each:>11.4f} {o_each:>13.4f} {k_each / o_each:>6.2f}   "
                  f"{k_first:>15.4f} {o_first:>18.4f} {k_first / o_first:>6.2f}   {our_energy:>22.2f} {o_energy:>10.2f}",
                  flush=True)


if __name__ == "__main__":
    main()
