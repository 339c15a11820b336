"""The reference numbers of the program's own self-tests are what the committed scripts of
tools/ compute now with the independent engines (OpenMM, LAMMPS, GROMACS): the residue table
the residue self-tests read, and the constants written in the self-tests' sources."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import support

PYTHON = "/usr/bin/python3"
ENERGY_SOURCES = os.path.join(support.ROOT, "src", "Quelvane", "src", "qv.ChemCon", "Energy")
TESTS = os.path.join(support.ROOT, "data", "Tests")


def run(*arguments):
    done = subprocess.run([PYTHON] + list(arguments), text=True, capture_output=True, timeout=1200,
                          env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
    if done.returncode != 0:
        raise AssertionError("%s failed:\n%s" % (arguments[0], done.stderr))
    return done.stdout


def source(name):
    with open(os.path.join(ENERGY_SOURCES, name)) as f:
        return f.read()


def constant(text, name):
    """The value of `const double name = value;` in a source text."""
    found = re.search(r"const double %s = ([-+0-9.eE]+);" % re.escape(name), text)
    if not found:
        raise AssertionError("no constant " + name)
    return float(found.group(1))


def residue_rows(path):
    rows = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            w = line.split()
            rows[(w[0], " ".join(w[7:]))] = [float(x) for x in w[1:7]]
    return rows


def has_openmm():
    return os.path.exists(PYTHON) and subprocess.run([PYTHON, "-c", "import openmm"], capture_output=True).returncode == 0


@unittest.skipUnless(has_openmm(), "OpenMM (python3-simtk) is missing")
class Self_test_references(unittest.TestCase):
    @unittest.skipUnless(shutil.which("gmx"), "GROMACS is missing")
    def test_the_residue_table_is_what_pdb2gmx_and_openmm_give_now(self):
        with tempfile.TemporaryDirectory() as work:
            fresh = os.path.join(work, "residue_terms.txt")
            run(os.path.join(support.TOOLS, "residue_references.py"), "--out", fresh)
            committed, again = residue_rows(os.path.join(TESTS, "residue_terms.txt")), residue_rows(fresh)
        self.assertEqual(sorted(committed), sorted(again))
        self.assertEqual(len(committed), 40)
        for key, values in committed.items():
            for term, a, b in zip(("bond", "angle", "improper", "torsion", "vdW", "Coulomb"), values, again[key]):
                self.assertAlmostEqual(a, b, delta=2e-6, msg="%s %s %s" % (key + (term,)))

    def test_the_fragment_forces_are_what_openmm_gives_now(self):
        out = run(os.path.join(support.TOOLS, "HNCCO_reference.py"))
        fresh = [[float(x) for x in line.split()[2:]] for line in out.splitlines() if line.startswith("force ")]
        table = re.search(r"hnccO_force\[hnccO_atoms\]\[3\] = \{(.*?)\};", source("OPLS_interactions_test.cpp"), re.S)
        written = [[float(x) for x in row.split(",")] for row in re.findall(r"\{([^{}]*)\}", table.group(1))]
        self.assertEqual(len(written), 9)
        self.assertEqual(len(fresh), len(written))
        for atom, (a, b) in enumerate(zip(written, fresh)):
            for axis, u, v in zip("xyz", a, b):
                self.assertAlmostEqual(u, v, delta=1e-12, msg="atom %d %s" % (atom, axis))

    def test_the_fragment_list_terms_file_is_what_openmm_gives_now(self):
        def numbers(text):
            return [[float(x) for x in line.split()[1:]] for line in text.splitlines()
                    if line.strip() and not line.startswith("#")]
        out = run(os.path.join(support.TOOLS, "list_terms_reference.py"))
        with open(os.path.join(TESTS, "HNCCO_list_terms.txt")) as f:
            committed = f.read()
        names = [line.split()[0] for line in committed.splitlines() if line.strip() and not line.startswith("#")]
        self.assertEqual(names, [line.split()[0] for line in out.splitlines() if line.strip() and not line.startswith("#")])
        self.assertEqual(names.count("force"), 9)
        for name, a, b in zip(names, numbers(committed), numbers(out)):
            for u, v in zip(a, b):
                self.assertAlmostEqual(u, v, delta=1e-12, msg=name)

    def test_the_box_energies_and_force_are_what_openmm_gives_now(self):
        text = source("Nonbonded_interactions_test.cpp")
        out = run(os.path.join(support.TOOLS, "nonbonded_reference.py"), os.path.join(TESTS, "I512.hin"), "--forces")
        values = dict(line.split()[:2] for line in out.splitlines() if line.startswith(("energy", "rms")))
        self.assertAlmostEqual(constant(text, "box_512_energy"), float(values["energy_kcal_per_mol"]), delta=1e-9)
        self.assertAlmostEqual(constant(text, "box_512_rms_force"), float(values["rms_force_kcal_per_mol_A"]),
                               delta=1e-12)
        out = run(os.path.join(support.TOOLS, "nonbonded_reference.py"), os.path.join(TESTS, "I4096.hin"))
        values = dict(line.split()[:2] for line in out.splitlines() if line.startswith("energy"))
        self.assertAlmostEqual(constant(text, "box_4096_energy"), float(values["energy_kcal_per_mol"]), delta=1e-8)

    @unittest.skipUnless(shutil.which("lmp"), "LAMMPS is missing")
    def test_the_ethane_sums_are_what_lammps_gives_now(self):
        out = run(os.path.join(support.TOOLS, "ethane_reference.py"))
        sums = dict((w[0], float(w[1])) for w in (line.split() for line in out.splitlines()) if len(w) == 2)
        text = source("Amber_energy_test.cpp")
        for accessor, term in (("bond_sum", "bond"), ("angle_sum", "angle"), ("torsion_sum", "torsion"),
                               ("pair_sum", "pair"), ("energy", "total")):
            written = re.search(r"QV_CHECK_EQUAL\(([-+0-9.eE]+), energy\.%s\(\)" % accessor, text)
            self.assertIsNotNone(written, accessor)
            self.assertEqual(float(written.group(1)), sums[term], accessor)


if __name__ == "__main__":
    unittest.main()
