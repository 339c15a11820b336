import filecmp
import os
import subprocess
import tempfile
import unittest

import support


class Regeneration_test(unittest.TestCase):
    def test_committed_files_equal_a_fresh_regeneration(self):
        fresh = support.generated()
        self.assertEqual(support.force_field_files(support.COMMITTED), support.force_field_files(fresh))
        for name in support.force_field_files(fresh):
            with self.subTest(file=name):
                self.assertTrue(filecmp.cmp(os.path.join(support.COMMITTED, name), os.path.join(fresh, name),
                                            shallow=False), "%s differs from its regeneration" % name)

    def test_the_command_writes_the_same_files_twice(self):
        script = os.path.join(support.TOOLS, "make_force_fields.py")
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            for out in (a, b):
                subprocess.run(["/usr/bin/python3", script, "--out", out], check=True,
                               stdout=subprocess.DEVNULL, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
            names = support.force_field_files(a)
            self.assertEqual(names, support.force_field_files(b))
            match, mismatch, errors = filecmp.cmpfiles(a, b, names, shallow=False)
            self.assertEqual((mismatch, errors), ([], []))
            self.assertEqual(len(match), 16)


if __name__ == "__main__":
    unittest.main()
