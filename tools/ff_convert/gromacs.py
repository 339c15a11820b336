"""Readers for the GROMACS topology files the converters use: .itp parameter files,
.rtp residue databases, .tdb termini databases and .r2b residue-name tables.

Numbers are kept as the text GROMACS prints, so later steps know the precision of
each value (Number)."""

import re
from collections import OrderedDict


class Number:
    """A number read from a file together with its printed precision: `half_unit` is
    half a unit of the last printed digit, the largest error the printing can hide."""

    __slots__ = ("text", "value", "half_unit")

    def __init__(self, text):
        self.text = text
        self.value = float(text)
        self.half_unit = _half_unit(text)

    def __repr__(self):
        return "Number(%r)" % self.text


def _half_unit(text):
    mantissa, _, exponent = text.lower().partition("e")
    decimals = len(mantissa.partition(".")[2])
    return 0.5 * 10.0 ** (int(exponent or 0) - decimals)


def _strip_comment(line):
    return line.split(";", 1)[0].strip()


_SECTION = re.compile(r"^\[\s*([^\]\s]+)\s*\]")


def read_itp(path, defined=()):
    """Sections of an .itp file: {section: [rows]} with rows as lists of words, in file
    order (a section that occurs twice continues the same list), and the #define
    macros: {name: [words]}. #ifdef/#ifndef/#else/#endif follow `defined`; #include is
    ignored (callers read each file they need)."""
    sections = OrderedDict()
    defines = OrderedDict()
    active = [True]
    current = None
    with open(path, encoding="latin-1") as f:
        for raw in f:
            line = _strip_comment(raw)
            if not line:
                continue
            if line.startswith("#"):
                words = line.split()
                key = words[0]
                if key == "#ifdef":
                    active.append(active[-1] and words[1] in defined)
                elif key == "#ifndef":
                    active.append(active[-1] and words[1] not in defined)
                elif key == "#else":
                    outer = active[-2] if len(active) > 1 else True
                    active[-1] = outer and not active[-1]
                elif key == "#endif":
                    active.pop()
                elif key == "#define" and active[-1]:
                    defines[words[1]] = words[2:]
                continue
            if not active[-1]:
                continue
            m = _SECTION.match(line)
            if m:
                current = m.group(1)
                sections.setdefault(current, [])
                continue
            if current is not None:
                sections[current].append(line.split())
    return sections, defines


class Atom_type:
    """One [ atomtypes ] row of an ffnonbonded.itp file."""

    def __init__(self, name, klass, atomic_number, mass, charge, sigma, epsilon, comment):
        self.name = name
        self.klass = klass                  # bond_type (OPLS class) or the name itself
        self.atomic_number = atomic_number
        self.mass = mass                    # Number
        self.charge = charge                # Number
        self.sigma = sigma                  # Number, nm
        self.epsilon = epsilon              # Number, kJ/mol
        self.comment = comment


def read_atom_types(path, defined=()):
    """The [ atomtypes ] rows in file order, as an ordered {name: Atom_type}. Rows
    with a bond_type column (OPLS) have 8 words before the comment, rows without
    (AMBER) have 7."""
    types = OrderedDict()
    comments = _row_comments(path)
    sections, _ = read_itp(path, defined)
    for words in sections.get("atomtypes", []):
        if len(words) >= 8:
            name, klass, atnum, mass, charge, _ptype, sigma, eps = words[:8]
        else:
            name, atnum, mass, charge, _ptype, sigma, eps = words[:7]
            klass = name
        types[name] = Atom_type(name, klass, int(atnum), Number(mass), Number(charge),
                                Number(sigma), Number(eps), comments.get(name, ""))
    return types


def _row_comments(path):
    comments = {}
    with open(path, encoding="latin-1") as f:
        for raw in f:
            body, sep, comment = raw.partition(";")
            words = body.split()
            if sep and words and not words[0].startswith("#"):
                comments.setdefault(words[0], comment.strip())
    return comments


def read_atp(path):
    """atomtypes.atp: ordered {name: (mass Number, description)}."""
    types = OrderedDict()
    with open(path, encoding="latin-1") as f:
        for raw in f:
            body, _, comment = raw.partition(";")
            words = body.split()
            if len(words) >= 2:
                types[words[0]] = (Number(words[1]), comment.strip())
    return types


class Residue:
    """One building block of an .rtp file."""

    def __init__(self, name):
        self.name = name
        self.atoms = []        # (name, type, charge Number)
        self.bonds = []        # (name, name); '-' and '+' prefixes name neighbour residues
        self.impropers = []    # ([four names], [parameter words])
        self.dihedrals = []    # ([four names], [parameter words])

    def atom_names(self):
        return [a[0] for a in self.atoms]


_RTP_SUBSECTIONS = {"atoms", "bonds", "angles", "dihedrals", "impropers", "exclusions", "cmap"}


def read_rtp(path):
    """Building blocks of an .rtp file, as an ordered {name: Residue}."""
    residues = OrderedDict()
    current = None
    sub = None
    with open(path, encoding="latin-1") as f:
        for raw in f:
            line = _strip_comment(raw)
            if not line:
                continue
            m = _SECTION.match(line)
            if m:
                word = m.group(1)
                if word in _RTP_SUBSECTIONS:
                    sub = word
                elif word == "bondedtypes":
                    current, sub = None, None
                else:
                    current = Residue(word)
                    residues[word] = current
                    sub = None
                continue
            if current is None or sub is None:
                continue
            words = line.split()
            if sub == "atoms":
                current.atoms.append((words[0], words[1], Number(words[2])))
            elif sub == "bonds":
                current.bonds.append((words[0], words[1]))
            elif sub == "impropers":
                current.impropers.append((words[:4], words[4:]))
            elif sub == "dihedrals":
                current.dihedrals.append((words[:4], words[4:]))
    return residues


class Terminus:
    """One entry of a .tdb file."""

    def __init__(self, name):
        self.name = name
        self.replace = []      # (old name, new name, type, charge Number)
        self.add = []          # (count, base name, type, charge Number)
        self.delete = []       # names
        self.impropers = []    # ([four names], [parameter words])


def read_tdb(path):
    """Entries of a .tdb file, as an ordered {name: Terminus}."""
    entries = OrderedDict()
    current = None
    sub = None
    pending_add = None
    with open(path, encoding="latin-1") as f:
        for raw in f:
            line = _strip_comment(raw)
            if not line:
                continue
            m = _SECTION.match(line)
            if m:
                word = m.group(1)
                if word in ("replace", "add", "delete", "impropers", "dihedrals", "bonds", "angles"):
                    sub = word
                else:
                    current = Terminus(word)
                    entries[word] = current
                    sub = None
                continue
            if current is None:
                continue
            words = line.split()
            if sub == "replace":
                if len(words) == 4:
                    old, typ, _mass, charge = words
                    new = old
                else:
                    old, new, typ, _mass, charge = words[:5]
                current.replace.append((old, new, typ, Number(charge)))
            elif sub == "add":
                if pending_add is None:
                    pending_add = (int(words[0]), words[2])
                else:
                    typ, _mass, charge = words[:3]
                    current.add.append((pending_add[0], pending_add[1], typ, Number(charge)))
                    pending_add = None
            elif sub == "delete":
                current.delete.append(words[0])
            elif sub == "impropers":
                current.impropers.append((words[:4], words[4:]))
    return entries


def read_r2b(path):
    """A residue-to-building-block table: list of rows of words (GROMACS name, then the
    force field's names for the main, N- (5'-) and C- (3'-) terminal and lone forms;
    '-' where there is none)."""
    rows = []
    with open(path, encoding="latin-1") as f:
        for raw in f:
            line = _strip_comment(raw)
            if line:
                rows.append(line.split())
    return rows


def best_dihedral(rows, types, wildcard="X"):
    """The row GROMACS takes for a dihedral of these types (or classes): the first that
    matches the most positions exactly, the wildcard matching any, the row read
    forwards or backwards; None when none matches. A row's first four words are its
    names."""
    best, best_score = None, -1
    for row in rows:
        names = row[:4]
        for candidate in (types, list(reversed(types))):
            if all(n == wildcard or n == t for n, t in zip(names, candidate)):
                score = sum(1 for n in names if n != wildcard)
                if score > best_score:
                    best, best_score = row, score
    return best
