"""LAMMPS (units real) evaluates the shipped AMBER94 parameters on ethane; its bond,
angle, dihedral and Van der Waals energies must equal the program's forms evaluated
on the same tables."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import support
from ethane_test import ATOMS, BONDS, angles, table_sums, torsions
from ff_reader import Force_field

LMP = shutil.which("lmp")


def lammps_input(ff):
    types = sorted({t for t, _ in ATOMS})
    kind = {t: i + 1 for i, t in enumerate(types)}
    bond_types = sorted({tuple(sorted((ATOMS[a][0], ATOMS[b][0]))) for a, b in BONDS})
    angle_types = sorted({(ATOMS[a][0], ATOMS[c][0], ATOMS[b][0]) for a, c, b in angles()})
    dihedral_types = sorted({tuple(ATOMS[i][0] for i in t) for t in torsions()})
    data = ["ethane", "", "%d atoms" % len(ATOMS), "%d bonds" % len(BONDS), "%d angles" % len(angles()),
            "%d dihedrals" % len(torsions()), "",
            "%d atom types" % len(types), "%d bond types" % len(bond_types), "%d angle types" % len(angle_types),
            "%d dihedral types" % len(dihedral_types), "",
            "-30 30 xlo xhi", "-30 30 ylo yhi", "-30 30 zlo zhi", "", "Masses", ""]
    data += ["%d 1.0" % kind[t] for t in types]
    data += ["", "Atoms # full", ""]
    data += ["%d 1 %d 0.0 %.8f %.8f %.8f" % ((i + 1, kind[t]) + p) for i, (t, p) in enumerate(ATOMS)]
    data += ["", "Bonds", ""]
    data += ["%d %d %d %d" % (i + 1, bond_types.index(tuple(sorted((ATOMS[a][0], ATOMS[b][0])))) + 1, a + 1, b + 1)
             for i, (a, b) in enumerate(BONDS)]
    data += ["", "Angles", ""]
    data += ["%d %d %d %d %d" % (i + 1, angle_types.index((ATOMS[a][0], ATOMS[c][0], ATOMS[b][0])) + 1, a + 1, c + 1, b + 1)
             for i, (a, c, b) in enumerate(angles())]
    data += ["", "Dihedrals", ""]
    data += ["%d %d %d %d %d %d" % ((i + 1, dihedral_types.index(tuple(ATOMS[j][0] for j in t)) + 1) + tuple(j + 1 for j in t))
             for i, t in enumerate(torsions())]

    script = ["units real", "atom_style full", "boundary f f f", "read_data ethane.data",
              "bond_style harmonic", "angle_style harmonic", "dihedral_style charmm",
              "pair_style lj/cut 25.0", "pair_modify mix arithmetic",
              "special_bonds lj 0.0 0.0 %g coul 0.0 0.0 %g" % (ff.settings["14_Van_der_Waals"][0],
                                                                ff.settings["14_electrostatic"][0])]
    for t in types:
        r_star, eps = ff.vdw[t]
        script.append("pair_coeff %d %d %.10g %.10g" % (kind[t], kind[t], eps, 2 * r_star / 2 ** (1 / 6)))
    for i, key in enumerate(bond_types):
        k, r0 = ff.bonds[key]
        script.append("bond_coeff %d %.10g %.10g" % (i + 1, k, r0))
    for i, key in enumerate(angle_types):
        k, th0 = ff.angles[key]
        script.append("angle_coeff %d %.10g %.10g" % (i + 1, k, th0 / 0.017453292519943295))
    # One dihedral type per term would need hybrid styles; ethane's have one term.
    for i, key in enumerate(dihedral_types):
        [(div, n, v, phase)] = ff.torsion_terms(*key)
        script.append("dihedral_coeff %d %.10g %d %d 0.0" % (i + 1, v / div, n, round(phase / 0.017453292519943295)))
    script += ["thermo_style custom ebond eangle edihed evdwl", "thermo_modify format float %.12g", "run 0"]
    return "\n".join(data) + "\n", "\n".join(script) + "\n"


@unittest.skipIf(LMP is None, "LAMMPS (lmp) is not installed")
class Ethane_lammps_peer(unittest.TestCase):
    def test_lammps_agrees_with_the_tables(self):
        ff = Force_field(support.COMMITTED, "AMBER94")
        data, script = lammps_input(ff)
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "ethane.data"), "w") as f:
                f.write(data)
            with open(os.path.join(work, "in.ethane"), "w") as f:
                f.write(script)
            run = subprocess.run([LMP, "-in", "in.ethane", "-log", "none", "-nocite"], cwd=work,
                                 capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        lines = run.stdout.splitlines()
        head = next(i for i, line in enumerate(lines) if re.match(r"\s*E_bond\s+E_angle\s+E_dihed\s+E_vdwl", line))
        lammps = [float(x) for x in lines[head + 1].split()]
        ours = table_sums(support.COMMITTED)
        for label, a, b in zip(("bond", "angle", "torsion", "pair"), lammps, ours):
            with self.subTest(term=label):
                self.assertAlmostEqual(a, b, delta=1e-8 * max(1.0, abs(b)))


if __name__ == "__main__":
    unittest.main()
