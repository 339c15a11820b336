import filecmp
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "make_residues.py")
REPOSITORY = os.path.join(ROOT, "data", "Repository")


@unittest.skipUnless(shutil.which("gmx") and shutil.which("obabel"), "GROMACS (gmx) or Open Babel is missing")
class Residue_regeneration_test(unittest.TestCase):
    def test_committed_residue_files_equal_a_fresh_regeneration(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run(["/usr/bin/python3", SCRIPT, "--out", out], check=True, stdout=subprocess.DEVNULL,
                           env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
            for folder, residues in (("- Amino Acids", 20), ("- B-DNA", 4)):
                with self.subTest(folder=folder):
                    fresh = os.path.join(out, folder)
                    committed = os.path.join(REPOSITORY, folder)
                    names = sorted(os.listdir(fresh))
                    self.assertEqual(names, sorted(n for n in os.listdir(committed) if not n.startswith(".")))
                    self.assertEqual(len([n for n in names if n.endswith(".qvl")]), residues)
                    match, mismatch, errors = filecmp.cmpfiles(committed, fresh, names, shallow=False)
                    self.assertEqual((mismatch, errors), ([], []))


if __name__ == "__main__":
    unittest.main()
