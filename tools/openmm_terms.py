#!/usr/bin/python3
# Debian's Python modules load only under /usr/bin/python3.
"""Energy terms and forces of a GROMACS topology under OpenMM (Reference platform, no cut-off).

Usage: /usr/bin/python3 tools/openmm_terms.py TOPOLOGY PDB [--fudge-qq F] [--rb-constants]

Prints, in kcal/mol and kcal/(mol A):
  bond E / angle E / torsion E / improper E / van_der_Waals E / electrostatic E / total E
  force I FX FY FZ      (one line per atom, I from 0)

Ryckaert-Bellemans torsions that the topology does not give parameters for are looked up again
as grompp looks them up (the dihedral type with the most atom classes matched exactly, the first
of equals, in either direction): OpenMM's GromacsTopFile prefers X-b-c-X rows to more specific
ones (it gives H-NA-CW-X torsions the X-CW-NA-X row), grompp does not.

Impropers are the dihedrals of the topology's second [ dihedrals ] section (pdb2gmx writes the
impropers there). --fudge-qq rescales the charge products of the 1-4 pairs to that factor
(GROMACS's amber94.ff has 0.8333). --rb-constants adds to each Ryckaert-Bellemans torsion the
constant that a rewrite as rows |b_k| (1 + cos(k phi - gamma)) carries: sum |b_k| - b_0, where
sum C_n cos^n(phi - 180) = b_0 + sum b_k cos(k phi).
"""

import argparse
import math
import sys

import openmm
from openmm import app, unit

KJ_PER_KCAL = 4.184


def coulomb_constant():
    """OpenMM's Coulomb constant in kcal A/(mol e^2): the energy of two unit charges 1 nm apart,
    measured (the constant has changed between OpenMM versions)."""
    system = openmm.System()
    force = openmm.NonbondedForce()
    for _ in range(2):
        system.addParticle(1.0)
        force.addParticle(1.0, 1.0, 0.0)
    system.addForce(force)
    context = openmm.Context(system, openmm.VerletIntegrator(0.001), openmm.Platform.getPlatformByName("Reference"))
    context.setPositions([openmm.Vec3(0, 0, 0), openmm.Vec3(1, 0, 0)] * unit.nanometer)
    e = context.getState(getEnergy=True).getPotentialEnergy().value_in_unit(unit.kilojoule_per_mole)
    return e / KJ_PER_KCAL * 10


def dihedral_sections(path):
    """The atom quadruples (0-based) of each [ dihedrals ] section, in order."""
    sections, current = [], None
    with open(path) as f:
        for line in f:
            line = line.split(";")[0].strip()
            if not line:
                continue
            if line.startswith("["):
                current = [] if line.strip("[] ") == "dihedrals" else None
                if current is not None:
                    sections.append(current)
                continue
            if current is not None and not line.startswith("#"):
                words = line.split()
                current.append(tuple(int(w) - 1 for w in words[:4]))
    return sections


def typed_dihedrals(path):
    """The quadruples (0-based) of the topology's dihedrals of function 3 that carry no
    parameters of their own, the force-field folder the topology includes and the atom types."""
    quads, section, folder, atom_type = set(), None, None, {}
    with open(path) as f:
        for line in f:
            if line.startswith("#include") and "forcefield.itp" in line:
                folder = line.split('"')[1].split("/")[0]
            line = line.split(";")[0].strip()
            if line.startswith("["):
                section = line.strip("[] ")
                continue
            words = line.split()
            if section == "atoms" and len(words) >= 8:
                atom_type[int(words[0]) - 1] = words[1]
            elif section == "dihedrals" and len(words) == 5 and words[4] == "3":
                quads.add(tuple(int(w) - 1 for w in words[:4]))
    return quads, folder, atom_type


def gromacs_rb_rows(folder):
    """[(four classes, six constants)] of the [ dihedraltypes ] of function 3, in file order, and
    the class of every atom type."""
    rows, classes, section = [], {}, None
    for name in ("ffbonded.itp", "ffnonbonded.itp"):
        with open(folder + "/" + name) as f:
            for line in f:
                line = line.split(";")[0].strip()
                if line.startswith("["):
                    section = line.strip("[] ")
                    continue
                words = line.split()
                if section == "dihedraltypes" and len(words) == 11 and words[4] == "3":
                    rows.append((words[:4], [float(w) for w in words[5:]]))
                elif section == "atomtypes" and len(words) >= 8:
                    classes[words[0]] = words[1]
    return rows, classes


def grompp_row(quad_classes, rows):
    best, best_count = None, -1
    for types, constants in rows:
        for order in (quad_classes, quad_classes[::-1]):
            if all(t == "X" or t == c for t, c in zip(types, order)):
                count = sum(t != "X" for t in types)
                if count > best_count:
                    best, best_count = constants, count
    return best


def rb_constant(c):
    """sum |b_k| - b_0 of the cosine series of sum C_n cos^n(phi - 180)."""
    # cos^n(phi - 180) = (-1)^n cos^n(phi), written in cos(k phi).
    powers = [{0: 1.0}, {1: 1.0}, {0: 0.5, 2: 0.5}, {1: 0.75, 3: 0.25}, {0: 0.375, 2: 0.5, 4: 0.125},
              {1: 0.625, 3: 0.3125, 5: 0.0625}]
    b = [0.0] * 6
    for n, cn in enumerate(c):
        for k, share in powers[n].items():
            b[k] += cn * (-1) ** n * share
    return sum(abs(x) for x in b[1:]) - b[0]


def set_lennard_jones(system, lennard_jones):
    """Gives every atom the Lennard-Jones sigma (nm) and epsilon (kJ/mol) of its entry; the 1-4
    pairs keep their scaling by the topology's fudgeLJ. With geometric combination (OPLS) the
    Lennard-Jones terms are custom forces and the NonbondedForce holds the charges alone."""
    names = [f.__class__.__name__ for f in system.getForces()]
    for force in system.getForces():
        name = force.__class__.__name__
        if name == "NonbondedForce" and "CustomNonbondedForce" not in names:
            old = [force.getParticleParameters(i) for i in range(force.getNumParticles())]
            for i, (q, _, _) in enumerate(old):
                force.setParticleParameters(i, q, *lennard_jones[i])
            for k in range(force.getNumExceptions()):
                a, b, qq, sigma, epsilon = force.getExceptionParameters(k)
                eps = epsilon.value_in_unit(unit.kilojoule_per_mole)
                if eps != 0:
                    fudge = eps / math.sqrt(old[a][2].value_in_unit(unit.kilojoule_per_mole) *
                                            old[b][2].value_in_unit(unit.kilojoule_per_mole))
                    (sa, ea), (sb, eb) = lennard_jones[a], lennard_jones[b]
                    force.setExceptionParameters(k, a, b, qq, (sa + sb) / 2, fudge * math.sqrt(ea * eb))
        elif name == "CustomNonbondedForce":
            # Geometric combination: per atom C = sqrt(4 eps sigma^6), A = sqrt(4 eps sigma^12).
            old = [force.getParticleParameters(i) for i in range(force.getNumParticles())]
            new = [(math.sqrt(4 * e * s ** 6), math.sqrt(4 * e * s ** 12)) for s, e in lennard_jones]
            for i, p in enumerate(new):
                force.setParticleParameters(i, p)
            pairs = [f for f in system.getForces() if f.__class__.__name__ == "CustomBondForce"]
            for pair in pairs:
                for k in range(pair.getNumBonds()):
                    a, b, (c, aa) = pair.getBondParameters(k)
                    fudge = c / (old[a][0] * old[b][0]) if c else 0.0
                    pair.setBondParameters(k, a, b, [fudge * new[a][0] * new[b][0], fudge * new[a][1] * new[b][1]])


def evaluate(topology, positions, fudge_qq=None, rb_constants=False, lennard_jones=None, coulomb=None):
    """The terms of a topology at positions (OpenMM Vec3 or a Quantity in length units):
    ({term: kcal/mol}, [(fx, fy, fz) kcal/(mol A)]), the terms in the order of the printout.
    lennard_jones, when given, replaces the topology's Lennard-Jones parameters atom by atom
    (set_lennard_jones); coulomb, when given, is the Coulomb constant (kcal A/(mol e^2)) the
    charges are scaled to in place of OpenMM's."""
    top = app.GromacsTopFile(topology, includeDir="/usr/share/gromacs/top")
    system = top.createSystem(nonbondedMethod=app.NoCutoff, constraints=None, removeCMMotion=False)
    if lennard_jones is not None:
        set_lennard_jones(system, lennard_jones)
    sections = dihedral_sections(topology)
    impropers = set()
    for quad in (sections[1] if len(sections) > 1 else []):
        impropers.add(quad)
        impropers.add(tuple(reversed(quad)))

    groups = {"bond": 0, "angle": 1, "torsion": 2, "improper": 3, "van_der_Waals": 4, "electrostatic": 5}
    rb_shift = 0.0
    for force in list(system.getForces()):
        name = force.__class__.__name__
        if name == "HarmonicBondForce":
            force.setForceGroup(groups["bond"])
        elif name == "HarmonicAngleForce":
            force.setForceGroup(groups["angle"])
        elif name == "RBTorsionForce":
            force.setForceGroup(groups["torsion"])
            typed, folder, atom_type = typed_dihedrals(topology)
            rows, classes = gromacs_rb_rows("/usr/share/gromacs/top/" + folder)
            for i in range(force.getNumTorsions()):
                params = force.getTorsionParameters(i)
                quad = tuple(params[:4])
                if quad in typed:
                    constants = grompp_row([classes[atom_type[q]] for q in quad], rows)
                    force.setTorsionParameters(i, *quad, *constants)
                    params = force.getTorsionParameters(i)
                rb_shift += rb_constant([p.value_in_unit(unit.kilojoule_per_mole) for p in params[4:]])
        elif name == "PeriodicTorsionForce":
            force.setForceGroup(groups["torsion"])
            improper = openmm.PeriodicTorsionForce()
            improper.setForceGroup(groups["improper"])
            for i in range(force.getNumTorsions()):
                p = force.getTorsionParameters(i)
                if tuple(p[:4]) in impropers:
                    improper.addTorsion(*p)
                    force.setTorsionParameters(i, p[0], p[1], p[2], p[3], p[4], p[5], 0.0)
            system.addForce(improper)
        elif name == "NonbondedForce":
            if coulomb is not None:
                ratio = coulomb / coulomb_constant()
                for i in range(force.getNumParticles()):
                    q, sigma, epsilon = force.getParticleParameters(i)
                    force.setParticleParameters(i, q * math.sqrt(ratio), sigma, epsilon)
                for i in range(force.getNumExceptions()):
                    a, b, qq, sigma, epsilon = force.getExceptionParameters(i)
                    force.setExceptionParameters(i, a, b, qq * ratio, sigma, epsilon)
            # Two copies: Lennard-Jones only and Coulomb only.
            if fudge_qq is not None:
                for i in range(force.getNumExceptions()):
                    a, b, qq, sigma, epsilon = force.getExceptionParameters(i)
                    if qq.value_in_unit(unit.elementary_charge ** 2) != 0:
                        qa = force.getParticleParameters(a)[0]
                        qb = force.getParticleParameters(b)[0]
                        force.setExceptionParameters(i, a, b, qa * qb * fudge_qq, sigma, epsilon)
            coulomb = openmm.XmlSerializer.deserialize(openmm.XmlSerializer.serialize(force))
            for i in range(force.getNumParticles()):
                q, sigma, epsilon = force.getParticleParameters(i)
                force.setParticleParameters(i, 0.0, sigma, epsilon)
                coulomb.setParticleParameters(i, q, sigma, 0.0)
            for i in range(force.getNumExceptions()):
                a, b, qq, sigma, epsilon = force.getExceptionParameters(i)
                force.setExceptionParameters(i, a, b, 0.0, sigma, epsilon)
                coulomb.setExceptionParameters(i, a, b, qq, sigma, 0.0)
            force.setForceGroup(groups["van_der_Waals"])
            coulomb.setForceGroup(groups["electrostatic"])
            system.addForce(coulomb)
        elif name in ("CustomNonbondedForce", "CustomBondForce"):
            # Geometric combination (OPLS): the Lennard-Jones pairs and the 1-4 pairs.
            force.setForceGroup(groups["van_der_Waals"])
        else:
            force.setForceGroup(31)

    context = openmm.Context(system, openmm.VerletIntegrator(0.001), openmm.Platform.getPlatformByName("Reference"))
    context.setPositions(positions)
    terms = {}
    total = 0.0
    for term, group in groups.items():
        state = context.getState(getEnergy=True, groups={group})
        e = state.getPotentialEnergy().value_in_unit(unit.kilojoule_per_mole)
        if term == "torsion" and rb_constants:
            e += rb_shift
        terms[term] = e / KJ_PER_KCAL
        total += e / KJ_PER_KCAL
    terms["total"] = total
    forces = context.getState(getForces=True, groups=set(groups.values())).getForces()
    forces = [tuple(c / KJ_PER_KCAL for c in f.value_in_unit(unit.kilojoule_per_mole / unit.angstrom)) for f in forces]
    return terms, forces


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("topology")
    parser.add_argument("pdb")
    parser.add_argument("--fudge-qq", type=float)
    parser.add_argument("--rb-constants", action="store_true")
    args = parser.parse_args()

    terms, forces = evaluate(args.topology, app.PDBFile(args.pdb).positions, args.fudge_qq, args.rb_constants)
    for term, e in terms.items():
        print("%s %.10f" % (term, e))
    for i, f in enumerate(forces):
        print("force %d %.10f %.10f %.10f" % (i, f[0], f[1], f[2]))


if __name__ == "__main__":
    sys.exit(main())
