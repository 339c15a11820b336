"""OPLS tables from GROMACS's oplsaa.ff, limited to what the covered residues and the
ethane check need.

OPLS-AA keys its bonded parameters by atom class (oplsaa's bond_type column) and its
Van der Waals parameters and charges by atom type (opls_NNN, too long for the
program's four-character type names). Each force-field type written here stands for
one class with one set of Van der Waals parameters: it is named after the class, and
classes whose types differ in their Van der Waals parameters get one further name per
set (the class shortened to three characters and a lower-case letter). Charges are
per atom and go to the fine-type file, so they need no type of their own.

GROMACS's building blocks replace the class-based dihedral of some side-chain torsions
by parameters of their own (aminoacids.rtp [ dihedrals ]). The program tells torsions
apart only by their types, so where such a torsion shares its type combination with
torsions of other parameters, one of its central atoms gets a further type name (see
`_separate_listed_dihedrals`), and each combination gets the parameters GROMACS uses
for all its torsions.

Bonded rows are written for exactly the type combinations that occur in the covered
residues, single and joined in chains, which keeps the tables far below the size of
the program's parameter hash tables."""

import itertools
from collections import Counter, OrderedDict

from . import numbers
from .gromacs import Number, best_dihedral
from .residues import opls_building_blocks, typed_residues
from .topology import chain_molecules, chain_terms, ethane, improper_key, torsion_key, torsions

SOURCE = "oplsaa.ff"
MAX_NAME = 4
# Ethane, the molecule of the program's AMBER energy check, in OPLS-AA types.
ETHANE = ("opls_135", "opls_140")
MASS_AGREEMENT = 0.01
# Atoms of the protein backbone; a residue's own dihedral gets a type of its own on a
# side-chain atom.
BACKBONE = ("N", "CA", "C")


class Missing(Exception):
    pass


class Opls:
    """OPLS force-field types and tables. `reserved` maps names already in the
    combined type list to their masses; an OPLS type may share such a name only when
    the masses agree within MASS_AGREEMENT."""

    def __init__(self, source, reserved):
        self.source = source
        self.blocks = opls_building_blocks(source)
        counts = Counter()
        for block in self.blocks.values():
            for t, _ in block.atoms.values():
                counts[t] += 1
        counts[ETHANE[0]] += 2
        counts[ETHANE[1]] += 6
        self.type_of = {}               # opls_NNN -> force-field type
        self.klass = OrderedDict()      # force-field type -> class
        self.members = OrderedDict()    # force-field type -> [opls_NNN]
        self.atom_type = {}             # (building block, atom) -> type other than type_of's
        self.separated = OrderedDict()  # such a type -> (type it was, [dihedral names])
        self._table = [w for w in source.opls_bonded.get("dihedraltypes", []) if len(w) >= 11 and w[4] == "3"]
        self._by_class = {}
        self._chosen = None
        self._name_types(counts, reserved)
        self._separate_listed_dihedrals(reserved)

    # Types

    def _name_types(self, counts, reserved):
        groups = OrderedDict()
        for t in sorted(counts, key=_type_number):
            a = self.source.opls_types[t]
            key = (a.sigma.value, a.epsilon.value, a.mass.value)
            groups.setdefault(a.klass, OrderedDict()).setdefault(key, []).append(t)
        taken = set()
        for klass in sorted(groups):
            sets = sorted(groups[klass].values(),
                          key=lambda ts: (-sum(counts[t] for t in ts), _type_number(ts[0])))
            for i, ts in enumerate(sets):
                mass = self.source.opls_types[ts[0]].mass.value
                name = _free_name(klass, mass, i == 0, taken, reserved)
                self.klass[name] = klass
                self.members[name] = ts
                for t in ts:
                    self.type_of[t] = name

    def _separate_listed_dihedrals(self, reserved):
        """Gives further type names until every torsion type combination has one set of
        parameters. A building block's own dihedral that shares its combination with
        torsions of other parameters takes a new type on one central atom: the one
        outside the backbone, the nearer to it of two. Atoms of the same type that take
        one for the same dihedrals (by parameter name) share it, so the N- and
        C-terminal forms and the protonation variants of a residue keep one type."""
        taken = set(self.klass)
        for _ in range(3):
            conflicts = self._conflicting_listed_dihedrals()
            if not conflicts:
                return
            chosen = {(block, self._separable_atom(block, names)) for block, names, _ in conflicts}
            if any(atom is None for _, atom in chosen):
                break
            wanted = OrderedDict()      # (type, dihedral names) -> [(block, atom)]
            for block, atom in sorted(chosen):
                macros = {params[0] for names, params in self.blocks[block].dihedrals
                          if params and self._separable_atom(block, names) == atom}
                old = self._type(block, atom)
                base, before = self.separated.get(old, (old, []))
                wanted.setdefault((base, tuple(sorted(set(before) | macros))), []).append((block, atom))
            for (base, macros), atoms in sorted(wanted.items()):
                klass = self.klass[base]
                mass = self.source.opls_types[self.members[base][0]].mass.value
                name = _free_name(klass, mass, False, taken, reserved)
                self.klass[name] = klass
                self.members[name] = self.members[base]
                self.separated[name] = (base, list(macros))
                for a in atoms:
                    self.atom_type[a] = name
        raise ValueError("residue dihedrals share type combinations with torsions of other parameters: %s"
                         % (conflicts,))

    def _conflicting_listed_dihedrals(self):
        """(block, atom names, parameter name) of the building blocks' own dihedrals
        whose type combination also stands for torsions of other parameters."""
        found = OrderedDict()           # torsion key -> {coefficients: [listed dihedrals]}
        for key, coefficients, _, listed in self._torsion_instances():
            found.setdefault(key, OrderedDict()).setdefault(coefficients, []).append(listed)
        out = []
        for sets in found.values():
            if len(sets) > 1:
                out += [d for ds in sets.values() for d in ds if d is not None]
        return sorted(set(out))

    def _separable_atom(self, block, names):
        """The central atom of a listed dihedral outside the backbone, the nearer to
        the backbone's CA of two; None for a dihedral about a backbone bond."""
        distance = _bond_distances(self._amber_residue(block), "CA")
        central = [n for n in names[1:3] if n not in BACKBONE]
        if not central:
            return None
        return min(central, key=lambda n: (distance.get(n, len(distance)), n))

    def _amber_residue(self, name):
        for _, r in self.source.amber_residues():
            if r.name == name:
                return r
        raise KeyError(name)

    def _type(self, block, atom):
        return self.atom_type.get((block, atom)) or self.type_of[self.blocks[block].atoms[atom][0]]

    def _torsion_instances(self):
        """(torsion key, coefficient values, (coefficient words, source), listed) for
        every torsion of the covered residues and of ethane, with the parameters GROMACS
        gives it: the building block's own dihedral where the block lists the four
        atoms (listed is then (block, atom names, parameter name)), else the class-based
        row of ffbonded.itp (listed None; no row: coefficients None)."""
        own = {}
        for name, block in self.blocks.items():
            for names, params in block.dihedrals:
                if not params or not all(n in block.atoms for n in names):
                    continue
                words = self.source.opls_defines.get(params[0], params)[:6]
                for order in (tuple(names), tuple(reversed(names))):
                    own[(name, order)] = (words, SOURCE + " " + params[0], (name, tuple(names), params[0]))
        c, h = (self.type_of[t] for t in ETHANE)
        molecules = itertools.chain(chain_molecules(self.typed_residues()), [(ethane(c, h), {"": None})])
        for m, parts in molecules:
            for quad in torsions(m):
                types = [m.types[i] for i in quad]
                keys = [m.keys[i] for i in quad]
                within = len({k[0] for k in keys}) == 1
                if within and len(parts) > 1:
                    continue        # the torsions of each residue alone come first
                residue = parts[keys[0][0]] if within else None
                listed = own.get((residue.name, tuple(k[1] for k in keys))) if residue else None
                if listed is not None:
                    words, source, which = listed
                else:
                    words, source = self._class_dihedral(torsion_key(*types))
                    which = None
                values = tuple(float(x) for x in words) if words else None
                yield torsion_key(*types), values, (words, source), which

    def _class_dihedral(self, key):
        """(coefficient words, source) of the class-based row for a type combination,
        (None, None) when ffbonded.itp has none."""
        if key not in self._by_class:
            w = best_dihedral(self._table, [self.klass[t] for t in key])
            self._by_class[key] = (w[5:11], _source(w[:4])) if w else (None, None)
        return self._by_class[key]

    def types(self):
        """[(name, mass text, member types)] in name order."""
        out = []
        for name in sorted(self.klass):
            a = self.source.opls_types[self.members[name][0]]
            out.append((name, numbers.mass(a.mass), self.members[name]))
        return out

    def atom(self, residue, atom):
        """(force-field type, charge Number) of an atom of an amber94 building block,
        or None when oplsaa does not cover the block."""
        block = self.blocks.get(residue)
        if block is None:
            return None
        return self._type(residue, atom), block.atoms[atom][1]

    # Molecules and the terms they need

    def typed_residues(self):
        def typing(name):
            block = self.blocks.get(name)
            if block is None:
                return None
            return {a: self._type(name, a) for a in block.atoms}
        return typed_residues(self.source, typing)

    def terms(self):
        c, h = (self.type_of[t] for t in ETHANE)
        return chain_terms(self.typed_residues(), [ethane(c, h)])

    # Tables

    def bond_rows(self, terms):
        rows, missing = [], []
        for key in sorted(terms.bonds):
            c = [self.klass[t] for t in key]
            w = _find(self.source.opls_bonded.get("bondtypes", []), c, "1", 2)
            if w is None:
                missing.append(key)
                continue
            rows.append(key + (numbers.bond_constant(Number(w[4])), numbers.length(Number(w[3])),
                               _source(c)))
        return rows, missing

    def angle_rows(self, terms):
        rows, missing = [], []
        for key in sorted(terms.angles):
            c = [self.klass[t] for t in key]
            w = _find(self.source.opls_bonded.get("angletypes", []), c, "1", 3)
            if w is None:
                missing.append(key)
                continue
            rows.append(key + (numbers.angle_constant(Number(w[5])), numbers.degrees(Number(w[4])),
                               _source(c)))
        return rows, missing

    def torsion_rows(self, terms):
        """Ryckaert-Bellemans rows as Fourier terms; a combination whose terms all
        vanish still gets a zero row, so the program finds it. Each combination takes
        the parameters GROMACS gives its torsions (one set, see
        `_separate_listed_dihedrals`)."""
        chosen = self._chosen_torsions()
        rows, missing = [], []
        for key in sorted(terms.torsions):
            coefficients, source = chosen.get(key, (None, None))
            if coefficients is None:
                missing.append(key)
                continue
            terms_ = numbers.fourier_terms([Number(x) for x in coefficients]) or [("0", "0", 1)]
            for barrier, phase, n in terms_:
                rows.append(key + (1, barrier, phase, n, source))
        return rows, missing

    def torsion_constants(self, terms):
        """[(source, constant kcal/mol text)] of the torsion rows, by their source: what
        the dropped Ryckaert-Bellemans constant adds to the energy of the rows."""
        chosen = self._chosen_torsions()
        out = {}
        for key in terms.torsions:
            coefficients, source = chosen.get(key, (None, None))
            if coefficients is not None:
                out[source] = numbers.ryckaert_bellemans_constant([Number(x) for x in coefficients])
        return sorted(out.items())

    def _chosen_torsions(self):
        """{torsion key: (coefficient words, source)} as GROMACS gives them."""
        if self._chosen is None:
            self._chosen = {}
            for key, _, parameters, _ in self._torsion_instances():
                self._chosen.setdefault(key, parameters)
        return self._chosen

    def improper_rows(self):
        """The impropers oplsaa's building blocks and termini list, as rows of the
        types they join (central atom third)."""
        residues = {r.name: r for r in self.typed_residues()}
        rows = OrderedDict()
        for name, r in residues.items():
            block = self.blocks[name]
            befores = [p for p in residues.values() if all(w in p.links for w in r.back_links())] \
                if r.back_links() else []
            afters = [f for f in residues.values() if f.back_links() and all(w in r.links for w in f.back_links())]
            for names, params in block.impropers:
                if not params:
                    raise ValueError("%s: improper %s without parameters" % (name, names))
                for types in _resolve(names, r, befores, afters):
                    phase, k, n = self.source.opls_defines.get(params[0], params)[:3]
                    row = (types[0], types[1], types[2], types[3], numbers.kcal(Number(k)),
                           numbers.degrees(Number(phase)), n, SOURCE + " " + params[0])
                    key = improper_key(types[2], [types[0], types[1], types[3]])
                    if key in rows and rows[key][4:7] != row[4:7]:
                        raise ValueError("improper %s: two sets of parameters" % (key,))
                    rows.setdefault(key, row)
        return [rows[k] for k in sorted(rows)]

    def van_der_waals_rows(self):
        out = []
        for name in sorted(self.klass):
            ts = self.members[name]
            a = self.source.opls_types[ts[0]]
            note = ",".join(ts) if len(ts) <= 6 else "class %s, %d types" % (self.klass[name], len(ts))
            out.append((name, numbers.r_star(a.sigma), numbers.kcal(a.epsilon), SOURCE + " " + note))
        return out


def _free_name(klass, mass, first, taken, reserved):
    """A type name for a class not yet taken: the class itself for the first set when
    it is short enough, else the class cut to three characters and a lower-case
    letter. A name the combined list holds already is taken only with the same mass."""
    letters = iter("bcdefghijklmnopqrstuvwxyz")
    name = klass if first and len(klass) <= MAX_NAME else None
    while name is None or name in taken or (name in reserved and abs(reserved[name] - mass) > MASS_AGREEMENT):
        name = klass[:MAX_NAME - 1] + next(letters)
    taken.add(name)
    return name


def _type_number(t):
    digits = "".join(ch for ch in t[5:] if ch.isdigit())
    return (int(digits or 0), t)


def _source(classes):
    return SOURCE + " " + "-".join(classes)


def _find(rows, classes, func, n):
    rev = list(reversed(classes))
    for w in rows:
        if len(w) > n and w[n] == func and (w[:n] == classes or w[:n] == rev):
            return w
    return None


def _bond_distances(residue, start):
    """{atom name: number of bonds from `start`} within a building block."""
    neighbours = {}
    for a, b in residue.bonds:
        neighbours.setdefault(a, []).append(b)
        neighbours.setdefault(b, []).append(a)
    distance = {start: 0}
    front = [start]
    while front:
        following = []
        for a in front:
            for b in neighbours.get(a, []):
                if b not in distance:
                    distance[b] = distance[a] + 1
                    following.append(b)
        front = following
    return distance


def _resolve(names, residue, befores, afters):
    """Type quadruples of an improper whose names may point into the preceding ('-')
    or following ('+') residue, for every neighbour residue that can stand there."""
    own = dict(residue.atoms)
    if not all(n[0] in "+-" or n in own for n in names):
        return []       # an atom the terminus removed or renamed
    minus = any(n.startswith("-") for n in names)
    plus = any(n.startswith("+") for n in names)
    contexts = [(p, f) for p in (befores if minus else [None]) for f in (afters if plus else [None])]
    out = []
    for p, f in contexts:
        types = []
        for n in names:
            if n.startswith("-"):
                t = dict(p.atoms).get(n[1:])
            elif n.startswith("+"):
                t = dict(f.atoms).get(n[1:])
            else:
                t = own.get(n)
            if t is None:
                break
            types.append(t)
        else:
            out.append(tuple(types))
    return out
