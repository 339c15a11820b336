"""Fine atom types: one per atom of every covered building block, with its names in
the schemes "Name", "PDB" and one per force field.

Naming rule: the fine type of atom A of building block R is "R_A", with each prime
(') of A written as p, so the names are plain words ("DA_C5p"). "PDB" holds A itself.
"Name" holds a descriptive name that is the same for the same position in every
residue: the protein backbone is N_amide, C_alpha, C_amide, O_amide, H_amide and
H_alpha; other protein atoms are the element and the Greek position letter of their
name (CB -> C_beta, HD21 -> H_delta21); see `descriptive_name`."""

from collections import OrderedDict

ELEMENTS = {
    0: None, 1: "H", 3: "Li", 6: "C", 7: "N", 8: "O", 9: "F", 11: "Na", 12: "Mg", 15: "P",
    16: "S", 17: "Cl", 19: "K", 20: "Ca", 26: "Fe", 29: "Cu", 30: "Zn", 35: "Br", 37: "Rb",
    53: "I", 55: "Cs",
}

GREEK = {"A": "alpha", "B": "beta", "G": "gamma", "D": "delta", "E": "epsilon", "Z": "zeta", "H": "eta"}

BACKBONE = {"N": "N_amide", "CA": "C_alpha", "C": "C_amide", "O": "O_amide", "H": "H_amide"}

SCHEMES = ("Name", "PDB", "AMBER94", "OPLS", "A94-A1")

# Text under a force-field scheme for an atom the force field has no type for: the
# program's "no type" (index 0), so its bonded terms are reported as missing.
NO_TYPE = "?"


def fine_type_name(residue, atom):
    return residue + "_" + atom.replace("'", "p")


def residue_kind(file_kind, residue):
    names = residue.atom_names()
    if file_kind == "nucleic":
        return "nucleic"
    if "OW" in names:
        return "water"
    if len(names) == 1:
        return "ion"
    if residue.name == "URE":
        return "urea"
    if "CA" in names and "N" in names:
        return "amino"
    return "cap"


def _tail(atom, element):
    """The part of an atom name after its element letters."""
    up = element.upper()
    return atom[len(up):] if atom.upper().startswith(up) else atom[1:]


def descriptive_name(kind, atom, element):
    el = element
    if kind == "water":
        return "O_water" if el == "O" else "H_water" + _tail(atom, "HW")
    if kind == "ion":
        return (el or atom) + "_ion"
    if kind == "urea":
        return el + "_urea" + _tail(atom, el)
    if kind == "nucleic":
        if atom == "P":
            return "P_phosphate"
        if atom in ("O1P", "O2P"):
            return "O_phosphate" + atom[1]
        if atom in ("H5T", "H3T"):
            return "H_terminal" + atom[1]
        if "'" in atom:
            return el + "_sugar" + _tail(atom, el).replace("'", "")
        return el + "_base" + _tail(atom, el)
    # proteins and their caps
    if atom in BACKBONE:
        return BACKBONE[atom]
    if atom == "CH3":
        return "C_methyl"
    if atom.startswith("HH3") and kind == "cap":
        return "H_methyl" + atom[3:]
    if kind == "cap" and atom in ("H1", "H2"):
        return "H_amide" + atom[1:]
    if atom in ("H1", "H2", "H3"):
        return "H_amine" + atom[1:]
    if atom in ("OC1", "OC2"):
        return "O_carboxyl" + atom[2:]
    tail = _tail(atom, el)
    if not tail or tail[0] not in GREEK:
        raise ValueError("no descriptive name for atom %s" % atom)
    return el + "_" + GREEK[tail[0]] + tail[1:]


class Fine_type:
    def __init__(self, name, residue, atom, schemes):
        self.name = name
        self.residue = residue
        self.atom = atom
        self.schemes = schemes      # OrderedDict scheme -> (text, number text or "-")


def fine_types(source, opls, charge):
    """[Fine_type] for every atom of the covered building blocks, in file order.
    `opls` answers (type, charge Number) or None for (residue, atom); `charge`
    formats a charge Number."""
    out = []
    seen = set()
    for file_kind, r in source.amber_residues():
        kind = residue_kind(file_kind, r)
        names = set()
        for atom, amber_type, q in r.atoms:
            element = ELEMENTS[source.amber_types[amber_type].atomic_number]
            name = fine_type_name(r.name, atom)
            if name in seen:
                raise ValueError("fine type %s twice" % name)
            seen.add(name)
            descriptive = descriptive_name(kind, atom, element)
            if descriptive in names:
                raise ValueError("%s: descriptive name %s twice" % (r.name, descriptive))
            names.add(descriptive)
            amber = (amber_type, charge(q))
            o = opls(r.name, atom)
            schemes = OrderedDict()
            schemes["Name"] = (descriptive, "-")
            schemes["PDB"] = (atom, "-")
            schemes["AMBER94"] = amber
            schemes["OPLS"] = (o[0], charge(o[1])) if o else (NO_TYPE, charge(q))
            schemes["A94-A1"] = amber
            out.append(Fine_type(name, r.name, atom, schemes))
    return out


def fine_type_file(types):
    """FineType.qvl: a native model file whose only table is "MM_types"."""
    lines = [
        "# Quelvane format (*.qvl).",
        "",
        "# Fine atom types of the building blocks of GROMACS's amber94.ff (aminoacids.rtp",
        "# and dna.rtp): the type R_A is atom A of residue R (a prime in A written p).",
        "# Each scheme column holds two words: the name in that scheme and a number, the",
        "# partial charge under a force field, '-' for none. OPLS '?' marks an atom that",
        "# oplsaa.ff has no building block for. Made by tools/make_force_fields.py.",
        "",
        "@Table MM_types  %d" % len(types),
    ]
    widths = [max(len("Fine_type"), max(len(t.name) for t in types))]
    for s in SCHEMES:
        widths.append(max(len(s), max(len(t.schemes[s][0]) for t in types)))
        widths.append(max(len(t.schemes[s][1]) for t in types))
    head_types = ["str"]
    head_names = ["Fine_type"]
    for s in SCHEMES:
        head_types += ["str", "double"]
        head_names += [s, ""]
    lines.append(_row(head_types, widths))
    lines.append(_row(head_names, widths, pad_names=True))
    for t in types:
        cells = [t.name]
        for s in SCHEMES:
            cells += list(t.schemes[s])
        lines.append(_row(cells, widths))
    lines += ["", "@End", ""]
    return "\n".join(lines)


def _row(cells, widths, pad_names=False):
    out = []
    for i, (c, w) in enumerate(zip(cells, widths)):
        if pad_names and i > 0 and i % 2 == 1:
            # a scheme name heads its two columns
            w = w + 1 + widths[i + 1]
            out.append(c.ljust(w))
            continue
        if pad_names and i > 0 and i % 2 == 0:
            continue
        out.append(c.ljust(w))
    return " ".join(out).rstrip()
