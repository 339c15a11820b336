"""run_unittests.py, which runs each of these modules for CTest: a module whose tests could not
run reports CTest's skip status, or a failure where everything must be installed."""

import os
import subprocess
import sys
import tempfile
import unittest

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_unittests.py")

PASSING = "import unittest\nclass T(unittest.TestCase):\n    def test_a(self):\n        pass\n"
SKIPPING = PASSING + "    @unittest.skip('lmp is missing')\n    def test_b(self):\n        pass\n"
FAILING = SKIPPING + "    def test_c(self):\n        self.fail('no')\n"


class Runner_test(unittest.TestCase):
    def status(self, text, required):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "sample_module.py"), "w") as f:
                f.write(text)
            env = {k: v for k, v in os.environ.items() if k != "KM_REQUIRE_INSTALLED"}
            env["PYTHONPATH"] = folder
            env["PYTHONDONTWRITEBYTECODE"] = "1"
            if required:
                env["KM_REQUIRE_INSTALLED"] = "1"
            done = subprocess.run([sys.executable, RUNNER, "sample_module"], env=env, capture_output=True, text=True)
            return done.returncode, done.stdout + done.stderr

    def test_the_exit_status_tells_passed_skipped_and_failed_apart(self):
        for text, required, expected in ((PASSING, False, 0), (PASSING, True, 0), (SKIPPING, False, 77),
                                         (SKIPPING, True, 1), (FAILING, False, 1), (FAILING, True, 1)):
            with self.subTest(text=text.count("def "), required=required):
                status, output = self.status(text, required)
                self.assertEqual(status, expected, output)
                if (text, required) == (SKIPPING, True):
                    self.assertIn("sample_module.T.test_b: lmp is missing", output)


if __name__ == "__main__":
    unittest.main()
