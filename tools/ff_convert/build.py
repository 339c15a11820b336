"""All force-field files, as {file name: text}, from a GROMACS topology folder."""

from collections import OrderedDict

from . import amber, fine_types, numbers, tables
from .opls import Opls
from .residues import Source

# Settings of the definition files. The 1-4 factors are GROMACS's fudgeQQ and fudgeLJ,
# except AMBER94's electrostatic one: AMBER divides 1-4 electrostatics by 1.2, which
# GROMACS prints rounded as fudgeQQ 0.8333; the files keep 1/1.2 to six decimals.
# Rough_hydrophobic: the electrostatic and nonbonded cut-off (A), the hydrophobicity
# threshold, the hydrophobic cut-off (A) and the hydrophobic strength (kcal A/mol);
# the strength is 0, so the rough hydrophobic term is off until it is calibrated.
# I: induction factor 0 (no induction) and induction limit 0.2.
ROUGH_HYDROPHOBIC = (12, 0.1, 8, 0)
INDUCTION = (0, 0.2)

AMBER94_SETTINGS = [
    ("sigma_rule", ["arithmetical"]),
    ("epsilon_rule", ["geometrical"]),
    ("dielectric", [1]),
    ("14_electrostatic", [0.833333]),
    ("14_Van_der_Waals", [0.5]),
    ("Rough_hydrophobic", list(ROUGH_HYDROPHOBIC)),
    ("I", list(INDUCTION)),
]

# DNA in implicit water: the AMBER94 tables with the Coulomb interaction screened by the
# dielectric constant of water, which stands in for the solvent and counter-ions that
# keep the phosphates of a bare strand from pushing it apart.
A94_A1_SETTINGS = [(k, [80] if k == "dielectric" else v) for k, v in AMBER94_SETTINGS]

OPLS_SETTINGS = [
    ("sigma_rule", ["geometrical"]),
    ("epsilon_rule", ["geometrical"]),
    ("dielectric", [1]),
    ("14_electrostatic", [0.5]),
    ("14_Van_der_Waals", [0.5]),
    ("Rough_hydrophobic", list(ROUGH_HYDROPHOBIC)),
    ("I", list(INDUCTION)),
]

DEFAULT = ["AMBER94"]


class Incomplete(Exception):
    pass


def _opls(source, amber_types):
    """The OPLS types and tables; their names may repeat AMBER94's where masses agree."""
    return Opls(source, {name: float(mass) for name, mass, _ in amber_types})


def opls_torsion_constants(top):
    """[(source, constant kcal/mol text)]: the Ryckaert-Bellemans constant each source
    of the OPLS torsion rows leaves out (see Opls.torsion_constants)."""
    source = Source(top)
    opls = _opls(source, amber.types(source))
    return opls.torsion_constants(opls.terms())


def build(top):
    source = Source(top)
    files = OrderedDict()

    amber_types = amber.types(source)
    reserved = {name: float(mass) for name, mass, _ in amber_types}
    opls = _opls(source, amber_types)

    # The combined type list: AMBER94's types in GROMACS order, then OPLS's own.
    rows = []
    opls_types = {name: mass for name, mass, _ in opls.types()}
    for name, mass, _ in amber_types:
        rows.append((name, mass, "AMBER94,OPLS" if name in opls_types else "AMBER94"))
    for name, mass, _ in opls.types():
        if name not in reserved:
            rows.append((name, mass, "OPLS"))
    files[tables.TYPE_LIST] = tables.type_list(rows)

    t = tables.table_names("AMBER94")
    files[t["bond"]] = tables.bond_table(amber.bond_rows(source))
    files[t["angle"]] = tables.angle_table(amber.angle_rows(source))
    files[t["torsion"]] = tables.torsion_table(amber.torsion_rows(source))
    files[t["improper"]] = tables.improper_table(amber.improper_rows(source))
    files[t["vdw"]] = tables.van_der_waals_table(amber.van_der_waals_rows(source))

    terms = opls.terms()
    t = tables.table_names("OPLS")
    missing = []
    for key, method, writer in (("bond", opls.bond_rows, tables.bond_table),
                                ("angle", opls.angle_rows, tables.angle_table),
                                ("torsion", opls.torsion_rows, tables.torsion_table)):
        rows_, miss = method(terms)
        missing += [(key,) + m for m in miss]
        files[t[key]] = writer(rows_)
    if missing:
        raise Incomplete("oplsaa.ff has no parameters for %s" % missing)
    files[t["improper"]] = tables.improper_table(opls.improper_rows())
    files[t["vdw"]] = tables.van_der_waals_table(opls.van_der_waals_rows())

    files["AMBER94.ff"] = tables.definition_file("AMBER94", AMBER94_SETTINGS)
    files["A94-A1.ff"] = tables.definition_file("AMBER94", A94_A1_SETTINGS)
    files["OPLS.ff"] = tables.definition_file("OPLS", OPLS_SETTINGS)
    files["default.ff"] = tables.default_file(DEFAULT)

    types = fine_types.fine_types(source, opls.atom, numbers.charge)
    files["FineType.qvl"] = fine_types.fine_type_file(types)
    return files
