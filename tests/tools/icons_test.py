"""The committed icons and pictures are what tools/make_icons.py writes, and its list names them."""
import filecmp
import glob
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(ROOT, "data")
SCRIPT = os.path.join(ROOT, "tools", "make_icons.py")


def listed(path):
    with open(path) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


@unittest.skipUnless(shutil.which("rsvg-convert") and os.path.isdir("/usr/share/icons/Tango"),
                     "rsvg-convert or the Tango icons are not installed")
class Icons_test(unittest.TestCase):
    def test_committed_icons_equal_a_fresh_run(self):
        with tempfile.TemporaryDirectory() as fresh:
            # The kernel icons are drawn from the kernel files.
            os.makedirs(os.path.join(fresh, "Kernels"))
            for kernel in glob.glob(os.path.join(DATA, "Kernels", "*.qvl")):
                shutil.copy(kernel, os.path.join(fresh, "Kernels"))
            fresh_list = os.path.join(fresh, "list.txt")
            subprocess.run(["python3", SCRIPT, "--data", fresh, "--list", fresh_list], check=True,
                           env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
            names = listed(fresh_list)
            self.assertEqual(names, listed(os.path.join(ROOT, "tools", "icon_list.txt")))
            self.assertEqual(len(names), len(set(names)))
            for name in names:
                with self.subTest(file=name):
                    self.assertTrue(filecmp.cmp(os.path.join(DATA, name), os.path.join(fresh, name), shallow=False),
                                    "%s differs from a fresh run" % name)


if __name__ == "__main__":
    unittest.main()
