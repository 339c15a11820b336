#!/usr/bin/python3
# Debian's Python modules load only under /usr/bin/python3.
"""The energy and forces of the OPLS test fragment data/Tests/HNCCO.hin under the pair-list
terms' potential, by OpenMM: the reference the correctness self-test compares the model's own
energy term with.

The bonded terms are those of tools/HNCCO_reference.py (harmonic bonds and angles, the torsion
rows across each bond, the improper rows), and so are the 1-4 pairs (Lennard-Jones and plain
Coulomb, scaled by the force field's 1-4 factors, no cut-off). The other pairs (more than three
bonds apart) take the pair-list terms' form: with s^2 = r^2 + 1e-6 A^2 (the terms' softening)
and the force field's cut-off R (the first Rough_hydrophobic value), A/s^12 - B/s^6 plus the
reaction field qq (1/s - 3/(2R) + s^2/(2R^3)), both where s <= R. Coulomb constant: the
program's, 332.0636 kcal A/(mol e^2).

Writes, in kcal/mol and kcal/(mol A):
  # provenance lines
  cut_off R
  <term> E        for bond, angle, torsion, improper, van_der_Waals, electrostatic, total
  force I FX FY FZ

Usage: /usr/bin/python3 tools/list_terms_reference.py > data/Tests/HNCCO_list_terms.txt
"""

import argparse
import itertools
import os
import sys

import openmm
from openmm import unit

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "tools"))
import HNCCO_reference  # noqa: E402
from ff_reader import Force_field  # noqa: E402

KJ_PER_KCAL = HNCCO_reference.KJ_PER_KCAL
COULOMB = HNCCO_reference.COULOMB
SOFTENING = 1e-6  # A^2
TERMS = HNCCO_reference.TERMS


def pair_sets(atoms, near):
    """The excluded pairs (1-2, 1-3) and the 1-4 pairs, each (i, j) with i < j."""
    n = len(atoms)
    excluded = {tuple(sorted((i, j))) for i in range(n) for j in near[i]}
    excluded |= {tuple(sorted((a, c))) for b in range(n) for a, c in itertools.combinations(near[b], 2)}
    one_four = set()
    for b in range(n):
        for c in near[b]:
            for a in near[b]:
                for d in near[c]:
                    if len({a, b, c, d}) == 4:
                        one_four.add(tuple(sorted((a, d))))
    return excluded, one_four - excluded


def system_of(atoms, near, ff):
    system = HNCCO_reference.system_of(atoms, near, ff)
    # The bonded terms stay; the pairs are made anew.
    for index in reversed(range(system.getNumForces())):
        if system.getForce(index).getForceGroup() >= TERMS.index("van_der_Waals"):
            system.removeForce(index)
    cut = ff.settings["Rough_hydrophobic"][0]
    excluded, one_four = pair_sets(atoms, near)
    kind = [t for _, t, _, _ in atoms]
    lj14 = ff.settings["14_Van_der_Waals"][0]
    el14 = ff.settings["14_electrostatic"][0]
    # In OpenMM's units (nm, kJ/mol): s2 in nm^2, R in nm.
    r_nm = cut / 10
    inside = "step(%.17g - s2)" % (r_nm * r_nm)
    soft = "s2 = r^2 + %.17g" % (SOFTENING / 100)
    lj = openmm.CustomBondForce("%s * (A/s2^6 - B/s2^3); %s" % (inside, soft))
    field = openmm.CustomBondForce(
        "%s * qq * (1/sqrt(s2) - %.17g + s2 * %.17g); %s" % (inside, 1.5 / r_nm, 0.5 / r_nm ** 3, soft))
    lj14_force = openmm.CustomBondForce("A/r^12 - B/r^6")
    coulomb14 = openmm.CustomBondForce("qq/r")
    for f in (lj, lj14_force):
        f.addPerBondParameter("A")
        f.addPerBondParameter("B")
    for f in (field, coulomb14):
        f.addPerBondParameter("qq")
    for i, j in itertools.combinations(range(len(atoms)), 2):
        if (i, j) in excluded:
            continue
        a, b = ff.pair(kind[i], kind[j])
        qq = atoms[i][2] * atoms[j][2] * COULOMB / 10 * KJ_PER_KCAL  # kJ nm / mol
        if (i, j) in one_four:
            lj14_force.addBond(i, j, [lj14 * a * KJ_PER_KCAL * 1e-12, lj14 * b * KJ_PER_KCAL * 1e-6])
            coulomb14.addBond(i, j, [el14 * qq])
        else:
            lj.addBond(i, j, [a * KJ_PER_KCAL * 1e-12, b * KJ_PER_KCAL * 1e-6])
            field.addBond(i, j, [qq])
    for f, t in ((lj, "van_der_Waals"), (lj14_force, "van_der_Waals"), (field, "electrostatic"),
                 (coulomb14, "electrostatic")):
        f.setForceGroup(TERMS.index(t))
        system.addForce(f)
    return system, cut


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("hin", nargs="?", default=os.path.join(ROOT, "data", "Tests", "HNCCO.hin"))
    parser.add_argument("--data", default=os.path.join(ROOT, "data"))
    args = parser.parse_args()
    atoms, near = HNCCO_reference.read_hin(args.hin)
    ff = Force_field(os.path.join(args.data, "ForceField"), "OPLS")
    system, cut = system_of(atoms, near, ff)
    context = openmm.Context(system, openmm.VerletIntegrator(0.001), openmm.Platform.getPlatformByName("Reference"))
    context.setPositions([openmm.Vec3(*p) for *_, p in atoms] * unit.angstrom)
    print("# HNCCO.hin under the shipped OPLS tables and the pair-list terms' cut-off and reaction field,")
    print("# by OpenMM %s (Reference platform): tools/list_terms_reference.py" % openmm.__version__)
    print("cut_off %.17g" % cut)
    total = 0.0
    for group, t in enumerate(TERMS):
        e = context.getState(getEnergy=True, groups={group}).getPotentialEnergy()
        e = e.value_in_unit(unit.kilojoule_per_mole) / KJ_PER_KCAL
        total += e
        print("%s %.17g" % (t, e))
    print("total %.17g" % total)
    forces = context.getState(getForces=True).getForces().value_in_unit(unit.kilojoule_per_mole / unit.angstrom)
    for i, f in enumerate(forces):
        print("force %d %.17g %.17g %.17g" % (i, f[0] / KJ_PER_KCAL, f[1] / KJ_PER_KCAL, f[2] / KJ_PER_KCAL))


if __name__ == "__main__":
    main()
