#!/usr/bin/python3
"""Writes the program's force-field files (data/ForceField) from GROMACS's amber94.ff
and oplsaa.ff (Debian package gromacs-data).

    tools/make_force_fields.py [--gromacs DIR] [--out DIR]
    tools/make_force_fields.py --torsion-constants [--gromacs DIR]

Running it twice gives identical files. --torsion-constants writes nothing but prints,
for each source of the OPLS torsion rows, the constant (kcal/mol) that the rows leave
out of GROMACS's Ryckaert-Bellemans energy (the list in data/PROVENANCE.md)."""

import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ff_convert.build import build, opls_torsion_constants  # noqa: E402

GROMACS_TOP = "/usr/share/gromacs/top"


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--gromacs", default=GROMACS_TOP, help="GROMACS topology folder")
    parser.add_argument("--out", default=os.path.join(here, "..", "data", "ForceField"),
                        help="folder to write into")
    parser.add_argument("--torsion-constants", action="store_true",
                        help="print the constants the OPLS torsion rows leave out, write nothing")
    args = parser.parse_args(argv)
    if args.torsion_constants:
        for source, constant in opls_torsion_constants(args.gromacs):
            print("%-40s %s" % (source, constant))
        return 0
    files = build(args.gromacs)
    os.makedirs(args.out, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(args.out, name), "w", encoding="ascii", newline="\n") as f:
            f.write(text)
    print("wrote %d files to %s" % (len(files), os.path.normpath(args.out)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
