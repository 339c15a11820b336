"""OPLS tables from GROMACS's oplsaa.ff, limited to what the covered residues and the
ethane check need.

OPLS-AA keys its bonded parameters by atom class (oplsaa's bond_type column) and its
Van der Waals parameters and charges by atom type (opls_NNN, too long for the
program's four-character type names). Each force-field type written here stands for
one class with one set of Van der Waals parameters: it is named after the class, and
classes whose types differ in their Van der Waals parameters get one further name per
set (the class shortened to three characters and a lower-case letter). Charges are
per atom and go to the fine-type file, so they need no type of their own.

Bonded rows are written for exactly the type combinations that occur in the covered
residues, single and joined in chains, which keeps the tables far below the size of
the program's parameter hash tables."""

from collections import Counter, OrderedDict

from . import numbers
from .gromacs import Number
from .residues import opls_building_blocks, typed_residues
from .topology import chain_terms, ethane, improper_key, torsion_key

SOURCE = "oplsaa.ff"
MAX_NAME = 4
# Ethane, the molecule of the program's AMBER energy check, in OPLS-AA types.
ETHANE = ("opls_135", "opls_140")
MASS_AGREEMENT = 0.01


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
        self._name_types(counts, reserved)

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
            letters = iter("bcdefghijklmnopqrstuvwxyz")
            for i, ts in enumerate(sets):
                mass = self.source.opls_types[ts[0]].mass.value
                name = klass if i == 0 and len(klass) <= MAX_NAME else None
                while name is None or name in taken or \
                        (name in reserved and abs(reserved[name] - mass) > MASS_AGREEMENT):
                    name = klass[:MAX_NAME - 1] + next(letters)
                taken.add(name)
                self.klass[name] = klass
                self.members[name] = ts
                for t in ts:
                    self.type_of[t] = name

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
        t, q = block.atoms[atom]
        return self.type_of[t], q

    # Molecules and the terms they need

    def typed_residues(self):
        def typing(name):
            block = self.blocks.get(name)
            if block is None:
                return None
            return {a: self.type_of[t] for a, (t, _) in block.atoms.items()}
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
        vanish still gets a zero row, so the program finds it. The class-based rows of
        ffbonded.itp serve every residue alike, since the program cannot tell residues
        apart; a residue-specific dihedral of the building blocks is used only for a
        combination that no class-based row covers."""
        rows, missing = [], []
        table = [w for w in self.source.opls_bonded.get("dihedraltypes", [])
                 if len(w) >= 11 and w[4] == "3"]
        specific = self._specific_dihedrals()
        for key in sorted(terms.torsions):
            c = [self.klass[t] for t in key]
            w = _best_dihedral(table, c)
            if w is not None:
                coefficients, source = w[5:11], _source(w[:4])
            elif key in specific:
                coefficients, source = specific[key]
            else:
                missing.append(key)
                continue
            terms_ = numbers.fourier_terms([Number(x) for x in coefficients]) or [("0", "0", 1)]
            for barrier, phase, n in terms_:
                rows.append(key + (1, barrier, phase, n, source))
        return rows, missing

    def _specific_dihedrals(self):
        """{torsion key: (six coefficients, source)} of the dihedrals the building
        blocks list by atom name (within one residue), the first block first."""
        out = {}
        for block in self.blocks.values():
            for names, params in block.dihedrals:
                if any(n[0] in "+-" for n in names) or not params:
                    continue
                try:
                    types = [self.type_of[block.atoms[n][0]] for n in names]
                except KeyError:
                    continue
                words = self.source.opls_defines.get(params[0], params)
                out.setdefault(torsion_key(*types), (words[:6], SOURCE + " " + params[0]))
        return out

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


def _best_dihedral(rows, classes):
    """The row GROMACS would take: the one matching the most positions exactly (X
    matches anything), in either direction; the first of equals."""
    best, best_score = None, -1
    for w in rows:
        names = w[:4]
        for c in (classes, list(reversed(classes))):
            if all(n == "X" or n == x for n, x in zip(names, c)):
                score = sum(1 for n in names if n != "X")
                if score > best_score:
                    best, best_score = w, score
    return best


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
