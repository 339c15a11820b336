"""Shared set-up of the force-field data tests: the source tree's folders, the
converter on the import path, and one regeneration of the files into a temporary
folder per test run (removed at exit)."""

import atexit
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TOOLS = os.path.join(ROOT, "tools")
COMMITTED = os.path.join(ROOT, "data", "ForceField")
GROMACS_TOP = "/usr/share/gromacs/top"

if TOOLS not in sys.path:
    sys.path.insert(0, TOOLS)

_generated = []


def generated():
    """A folder holding a fresh regeneration of the force-field files."""
    if not _generated:
        from ff_convert.build import build
        folder = tempfile.mkdtemp(prefix="ff-regenerated-")
        atexit.register(shutil.rmtree, folder, True)
        for name, text in build(GROMACS_TOP).items():
            with open(os.path.join(folder, name), "w", encoding="ascii", newline="\n") as f:
                f.write(text)
        _generated.append(folder)
    return _generated[0]


def force_field_files(folder):
    # "last.ff" and "last_*.xls" are what the program writes back whenever it builds a force
    # field (its staged tree links this folder); they are not shipped files.
    return sorted(n for n in os.listdir(folder)
                  if n.endswith((".ff", ".xls", ".qvl")) and n != "last.ff" and not n.startswith("last_"))
