"""AMBER94 tables from GROMACS's amber94.ff: every parameter row whose types have at
most four characters, with GROMACS's wildcard X written as the program's "**"."""

from collections import OrderedDict

from . import numbers
from .gromacs import Number, best_dihedral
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
    first and the specific ones after them; repeated rows are dropped.

    The program matches the outer atoms in any order, so GROMACS's rows with the same
    centre and the same outer types are one row for it. That row is written in the
    order of the dihedral GROMACS takes for the building blocks that use it, so the
    places the lookup reports give GROMACS's angle: the atoms as a block lists them,
    or reversed (the same dihedral) where the block lists the central atom second."""
    listed = _listed_improper_orders(source)
    seen = {}
    rows = []
    for names, phase, k, n in _dihedral_rows(source, "4"):
        key = _improper_key(names)
        row = tuple(listed.get(key, names)) + (numbers.kcal(Number(k)), numbers.degrees(Number(phase)), n, SOURCE)
        if key in seen:
            if seen[key][4:] != row[4:]:
                raise ValueError("improper %s: two rows with different parameters" % (key,))
            continue
        seen[key] = row
        rows.append(row)
    rows.sort(key=lambda r: -sum(1 for t in r[:4] if t == WILDCARD))
    return rows


def _improper_key(names):
    return (names[2], tuple(sorted((names[0], names[1], names[3]))))


def _listed_improper_orders(source):
    """{improper key: type names in GROMACS's order, centre third} for the impropers
    the building blocks list within one residue whose GROMACS row names no wildcard.
    Rows with wildcards keep their own order: which atoms stand in the wildcard places
    is the lookup's choice."""
    rows = [names for names, _, _, _ in _dihedral_rows(source, "4")]
    out = {}
    for _, r in source.amber_residues():
        types = {a[0]: a[1] for a in r.atoms}
        bonds = {frozenset(b) for b in r.bonds}
        for names, _ in r.impropers:
            if not all(n in types for n in names):
                continue
            centres = [c for c in names if all(frozenset((c, o)) in bonds for o in names if o != c)]
            if len(centres) != 1 or names.index(centres[0]) not in (1, 2):
                raise ValueError("%s: improper %s has no central atom second or third" % (r.name, names))
            ordered = names if names.index(centres[0]) == 2 else list(reversed(names))
            wanted = [types[n] for n in ordered]
            row = best_dihedral(rows, [types[n] for n in names], WILDCARD)
            if row is None or WILDCARD in row:
                continue
            key = _improper_key(wanted)
            if out.setdefault(key, wanted) != wanted:
                raise ValueError("improper %s listed in two orders: %s and %s" % (key, out[key], wanted))
    return out


def van_der_waals_rows(source):
    out = []
    for t in source.amber_types.values():
        if _fits([t.name]):
            out.append((t.name, numbers.r_star(t.sigma), numbers.kcal(t.epsilon), SOURCE))
    return out
