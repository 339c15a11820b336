"""Runs one module of these Python tests for CTest: exit status 0 when every test passed, 1 when
one failed, SKIPPED (77) when none failed but some could not run because a program or package
they compare with is missing, so that CTest shows them as skipped rather than passed. Where every
package tools/setup.sh installs must be there (KM_REQUIRE_INSTALLED set, as CI does), a skip fails.

Usage: /usr/bin/python3 run_unittests.py MODULE
"""

import os
import sys
import unittest

SKIPPED = 77


def main():
    sys.dont_write_bytecode = True
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    suite = unittest.defaultTestLoader.loadTestsFromName(sys.argv[1])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    if result.skipped:
        if os.environ.get("KM_REQUIRE_INSTALLED"):
            print("KM_REQUIRE_INSTALLED is set, and %d test(s) could not run:" % len(result.skipped))
            for test, reason in result.skipped:
                print("  %s: %s" % (test.id(), reason))
            return 1
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
