"""GROMACS's parameter rows, read for the tests apart from the converter, and the row
GROMACS takes for a dihedral."""

import os

import support


def itp_lines(folder, name):
    """The words of each line of a GROMACS .itp file, comments left out."""
    with open(os.path.join(support.GROMACS_TOP, folder, name), encoding="latin-1") as f:
        for line in f:
            words = line.split(";")[0].split()
            if words:
                yield words


def improper_rows(folder):
    """[(four types, periodicity, k kJ/mol)] of the function-4 rows of a force field's
    ffbonded.itp; X is written "**"."""
    return [(["**" if t == "X" else t for t in w[:4]], int(w[7]), float(w[6]))
            for w in itp_lines(folder, "ffbonded.itp")
            if len(w) >= 8 and w[4] == "4" and not w[0].startswith(("#", "["))]


def opls_dihedrals():
    """(function-3 rows [(four classes, six coefficients)], #define macros {name: words})
    of oplsaa.ff's ffbonded.itp."""
    rows, macros, section = [], {}, None
    for w in itp_lines("oplsaa.ff", "ffbonded.itp"):
        if w[0] == "#define":
            macros[w[1]] = w[2:]
        elif w[0].startswith("["):
            section = " ".join(w).strip("[] ")
        elif section == "dihedraltypes" and len(w) >= 11 and w[4] == "3":
            rows.append((w[:4], [float(x) for x in w[5:11]]))
    return rows, macros


def opls_classes():
    """{opls_NNN: class} of oplsaa.ff's ffnonbonded.itp."""
    return {w[0]: w[1] for w in itp_lines("oplsaa.ff", "ffnonbonded.itp") if len(w) >= 8 and w[0].startswith("opls_")}


def best_row(rows, types, wildcard):
    """GROMACS's choice among rows whose first item is a list of four names: the first
    matching the most positions exactly (the wildcard matches any type), read forwards
    or backwards; None when none matches."""
    best, score = None, -1
    for row in rows:
        for candidate in (types, types[::-1]):
            if all(t == wildcard or t == c for t, c in zip(row[0], candidate)):
                exact = sum(1 for t in row[0] if t != wildcard)
                if exact > score:
                    best, score = row, exact
    return best
