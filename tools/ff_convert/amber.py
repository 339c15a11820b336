"""AMBER94 tables from GROMACS's amber94.ff: every parameter row whose types have at
most four characters, with GROMACS's wildcard X written as the program's "**"."""

from collections import OrderedDict

from . import numbers
from .gromacs import Number
from .topology import angle_key, bond_key, torsion_key

SOURCE = "amber94.ff"
WILDCARD = "**"
MAX_NAME = 4


def _name(t):
    return WILDCARD if t == "X" else t


def _fits(names):
    return all(len(n) <= MAX_NAME for n in names)


def types(source):
    """[(name, mass text, description)] of the AMBER types in ffnonbonded order."""
    out = []
    for t in source.amber_types.values():
        if _fits([t.name]):
            out.append((t.name, numbers.mass(t.mass), source.amber_atp.get(t.name, (None, ""))[1]))
    return out


def bond_rows(source):
    rows = OrderedDict()
    for w in source.amber_bonded.get("bondtypes", []):
        a, b, func, b0, kb = w[:5]
        if func != "1" or not _fits([a, b]):
            continue
        key = bond_key(a, b)
        if key not in rows:
            rows[key] = (a, b, numbers.bond_constant(Number(kb)), numbers.length(Number(b0)), SOURCE)
    return list(rows.values())


def angle_rows(source):
    # The program refuses a second row for an angle in either order; GROMACS uses the
    # first one it meets.
    rows = OrderedDict()
    for w in source.amber_bonded.get("angletypes", []):
        a, b, c, func, th0, k = w[:6]
        if func != "1" or not _fits([a, b, c]):
            continue
        key = angle_key(a, b, c)
        if key not in rows:
            rows[key] = (a, b, c, numbers.angle_constant(Number(k)), numbers.degrees(Number(th0)), SOURCE)
    return list(rows.values())


def _dihedral_rows(source, func):
    for w in source.amber_bonded.get("dihedraltypes", []):
        if len(w) >= 8 and w[4] == func and _fits(w[:4]):
            yield [_name(t) for t in w[:4]], w[5], w[6], w[7]


def torsion_rows(source):
    """Proper torsions (GROMACS function 9, E = k (1 + cos(n phi - phase))), grouped so
    that the terms of one type quadruple, in either order, stay together in the order
    GROMACS lists them; a repeated periodicity of the same quadruple is dropped, as
    GROMACS keeps the first."""
    groups = OrderedDict()
    for names, phase, k, n in _dihedral_rows(source, "9"):
        key = torsion_key(*names)
        terms = groups.setdefault(key, (names, OrderedDict()))[1]
        if n in terms:
            continue
        divider, barrier = numbers.torsion_barrier(Number(k))
        terms[n] = (divider, barrier, numbers.degrees(Number(phase)), n)
    rows = []
    for names, terms in groups.values():
        for divider, barrier, phase, n in terms.values():
            rows.append(tuple(names) + (divider, barrier, phase, n, SOURCE))
    return rows


def improper_rows(source):
    """Impropers (GROMACS function 4, k (1 + cos(n phi - 180))), the central atom third.
    The program answers the last row that matches, so rows with more wildcards come
    first and the specific ones after them; repeated rows are dropped."""
    seen = {}
    rows = []
    for names, phase, k, n in _dihedral_rows(source, "4"):
        row = tuple(names) + (numbers.kcal(Number(k)), numbers.degrees(Number(phase)), n, SOURCE)
        # The program tries every order of the outer atoms, so rows with the same
        # centre and the same outer types are one row for it.
        key = (names[2], tuple(sorted((names[0], names[1], names[3]))))
        if key in seen:
            if seen[key][4:] != row[4:]:
                raise ValueError("improper %s: two rows with different parameters" % (key,))
            continue
        seen[key] = row
        rows.append(row)
    rows.sort(key=lambda r: -sum(1 for t in r[:4] if t == WILDCARD))
    return rows


def van_der_waals_rows(source):
    out = []
    for t in source.amber_types.values():
        if _fits([t.name]):
            out.append((t.name, numbers.r_star(t.sigma), numbers.kcal(t.epsilon), SOURCE))
    return out
