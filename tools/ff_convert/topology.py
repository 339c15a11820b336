"""Molecular graphs of residues and of linked residue pairs, and the bonded terms the
program builds on them: every bond, every angle (a pair of neighbours of a centre),
every torsion (a neighbour of each end of a bond) and every improper (an atom with
exactly three neighbours). Terms are reported as tuples of atom types in a canonical
order, so a set of them is what a parameter table must cover."""


class Molecule:
    def __init__(self):
        self.types = []
        self.neighbours = []
        self.keys = []           # atom index -> (part, atom name)
        self.index = {}          # (part, atom name) -> atom index

    def add_atom(self, key, atom_type):
        self.index[key] = len(self.types)
        self.keys.append(key)
        self.types.append(atom_type)
        self.neighbours.append([])

    def add_bond(self, key1, key2):
        i, j = self.index[key1], self.index[key2]
        if j not in self.neighbours[i]:
            self.neighbours[i].append(j)
            self.neighbours[j].append(i)


def bond_key(t1, t2):
    return min((t1, t2), (t2, t1))


def angle_key(t1, t2, t3):
    return min((t1, t2, t3), (t3, t2, t1))


def torsion_key(t1, t2, t3, t4):
    return min((t1, t2, t3, t4), (t4, t3, t2, t1))


def improper_key(centre, outer):
    return (centre, tuple(sorted(outer)))


class Terms:
    """Sets of canonical type tuples of the four kinds of bonded terms."""

    def __init__(self):
        self.bonds = set()
        self.angles = set()
        self.torsions = set()
        self.impropers = set()

    def update(self, other):
        self.bonds |= other.bonds
        self.angles |= other.angles
        self.torsions |= other.torsions
        self.impropers |= other.impropers


def collect_terms(molecule, terms, water_oxygen="OW"):
    """Adds the terms of `molecule` to `terms`. Bonds to a water oxygen and angles
    centred on one are left out: the program's water model replaces them."""
    t = molecule.types
    nb = molecule.neighbours
    for i, ns in enumerate(nb):
        for j in ns:
            if i < j and water_oxygen not in (t[i], t[j]):
                terms.bonds.add(bond_key(t[i], t[j]))
    for c, ns in enumerate(nb):
        if t[c] == water_oxygen:
            continue
        for x in range(len(ns)):
            for y in range(x + 1, len(ns)):
                terms.angles.add(angle_key(t[ns[x]], t[c], t[ns[y]]))
        if len(ns) == 3:
            terms.impropers.add(improper_key(t[c], [t[n] for n in ns]))
    for a, b, c, d in torsions(molecule):
        terms.torsions.add(torsion_key(t[a], t[b], t[c], t[d]))


def torsions(molecule):
    """The atom indices (a, b, c, d) of every torsion: a neighbour of each end of a
    bond b-c, each bond once."""
    nb = molecule.neighbours
    for b, ns in enumerate(nb):
        for c in ns:
            if b >= c:
                continue
            for a in nb[b]:
                if a == c:
                    continue
                for d in nb[c]:
                    if d != b:
                        yield a, b, c, d


class Typed_residue:
    """A residue with one atom type per atom name: `atoms` [(name, type)], `bonds` with
    '-' names for atoms of the preceding residue, `links` the names of its atoms that
    a following residue may bond to (empty for a chain end)."""

    def __init__(self, name, atoms, bonds, links):
        self.name = name
        self.atoms = atoms
        self.bonds = bonds
        self.links = links

    def back_links(self):
        """Names of the preceding residue's atoms this residue bonds to."""
        out = []
        for a, b in self.bonds:
            for n in (a, b):
                if n.startswith("-") and n[1:] not in out:
                    out.append(n[1:])
        return out


def residue_molecule(residue, previous=None):
    """The molecule of `residue`, joined to `previous` (a Typed_residue or None) through
    its '-' bonds; bonds to a missing predecessor are dropped."""
    m = Molecule()
    if previous is not None:
        for name, typ in previous.atoms:
            m.add_atom(("-", name), typ)
        for a, b in previous.bonds:
            if not a.startswith("-") and not b.startswith("-") and not a.startswith("+") and not b.startswith("+"):
                m.add_bond(("-", a), ("-", b))
    for name, typ in residue.atoms:
        m.add_atom(("", name), typ)
    for a, b in residue.bonds:
        if a.startswith("+") or b.startswith("+"):
            continue
        ka = ("-", a[1:]) if a.startswith("-") else ("", a)
        kb = ("-", b[1:]) if b.startswith("-") else ("", b)
        if ka in m.index and kb in m.index:
            m.add_bond(ka, kb)
    return m


def chain_molecules(residues):
    """(molecule, {part: residue}) of every residue alone and of every pair in which a
    residue follows another that offers the atoms its '-' bonds name; the part of an
    atom key is "" for the residue and "-" for the one before it."""
    for r in residues:
        yield residue_molecule(r), {"": r}
    for second in residues:
        wanted = second.back_links()
        if not wanted:
            continue
        for first in residues:
            if all(w in first.links for w in wanted):
                yield residue_molecule(second, first), {"": second, "-": first}


def chain_terms(residues, extra_molecules=()):
    """Terms of the molecules of `chain_molecules` and of `extra_molecules`."""
    terms = Terms()
    for m, _ in chain_molecules(residues):
        collect_terms(m, terms)
    for m in extra_molecules:
        collect_terms(m, terms)
    return terms


def ethane(carbon_type, hydrogen_type):
    """Ethane, the molecule of the program's AMBER energy check."""
    m = Molecule()
    for k in ("C1", "C2"):
        m.add_atom(("", k), carbon_type)
    for k in ("H3", "H4", "H5", "H6", "H7", "H8"):
        m.add_atom(("", k), hydrogen_type)
    for a, b in (("C1", "C2"), ("C1", "H3"), ("C1", "H4"), ("C1", "H5"),
                 ("C2", "H6"), ("C2", "H7"), ("C2", "H8")):
        m.add_bond(("", a), ("", b))
    return m
