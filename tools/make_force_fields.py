#!/usr/bin/python3
"""Writes the program's force-field files (data/ForceField) from GROMACS's amber94.ff
and oplsaa.ff (Debian package gromacs-data).

    tools/make_force_fields.py [--gromacs DIR] [--out DIR]

Running it twice gives identical files."""

import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ff_convert.build import build  # noqa: E402

GROMACS_TOP = "/usr/share/gromacs/top"


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--gromacs", default=GROMACS_TOP, help="GROMACS topology folder")
    parser.add_argument("--out", default=os.path.join(here, "..", "data", "ForceField"),
                        help="folder to write into")
    args = parser.parse_args(argv)
    files = build(args.gromacs)
    os.makedirs(args.out, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(args.out, name), "w", encoding="ascii", newline="\n") as f:
            f.write(text)
    print("wrote %d files to %s" % (len(files), os.path.normpath(args.out)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
