#!/usr/bin/python3
"""Writes data/Parameters/vatoms.cnf, the display atom types: one row per row of the element
table (src/Quelvane/src/qv.Core/Atom/Element.cpp), with a van der Waals radius and a CPK-style
colour from the Blue Obelisk element data that Open Babel (Debian package libopenbabel7) carries.

Rows 1 to 105 take Open Babel's values of that atomic number. The pseudo-elements of the table
(Dummy, Lp, Unknown, Any, Bead, One) take Open Babel's colour of its dummy element 0 and the
van der Waals radius of our own element table (1.0 where that is 0).

Usage: /usr/bin/python3 tools/make_vatoms.py [--out data/Parameters/vatoms.cnf]
Deterministic: two runs give identical files.
"""
import argparse
import ctypes
import ctypes.util
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ELEMENT_TABLE = os.path.join(ROOT, "src/Quelvane/src/qv.Core/Atom/Element.cpp")
ROW = re.compile(r'^\s*\{"([^"]+)",\s*([-0-9.e]+),\s*([-0-9.e]+),\s*([-0-9.e]+)\},\s*//\s*(\d+)')


def element_rows():
    rows = []
    with open(ELEMENT_TABLE) as f:
        for line in f:
            m = ROW.match(line)
            if m:
                rows.append((int(m.group(5)), m.group(1), float(m.group(4))))
    for i, row in enumerate(rows):
        if row[0] != i:
            sys.exit("element table rows out of order at %d" % i)
    return rows


def open_babel():
    lib = ctypes.CDLL(ctypes.util.find_library("openbabel") or "libopenbabel.so.7")
    vdw = lib._ZN9OpenBabel10OBElements9GetVdwRadEj
    vdw.restype = ctypes.c_double
    vdw.argtypes = [ctypes.c_uint]
    rgb = lib._ZN9OpenBabel10OBElements6GetRGBEjPdS1_S1_
    rgb.restype = None
    rgb.argtypes = [ctypes.c_uint] + [ctypes.POINTER(ctypes.c_double)] * 3

    def colour(number):
        r, g, b = ctypes.c_double(), ctypes.c_double(), ctypes.c_double()
        rgb(number, ctypes.byref(r), ctypes.byref(g), ctypes.byref(b))
        return tuple(int(round(c.value * 255)) for c in (r, g, b))

    return vdw, colour


def row_text(name, radius, colour):
    # Fixed columns: name 0-7, radius 8-15, a spare real 16-23, red 24-26, green 28-30, blue 32-34.
    # Components are blank-padded, never zero-padded: a leading 0 would read as octal.
    return "%-8s%-8.3f%-8.2f%3d %3d %3d" % (name, radius, 0.0, colour[0], colour[1], colour[2])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(ROOT, "data/Parameters/vatoms.cnf"))
    args = parser.parse_args()
    vdw, colour = open_babel()
    lines = [
        "// Display atom types: name, van der Waals radius (angstrom), spare, red, green, blue.",
        "// Made by tools/make_vatoms.py from Open Babel's element data (Blue Obelisk).",
        "BEGIN",
    ]
    for number, symbol, own_radius in element_rows():
        if 1 <= number <= 105:
            lines.append(row_text(symbol, vdw(number), colour(number)))
        else:
            lines.append(row_text(symbol, own_radius if own_radius > 0 else 1.0, colour(0)))
    lines.append("END")
    with open(args.out, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
