#!/usr/bin/python3
# Debian's Python modules load only under /usr/bin/python3.
"""The reference energy of a test box of charged Lennard-Jones sites, by OpenMM.

Reads a HyperChem box of data/Tests (every atom a molecule of its own, type CT), takes the
Lennard-Jones parameters of its type from the shipped AMBER94 Van der Waals table
(data/ForceField/AMBER94_5_Van_der_Waals.xls: R* 1.908 A, epsilon 0.1094 kcal/mol, GROMACS
amber94.ff's CT within the rounding of its printed sigma) and sums every pair with OpenMM's
NonbondedForce, no cut-off, no periodicity, on the Reference platform in double precision. The
charges are scaled so that OpenMM's Coulomb constant becomes the program's (332.0636 kcal A/(mol
e^2)): the two engines then differ by the order of their sums alone. Prints the energy in
kcal/mol (and, with --forces, the root-mean-square force component in kcal/mol/A), with the
versions used.

Usage: /usr/bin/python3 tools/nonbonded_reference.py data/Tests/I512.hin [--forces]
"""

import argparse
import math
import os

import sys

import openmm
from openmm import unit

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import openmm_terms  # noqa: E402

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "ForceField",
                     "AMBER94_5_Van_der_Waals.xls")
KJ_PER_KCAL = 4.184
COULOMB = 332.0636  # the program's, kcal A / (mol e^2)


def lj_parameters(atom_type):
    """sigma (nm) and epsilon (kJ/mol) of the table's row (R* A, epsilon kcal/mol)."""
    with open(TABLE) as f:
        for line in list(f)[2:]:
            words = line.split()
            if len(words) >= 3 and words[0] == atom_type:
                return 2 * float(words[1]) / 2 ** (1 / 6) / 10, float(words[2]) * KJ_PER_KCAL
    raise SystemExit("no type " + atom_type)


def read_hin(path):
    sites = []
    with open(path) as f:
        for line in f:
            w = line.split()
            if w and w[0] == "atom":
                sites.append((w[4], float(w[6]), float(w[7]), float(w[8]), float(w[9])))
    return sites


def main():
    p = argparse.ArgumentParser()
    p.add_argument("hin")
    p.add_argument("--forces", action="store_true")
    a = p.parse_args()
    sites = read_hin(a.hin)
    system = openmm.System()
    nb = openmm.NonbondedForce()
    nb.setNonbondedMethod(openmm.NonbondedForce.NoCutoff)
    scale = math.sqrt(COULOMB / openmm_terms.coulomb_constant())
    for atom_type, q, *_ in sites:
        sigma, epsilon = lj_parameters(atom_type)
        system.addParticle(12.01)
        nb.addParticle(q * scale, sigma, epsilon)
    system.addForce(nb)
    integrator = openmm.VerletIntegrator(0.001)
    platform = openmm.Platform.getPlatformByName("Reference")
    context = openmm.Context(system, integrator, platform)
    context.setPositions([openmm.Vec3(x, y, z) * 0.1 for _, _, x, y, z in sites] * unit.nanometer)
    state = context.getState(getEnergy=True, getForces=a.forces)
    energy = state.getPotentialEnergy().value_in_unit(unit.kilojoule_per_mole) / KJ_PER_KCAL
    print("OpenMM %s, Reference platform; the shipped AMBER94 CT: sigma %.9g nm epsilon %.6g kJ/mol" %
          ((openmm.__version__,) + lj_parameters(sites[0][0])))
    print("atoms %d" % len(sites))
    print("energy_kcal_per_mol %.15g" % energy)
    if a.forces:
        forces = state.getForces().value_in_unit(unit.kilojoule_per_mole / unit.angstrom)
        s = sum(f[0] ** 2 + f[1] ** 2 + f[2] ** 2 for f in forces) / KJ_PER_KCAL ** 2
        print("rms_force_kcal_per_mol_A %.15g" % math.sqrt(s / (3 * len(sites))))



if __name__ == "__main__":
    main()
