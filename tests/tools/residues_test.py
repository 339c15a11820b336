import filecmp
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "make_residues.py")
COMMITTED = os.path.join(ROOT, "data", "Repository", "- Amino Acids")


@unittest.skipUnless(shutil.which("gmx"), "GROMACS (gmx) is missing")
class Residue_regeneration_test(unittest.TestCase):
    def test_committed_residue_files_equal_a_fresh_regeneration(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run(["/usr/bin/python3", SCRIPT, "--out", out], check=True, stdout=subprocess.DEVNULL,
                           env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
            fresh = os.path.join(out, "- Amino Acids")
            names = sorted(os.listdir(fresh))
            self.assertEqual(names, sorted(n for n in os.listdir(COMMITTED) if not n.startswith(".")))
            self.assertEqual(len([n for n in names if n.endswith(".qvl")]), 20)
            match, mismatch, errors = filecmp.cmpfiles(COMMITTED, fresh, names, shallow=False)
            self.assertEqual((mismatch, errors), ([], []))


if __name__ == "__main__":
    unittest.main()
