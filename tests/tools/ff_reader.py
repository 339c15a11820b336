"""Reads the force-field files the way the program does, for the tests: the type list,
a definition file with its tables, and the lookups the interactions make. Kept apart
from the converter so that the tests check the files, not the code that wrote them."""

import math
import os
import re

WILDCARD = "**"
DEG = 0.017453292519943295


def data_lines(path):
    """The lines of a table after its two header lines."""
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines[2:]


def scan(line, kinds):
    """Like the readers' scanf: whitespace-separated fields, a type name is cut after
    four characters; None when a field is missing or does not convert."""
    words = line.split()
    if len(words) < len(kinds):
        return None
    out = []
    for w, k in zip(words, kinds):
        try:
            out.append(w[:4] if k == "s" else int(w) if k == "i" else float(w))
        except ValueError:
            return None
    return out


class Type_list:
    def __init__(self, path):
        self.names = ["?", "**"]
        self.masses = [0.0, 0.0]
        self.lines = data_lines(path)
        for line in self.lines:
            f = scan(line, "sf")
            self.names.append(f[0])
            self.masses.append(f[1])

    def index(self, name):
        return self.names.index(name) if name in self.names else 0


class Force_field:
    """A definition file loaded as the program loads it."""

    def __init__(self, folder, name):
        self.folder = folder
        self.name = name
        self.settings = {}
        self.keywords = []
        self.files = []
        self.bonds = {}
        self.angles = {}
        self.angle_refusals = []
        self.torsions = {}
        self.impropers = []
        self.vdw = {}
        self.types = None
        self.vdw_lines = 0
        with open(os.path.join(folder, name + ".ff"), encoding="ascii") as f:
            lines = f.read().split("\n")[2:]
        for line in lines:
            words = line.split()
            if not words:
                continue
            key, rest = words[0], words[1:]
            self.keywords.append(key)
            path = os.path.join(folder, rest[0]) if rest else None
            if key == "atom_type":
                self.files.append(rest[0])
                self.types = Type_list(path)
            elif key == "bond_stretching":
                self.files.append(rest[0])
                self._bonds(path)
            elif key == "angle_bending":
                self.files.append(rest[0])
                self._angles(path)
            elif key == "torsional":
                self.files.append(rest[0])
                self._torsions(path)
            elif key == "improper_torsional":
                self.files.append(rest[0])
                self._impropers(path)
            elif key == "Van_der_Waals":
                self.files.append(rest[0])
                self.vdw_rules = (self.settings.get("sigma_rule"), self.settings.get("epsilon_rule"))
                self._van_der_waals(path)
            elif key in ("sigma_rule", "epsilon_rule"):
                self.settings[key] = rest[0] if rest else ""
            else:
                self.settings[key] = [float(x) for x in rest]

    def _rows(self, path, kinds):
        for line in data_lines(path):
            f = scan(line, kinds)
            if f is None:
                raise ValueError("%s: line does not scan: %r" % (path, line))
            yield f

    def _bonds(self, path):
        for a, b, k, r0 in self._rows(path, "ssff"):
            self.bonds[(a, b)] = self.bonds[(b, a)] = (k, r0)

    def _angles(self, path):
        for a, b, c, k, th in self._rows(path, "sssff"):
            for key in ((a, b, c), (c, b, a)) if a != c else ((a, b, c),):
                if key in self.angles:
                    self.angle_refusals.append(key)
                else:
                    self.angles[key] = (k, th * DEG)

    def _torsions(self, path):
        for a, b, c, d, div, v, phase, n in self._rows(path, "ssssiffi"):
            term = (div, n, v, phase * DEG)
            self.torsions.setdefault((a, b, c, d), []).append(term)
            if not (a == d and b == c):
                self.torsions.setdefault((d, c, b, a), []).append(term)

    def _impropers(self, path):
        self.impropers = [((a, b, c, d), n, v) for a, b, c, d, v, _phase, n in self._rows(path, "ssssffi")]

    def _van_der_waals(self, path):
        for name, r, e in self._rows(path, "sff"):
            self.vdw[name] = (r, e)
            self.vdw_lines += 1

    # Lookups

    def pair(self, a, b):
        """A and B of A/r^12 - B/r^6 by the definition file's rules."""
        (ri, ei), (rj, ej) = self.vdw[a], self.vdw[b]
        rules = self.vdw_rules
        if rules == ("arithmetical", "geometrical"):
            r = ri + rj
        elif rules == ("geometrical", "geometrical"):
            r = math.sqrt(2 * ri * 2 * rj)
        else:
            raise ValueError("rules %s" % (rules,))
        e = math.sqrt(ei * ej)
        return e * r ** 12, 2 * e * r ** 6

    def torsion_terms(self, a, b, c, d):
        return self.torsions.get((a, b, c, d)) or self.torsions.get((WILDCARD, b, c, WILDCARD))

    def improper(self, p, q, centre, s):
        """(periodicity, barrier) of the row the program answers, or None."""
        row = self.improper_row(p, q, centre, s)
        return row and row[2:]

    def improper_row(self, p, q, centre, s):
        """(row types, row places (1, 2 or 4) of the query's atoms 1, 2 and 4,
        periodicity, barrier) of the row the program answers: the last that matches,
        with the first assignment of the outer atoms that fits it; or None."""
        answer = None
        for types, n, v in self.impropers:
            if types[2] != centre:
                continue
            for places in ((1, 2, 4), (1, 4, 2), (2, 1, 4), (2, 4, 1), (4, 2, 1), (4, 1, 2)):
                if all(_match(types[place - 1], x) for place, x in zip(places, (p, q, s))):
                    answer = (types, places, n, v)
                    break
        return answer

    def angle_hash_keys(self):
        return len(self.angles)

    def torsion_hash_keys(self):
        return len(self.torsions)


def _match(a, b):
    return a == b or a == WILDCARD or b == WILDCARD


# Energy forms of the program, kcal/mol, Angstrom, radians.

def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def norm(a):
    return math.sqrt(dot(a, a))


def angle(a, centre, b):
    u, v = sub(a, centre), sub(b, centre)
    return math.acos(max(-1.0, min(1.0, dot(u, v) / (norm(u) * norm(v)))))


def dihedral(a, b, c, d):
    b1, b2, b3 = sub(b, a), sub(c, b), sub(d, c)
    n1, n2 = cross(b1, b2), cross(b2, b3)
    return math.atan2(dot(cross(n1, n2), b2) / norm(b2), dot(n1, n2))


def torsion_energy(terms, phi):
    return sum(v / div * (1 + math.cos(n * phi - g)) for div, n, v, g in terms if v > 0)


def read_mm_types(path):
    """The "MM_types" table of a native model file as the reader takes it:
    (scheme names, {fine type: {scheme: (text, number or None)}}, fine types in
    order). The number "-" is no number; a row ends at a number that does not scan."""
    schemes, types, order = None, {}, []
    state = None
    ended = False
    with open(path, encoding="ascii") as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            if line.startswith("#") or not line.strip(" \t\r\n"):
                continue
            words = line.split()
            if line.startswith("@"):
                if words[0] == "@End":
                    ended = True
                    break
                if words[0] == "@Table":
                    if words[1] != "MM_types":
                        raise ValueError("unexpected table %s" % words[1])
                    state = "types line"
                    continue
                raise ValueError("unexpected record %s" % line)
            if state == "types line":
                state = "names line"
            elif state == "names line":
                if words[0] != "Fine_type":
                    raise ValueError("first column must be Fine_type")
                schemes = words[1:]
                state = "rows"
            elif state == "rows":
                name, rest = words[0], words[1:]
                entry = types.setdefault(name, {})
                if name not in order:
                    order.append(name)
                for i, scheme in enumerate(schemes):
                    if 2 * i + 1 >= len(rest):
                        break    # a missing pair ends the row
                    text, number = rest[2 * i], rest[2 * i + 1]
                    if number == "-":
                        value = None
                    else:
                        try:
                            value = float(number)
                        except ValueError:
                            break
                    entry.setdefault(scheme, (text, value))
    if not ended:
        raise ValueError("@End was not reached")
    return schemes, types, order
