#!/usr/bin/python3
"""Energy drift of OpenMM on the water box of the drift test, for comparison.

The box of Water_box_drift (tests/slow): 1000 flexible TIP3P waters (charges -0.834/0.417) on a
simple cubic lattice of 3.104 A in random orientations, periodic in the cube of the lattice. The
pair potential is ours: Van der Waals A/r^12 - B/r^6 of AMBER94's OW (R* 1.76822 A,
epsilon 0.1521 kcal/mol) and the damped Coulomb k q_i q_j (1/r - 3/(2R) + r^2/(2R^3)), both
cut at R = 12 A, intramolecular pairs excluded. The water's own terms are OpenMM's harmonic
bond (553 kcal/mol/A^2, 0.9572 A) and angle (100 kcal/mol/rad^2, 104.52 degrees) of amber94
(our water term differs in form). After 2 ps at 300 K (Langevin), NVE with velocity Verlet;
prints the least-squares drift of the total energy in kcal/mol/ns and in kT/ns per degree of
freedom (kT at 300 K).

The NVE integrator is velocity Verlet at the step given, or with "mts" OpenMM's multiple-time-step
integrator at that outer step: the pair forces once per step, the bonds and angles in 8 substeps
(as LAMMPS's run_style respa 4 2 2 2 of bench/lammps_md.py, the bonded terms innermost). Runs on
OpenMM's CPU platform (Debian's libopenmm-plugins) with the threads given, else on Reference.

usage: openmm_water_drift.py [ps of NVE] [step fs] [threads] [settling steps] [verlet|mts]
"""

import math
import sys
import time

import numpy as np
import openmm
from openmm import unit

ps = float(sys.argv[1]) if len(sys.argv) > 1 else 20
step_fs = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
threads = sys.argv[3] if len(sys.argv) > 3 else "2"
settle_steps = int(sys.argv[4]) if len(sys.argv) > 4 else 2000
kind = sys.argv[5] if len(sys.argv) > 5 else "verlet"

KCAL = 4.184  # kJ per kcal
side, spacing, oh, half = 10, 3.104, 0.9572, math.radians(104.52 / 2)
rng = np.random.default_rng(12345)
positions = []
for n in range(side ** 3):
    o = np.array([spacing * (n % side), spacing * (n // side % side), spacing * (n // side ** 2)])
    q = rng.normal(size=4)
    w, x, y, z = q / np.linalg.norm(q)
    r = np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
                  [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
                  [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]])
    positions.append(o)
    for sign in (1, -1):
        positions.append(o + r @ np.array([sign * oh * math.sin(half), 0, oh * math.cos(half)]))
positions = np.array(positions) * 0.1  # nm
edge = side * spacing * 0.1
cut = 1.2  # nm

def water_system(custom):
    """The box's system; the pair potential as written above (custom) or as OpenMM's own
    NonbondedForce, whose reaction field with an infinite dielectric is the same damped Coulomb
    and whose optimised kernel is many times faster."""
    system = openmm.System()
    system.setDefaultPeriodicBoxVectors(openmm.Vec3(edge, 0, 0), openmm.Vec3(0, edge, 0), openmm.Vec3(0, 0, edge))
    bonds = openmm.HarmonicBondForce()
    angles = openmm.HarmonicAngleForce()
    # A/r^12 - B/r^6 for O-O from R* and epsilon (A = eps (2R*)^12, B = 2 eps (2R*)^6), Coulomb damped.
    rstar, eps = 1.76822, 0.1521
    if custom:
        A = eps * (2 * rstar) ** 12 * KCAL * 1e-12  # kJ/mol nm^12
        B = 2 * eps * (2 * rstar) ** 6 * KCAL * 1e-6  # kJ/mol nm^6
        pair = openmm.CustomNonbondedForce(
            "lj + coulomb; lj = o1*o2*(A/r^12 - B/r^6); coulomb = k*q1*q2*(1/r - 1.5/R + r^2/(2*R^3))")
        pair.addGlobalParameter("A", A)
        pair.addGlobalParameter("B", B)
        pair.addGlobalParameter("k", 332.05382 * KCAL * 0.1)  # kJ/mol nm e^-2
        pair.addGlobalParameter("R", cut)
        pair.addPerParticleParameter("q")
        pair.addPerParticleParameter("o")
        pair.setNonbondedMethod(openmm.CustomNonbondedForce.CutoffPeriodic)
    else:
        pair = openmm.NonbondedForce()
        pair.setNonbondedMethod(openmm.NonbondedForce.CutoffPeriodic)
        pair.setReactionFieldDielectric(1e12)  # k_rf = 1/(2R^3), c_rf = 3/(2R)
        pair.setUseDispersionCorrection(False)
    pair.setCutoffDistance(cut)
    sigma = 2 * rstar / 2 ** (1 / 6) * 0.1  # nm
    for m in range(side ** 3):
        i = 3 * m
        system.addParticle(15.9994)
        system.addParticle(1.008)
        system.addParticle(1.008)
        if custom:
            pair.addParticle([-0.834, 1])
            pair.addParticle([0.417, 0])
            pair.addParticle([0.417, 0])
        else:
            pair.addParticle(-0.834, sigma, eps * KCAL)
            pair.addParticle(0.417, 0.1, 0)
            pair.addParticle(0.417, 0.1, 0)
        for h in (i + 1, i + 2):
            bonds.addBond(i, h, 0.09572, 2 * 553 * KCAL * 100)
        angles.addAngle(i + 1, i, i + 2, math.radians(104.52), 2 * 100 * KCAL)
        for a, b in ((i, i + 1), (i, i + 2), (i + 1, i + 2)):
            if custom:
                pair.addExclusion(a, b)
            else:
                pair.addException(a, b, 0, 0.1, 0)
    for f in (bonds, angles, pair):
        system.addForce(f)
    bonds.setForceGroup(1)
    angles.setForceGroup(1)
    pair.setForceGroup(0)
    return system


system = water_system(False)

names = [openmm.Platform.getPlatform(i).getName() for i in range(openmm.Platform.getNumPlatforms())]
platform = openmm.Platform.getPlatformByName("CPU" if "CPU" in names else "Reference")
properties = {"Threads": threads} if platform.getName() == "CPU" else {}
settle = openmm.LangevinIntegrator(300, 5, 0.001)
context = openmm.Context(system, settle, platform, properties)
context.setPositions(positions)
openmm.LocalEnergyMinimizer.minimize(context, 10, 200)
context.setVelocitiesToTemperature(300, 1)
settle.step(settle_steps)
state = context.getState(getPositions=True, getVelocities=True, getEnergy=True)
# The potential written out in full gives the same energy (to OpenMM's Coulomb constant).
check = openmm.Context(water_system(True), openmm.VerletIntegrator(0.001), platform, properties)
check.setPositions(state.getPositions())
ours_form = check.getState(getEnergy=True).getPotentialEnergy().value_in_unit(unit.kilojoule_per_mole) / KCAL
fast_form = state.getPotentialEnergy().value_in_unit(unit.kilojoule_per_mole) / KCAL
print(f"potential after settling: {fast_form:.3f} kcal/mol (NonbondedForce), {ours_form:.3f} (the written form)")
del check

if kind == "mts":
    from openmm.mtsintegrator import MTSIntegrator
    verlet = MTSIntegrator(step_fs * 1e-3, [(0, 1), (1, 8)])
    described = f"multiple time steps {step_fs:g} fs (pairs) / {step_fs / 8:g} fs (bonds, angles)"
else:
    verlet = openmm.VerletIntegrator(step_fs * 1e-3)
    described = f"velocity Verlet {step_fs:g} fs"
nve = openmm.Context(system, verlet, platform, properties)
nve.setPositions(state.getPositions())
nve.setVelocities(state.getVelocities())
steps = int(round(ps * 1000 / step_fs))
every = max(1, steps // 500)
times, energies = [], []
started = time.process_time()
for n in range(0, steps + 1, every):
    if n:
        verlet.step(every)
    s = nve.getState(getEnergy=True)
    e = (s.getKineticEnergy() + s.getPotentialEnergy()).value_in_unit(unit.kilojoule_per_mole) / KCAL
    times.append(n * step_fs * 1e-6)
    energies.append(e)
slope = np.polyfit(times, energies, 1)[0]
dof = 3 * system.getNumParticles() - 3
kT = 0.001987191 * 300
print(f"OpenMM {openmm.__version__} {platform.getName()}, 3000-atom water, {described}, {ps:g} ps NVE: "
      f"drift {slope:.4g} kcal/mol/ns = {slope / (kT * dof):.4g} kT/ns per degree of freedom; "
      f"end temperature {2 * s.getKineticEnergy().value_in_unit(unit.kilojoule_per_mole) / KCAL / (dof * 0.001987191):.1f} K, "
      f"H from {energies[0]:.2f} to {energies[-1]:.2f} kcal/mol; NVE {time.process_time() - started:.0f} s of processor time")
