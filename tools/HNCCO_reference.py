#!/usr/bin/python3
# Debian's Python modules load only under /usr/bin/python3.
"""The energy terms and forces of the OPLS test fragment data/Tests/HNCCO.hin, by OpenMM.

OpenMM (Reference platform, double precision, no cut-off) evaluates the fragment at the file's
coordinates with the file's charges and the parameters of the shipped OPLS tables
(data/ForceField, read by tests/tools/ff_reader.py as the program reads them): harmonic bonds
and angles, the torsion rows V/divider (1 + cos(n phi - gamma)) of every dihedral across each
bond, the improper row found for each atom joined to three, Lennard-Jones pairs A/r^12 - B/r^6
by the table's combination rules and Coulomb pairs, both for atoms more than two bonds apart
and scaled by the 1-4 factors for 1-4 pairs; the Coulomb pairs are custom terms qq/r with the
program's Coulomb constant, 332.0636 kcal A/(mol e^2).

Prints the terms in kcal/mol and the force on every atom in kcal/(mol A), as
tools/openmm_terms.py does, after the versions used.

Usage: /usr/bin/python3 tools/HNCCO_reference.py [data/Tests/HNCCO.hin]
"""

import argparse
import itertools
import math
import os
import sys

import openmm
from openmm import unit

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tests", "tools"))
from ff_reader import Force_field  # noqa: E402

KJ_PER_KCAL = 4.184
COULOMB = 332.0636  # the program's, kcal A / (mol e^2)
TERMS = ["bond", "angle", "torsion", "improper", "van_der_Waals", "electrostatic"]


def read_hin(path):
    """[(name, type, charge, (x, y, z))] and each atom's neighbours in file order, 0-based."""
    atoms, near = [], []
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w or w[0] != "atom":
                continue
            atoms.append((w[2], w[4], float(w[6]), (float(w[7]), float(w[8]), float(w[9]))))
            near.append([int(j) - 1 for j in w[11::2]])
    return atoms, near


def system_of(atoms, near, ff):
    kind = [t for _, t, _, _ in atoms]
    system = openmm.System()
    for _ in atoms:
        system.addParticle(1.0)
    forces = {t: None for t in TERMS}

    bonds = sorted({tuple(sorted((i, j))) for i in range(len(atoms)) for j in near[i]})
    stretch = openmm.HarmonicBondForce()
    for i, j in bonds:
        k, r0 = ff.bonds[(kind[i], kind[j])]
        stretch.addBond(i, j, r0 / 10, 2 * k * KJ_PER_KCAL * 100)
    forces["bond"] = stretch

    bend = openmm.HarmonicAngleForce()
    for b in range(len(atoms)):
        for a, c in itertools.combinations(near[b], 2):
            k, theta0 = ff.angles[(kind[a], kind[b], kind[c])]
            bend.addAngle(a, b, c, theta0, 2 * k * KJ_PER_KCAL)
    forces["angle"] = bend

    torsion = openmm.PeriodicTorsionForce()
    one_four = set()
    for b, c in bonds:
        for a in near[b]:
            for d in near[c]:
                if a in (b, c) or d in (b, c) or a == d:
                    continue
                one_four.add(tuple(sorted((a, d))))
                for div, n, v, gamma in ff.torsion_terms(kind[a], kind[b], kind[c], kind[d]) or []:
                    if v > 0:
                        torsion.addTorsion(a, b, c, d, n, gamma, v / div * KJ_PER_KCAL)
    forces["torsion"] = torsion

    improper = openmm.PeriodicTorsionForce()
    for centre in range(len(atoms)):
        if len(near[centre]) != 3:
            continue
        p, q, s = near[centre]
        row = ff.improper_row(kind[p], kind[q], kind[centre], kind[s])
        if row is None:
            continue
        _, places, n, v = row
        four = [None, None, centre, None]
        for place, atom in zip(places, (p, q, s)):
            four[place - 1] = atom
        improper.addTorsion(*four, n, math.pi, v * KJ_PER_KCAL)
    forces["improper"] = improper

    excluded = {tuple(sorted((i, j))) for i in range(len(atoms)) for j in near[i]}
    excluded |= {tuple(sorted((a, c))) for b in range(len(atoms)) for a, c in itertools.combinations(near[b], 2)}
    one_four -= excluded
    lj = openmm.CustomBondForce("A/r^12 - B/r^6")
    lj.addPerBondParameter("A")
    lj.addPerBondParameter("B")
    coulomb = openmm.CustomBondForce("qq/r")
    coulomb.addPerBondParameter("qq")
    lj14 = ff.settings["14_Van_der_Waals"][0]
    el14 = ff.settings["14_electrostatic"][0]
    for i, j in itertools.combinations(range(len(atoms)), 2):
        if (i, j) in excluded:
            continue
        w_lj, w_el = (lj14, el14) if (i, j) in one_four else (1.0, 1.0)
        a, b = ff.pair(kind[i], kind[j])
        lj.addBond(i, j, [w_lj * a * KJ_PER_KCAL * 1e-12, w_lj * b * KJ_PER_KCAL * 1e-6])
        # kJ nm / mol: the program's constant, so that the energy is qq / r.
        qq = atoms[i][2] * atoms[j][2] * COULOMB / 10 * KJ_PER_KCAL
        coulomb.addBond(i, j, [w_el * qq])
    forces["van_der_Waals"] = lj
    forces["electrostatic"] = coulomb

    for group, t in enumerate(TERMS):
        forces[t].setForceGroup(group)
        system.addForce(forces[t])
    return system


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("hin", nargs="?", default=os.path.join(ROOT, "data", "Tests", "HNCCO.hin"))
    parser.add_argument("--data", default=os.path.join(ROOT, "data"))
    args = parser.parse_args()
    atoms, near = read_hin(args.hin)
    ff = Force_field(os.path.join(args.data, "ForceField"), "OPLS")
    system = system_of(atoms, near, ff)
    context = openmm.Context(system, openmm.VerletIntegrator(0.001), openmm.Platform.getPlatformByName("Reference"))
    context.setPositions([openmm.Vec3(*p) for *_, p in atoms] * unit.angstrom)
    print("# OpenMM %s, Reference platform; the shipped OPLS tables" % openmm.__version__)
    total = 0.0
    for group, t in enumerate(TERMS):
        e = context.getState(getEnergy=True, groups={group}).getPotentialEnergy()
        e = e.value_in_unit(unit.kilojoule_per_mole) / KJ_PER_KCAL
        total += e
        print("%s %.10f" % (t, e))
    print("total %.10f" % total)
    forces = context.getState(getForces=True).getForces().value_in_unit(unit.kilojoule_per_mole / unit.angstrom)
    for i, f in enumerate(forces):
        print("force %d %.17g %.17g %.17g" % (i, f[0] / KJ_PER_KCAL, f[1] / KJ_PER_KCAL, f[2] / KJ_PER_KCAL))


if __name__ == "__main__":
    main()
