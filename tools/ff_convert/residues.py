"""The residues the shipped files cover (the building blocks of GROMACS's amber94.ff:
aminoacids.rtp and dna.rtp) and their atom types and charges under AMBER94 and OPLS.

OPLS types come from GROMACS's oplsaa.ff building blocks, reached through the two
force fields' residue-to-building-block tables (.r2b), with the charged termini of
oplsaa's .tdb files for the N- and C-terminal forms."""

import os
from collections import OrderedDict

from . import gromacs
from .topology import Typed_residue

AMBER_DIR = "amber94.ff"
OPLS_DIR = "oplsaa.ff"

# Building blocks left out: tip4p water needs types longer than four characters.
SKIPPED_RESIDUES = ("HO4",)

# AMBER's C-terminal oxygens are called O1 and O2 by oplsaa's termini.
_TERMINAL_OXYGENS = {"OC1": "O1", "OC2": "O2"}

# Building blocks oplsaa names differently from amber94 and that no .r2b table maps.
_OPLS_NAMES = {"NME": "NAC"}

# Urea has no oplsaa building block; its OPLS-AA types are listed in ffnonbonded.itp.
_UREA_TYPES = {"C": "opls_247", "O": "opls_248", "N": "opls_249", "H": "opls_250"}


class Source:
    """Everything read from the GROMACS topology folder."""

    def __init__(self, top):
        self.top = top
        a = lambda f: os.path.join(top, AMBER_DIR, f)
        o = lambda f: os.path.join(top, OPLS_DIR, f)
        self.amber_types = gromacs.read_atom_types(a("ffnonbonded.itp"))
        self.amber_atp = gromacs.read_atp(a("atomtypes.atp"))
        self.amber_bonded, self.amber_defines = gromacs.read_itp(a("ffbonded.itp"))
        self.amber_protein = gromacs.read_rtp(a("aminoacids.rtp"))
        self.amber_dna = gromacs.read_rtp(a("dna.rtp"))
        self.amber_protein_r2b = gromacs.read_r2b(a("aminoacids.r2b"))
        self.amber_dna_r2b = gromacs.read_r2b(a("dna.r2b"))
        self.opls_types = gromacs.read_atom_types(o("ffnonbonded.itp"))
        self.opls_bonded, self.opls_defines = gromacs.read_itp(o("ffbonded.itp"))
        self.opls_rtp = gromacs.read_rtp(o("aminoacids.rtp"))
        self.opls_n_tdb = gromacs.read_tdb(o("aminoacids.n.tdb"))
        self.opls_c_tdb = gromacs.read_tdb(o("aminoacids.c.tdb"))
        self.opls_r2b = gromacs.read_r2b(o("aminoacids.r2b"))

    def amber_residues(self):
        """(file kind, Residue) for every covered building block, in file order;
        kind is "protein" or "nucleic"."""
        out = []
        for kind, rtp in (("protein", self.amber_protein), ("nucleic", self.amber_dna)):
            for r in rtp.values():
                if r.name not in SKIPPED_RESIDUES:
                    out.append((kind, r))
        return out

    def chain_ends(self):
        """Names of building blocks that end a chain at its far end (C-terminal, 3'
        and lone forms): no residue follows them."""
        ends = set()
        for row in self.amber_protein_r2b:
            ends.update(x for x in row[3:] if x != "-")
        for row in self.amber_dna_r2b:
            ends.update(x for x in row[3:] if x != "-")
        return ends

    def chain_members(self):
        """Building blocks that a following residue may bond to: the main, N-terminal
        and 5' forms of the .r2b tables and blocks that name a '+' atom."""
        members = set()
        for row in self.amber_protein_r2b + self.amber_dna_r2b:
            members.update(x for x in row[1:3] if x != "-")
        for _, r in self.amber_residues():
            if any(n.startswith("+") for names, _ in r.impropers for n in names):
                members.add(r.name)
        return members - self.chain_ends()


def link_atoms(source):
    """The atom names that '-' bonds of the building blocks name (C, O3')."""
    names = []
    for _, r in source.amber_residues():
        for a, b in r.bonds:
            for n in (a, b):
                if n.startswith("-") and n[1:] not in names:
                    names.append(n[1:])
    return names


def typed_residues(source, typing):
    """Typed_residue for every building block that `typing` (name -> {atom: type} or
    None) types."""
    members = source.chain_members()
    links = link_atoms(source)
    out = []
    for _, r in source.amber_residues():
        types = typing(r.name)
        if types is None:
            continue
        atoms = [(a[0], types[a[0]]) for a in r.atoms]
        own = [n for n in links if n in types] if r.name in members else []
        out.append(Typed_residue(r.name, atoms, r.bonds, own))
    return out


def amber_typing(source):
    table = {r.name: {a[0]: a[1] for a in r.atoms} for _, r in source.amber_residues()}
    return table.get


class Opls_atoms:
    """The OPLS types and charges of one amber94 building block: {amber atom name:
    (opls type, charge Number)}, and the impropers and residue-specific dihedrals
    GROMACS lists for it (atom names, with '-' and '+' for neighbour residues;
    parameter words)."""

    def __init__(self, atoms, impropers, dihedrals=()):
        self.atoms = atoms
        self.impropers = impropers
        self.dihedrals = list(dihedrals)


def _terminus(entries, candidates):
    for c in candidates:
        if c in entries:
            return entries[c]
    raise KeyError("no terminus among %s" % (candidates,))


def _apply_terminus(atoms, impropers, t):
    """pdb2gmx's replace, delete and add of a .tdb entry on an ordered {name: [type,
    charge]}."""
    for old, new, typ, charge in t.replace:
        if old in atoms:
            del atoms[old]
            atoms[new] = [typ, charge]
    for name in t.delete:
        atoms.pop(name, None)
    for count, base, typ, charge in t.add:
        names = [base] if count == 1 else ["%s%d" % (base, i + 1) for i in range(count)]
        for n in names:
            atoms[n] = [typ, charge]
    impropers.extend(t.impropers)


def opls_building_blocks(source):
    """{amber94 building block name: Opls_atoms} for every block oplsaa covers."""
    rtp = source.opls_rtp
    opls_name = {row[0]: row[1] for row in source.opls_r2b}
    plan = OrderedDict()        # amber name -> (oplsaa block, N terminus, C terminus)
    for row in source.amber_protein_r2b:
        gmx, forms = row[0], row[1:4]
        block = opls_name.get(gmx, gmx)
        if block not in rtp:
            continue
        main, nter, cter = forms
        if main != "-":
            plan[main] = (block, None, None)
        if nter != "-":
            plan[nter] = (block, _terminus(source.opls_n_tdb, (gmx + "-NH3+", gmx + "-NH2+", "NH3+")), None)
        if cter != "-":
            plan[cter] = (block, None, _terminus(source.opls_c_tdb, (gmx + "-COO-", "COO-")))
    out = OrderedDict()
    for _, r in source.amber_residues():
        name = r.name
        if name in plan:
            block, nter, cter = plan[name]
        elif _OPLS_NAMES.get(name, name) in rtp:
            block, nter, cter = _OPLS_NAMES.get(name, name), None, None
        elif name == "URE":
            out[name] = _urea(source, r)
            continue
        else:
            continue
        b = rtp[block]
        atoms = OrderedDict((a[0], [a[1], a[2]]) for a in b.atoms)
        impropers = list(b.impropers)
        for t in (nter, cter):
            if t is not None:
                _apply_terminus(atoms, impropers, t)
        typed = OrderedDict()
        for a in r.atoms:
            n = a[0]
            if n not in atoms:
                n = _TERMINAL_OXYGENS.get(n, n)
            if n not in atoms:
                raise ValueError("%s: atom %s has no counterpart in oplsaa %s" % (name, a[0], block))
            typed[a[0]] = tuple(atoms[n])
        if len(typed) != len(atoms):
            raise ValueError("%s: oplsaa %s has atoms amber94 lacks" % (name, block))
        renamed = {v: k for k, v in _TERMINAL_OXYGENS.items()}
        impropers = [([_rename(n, renamed) for n in names], params) for names, params in impropers]
        out[name] = Opls_atoms(typed, impropers, b.dihedrals)
    return out


def _rename(name, renamed):
    prefix = name[0] if name[0] in "+-" else ""
    base = name[len(prefix):]
    return prefix + renamed.get(base, base)


def _urea(source, r):
    atoms = OrderedDict()
    for a in r.atoms:
        t = _UREA_TYPES[a[0][0]]
        atoms[a[0]] = (t, source.opls_types[t].charge)
    return Opls_atoms(atoms, [])
