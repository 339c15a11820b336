"""The program's force-field files as text: the type list, the five parameter tables
(tab-separated, two header lines the readers skip: column types and column names),
the definition files and default.ff. Every line ends with a line feed."""

TYPE_LIST = "OPLS_and_AMBER94_atom_types.xls"


def table_names(force_field):
    return {
        "bond": force_field + "_1_bond.xls",
        "angle": force_field + "_2_angle.xls",
        "torsion": force_field + "_3_torsional.xls",
        "improper": force_field + "_4_improper_torsions.xls",
        "vdw": force_field + "_5_Van_der_Waals.xls",
    }


def _lines(rows):
    return "".join("\t".join(str(c) for c in row) + "\n" for row in rows)


def type_list(rows):
    """rows: (name, mass text, reference). The header is the one the program writes
    when it saves a force field."""
    return "string \tdouble \tstring\t\n" + "Type   \tMass   \tReference\t\n" + \
        "".join("%s\t%s\t%s\t\n" % r for r in rows)


def bond_table(rows):
    """rows: (type 1, type 2, k kcal/(mol A^2), r0 A, source); E = k (r - r0)^2."""
    return _lines([("string", "string", "double", "double", "string"),
                   ("Type1", "Type2", "K", "R0", "Source")] + list(rows))


def angle_table(rows):
    """rows: (type 1, apex type, type 3, k kcal/(mol rad^2), theta0 degrees, source);
    E = k (theta - theta0)^2."""
    return _lines([("string", "string", "string", "double", "double", "string"),
                   ("Type1", "Type2", "Type3", "K", "Theta0", "Source")] + list(rows))


def torsion_table(rows):
    """rows: (types 1-4, divider, barrier V kcal/mol, phase degrees, periodicity n,
    source); each row adds V / divider (1 + cos(n phi - phase))."""
    return _lines([("string", "string", "string", "string", "int", "double", "double", "int", "string"),
                   ("Type1", "Type2", "Type3", "Type4", "Divider", "Barrier", "Phase", "Periodicity", "Source")]
                  + list(rows))


def improper_table(rows):
    """rows: (type 1, type 2, central type, type 4, barrier V kcal/mol, phase degrees,
    periodicity n, source); E = V (1 + cos(n phi - 180 deg))."""
    return _lines([("string", "string", "string", "string", "double", "double", "int", "string"),
                   ("Type1", "Type2", "Type3", "Type4", "Barrier", "Phase", "Periodicity", "Source")]
                  + list(rows))


def van_der_waals_table(rows):
    """rows: (type, R* A, epsilon kcal/mol, source); R* is half the distance of the
    energy minimum of a like pair."""
    return _lines([("string", "double", "double", "string"),
                   ("Type", "R*", "Epsilon", "Source")] + list(rows))


def definition_file(force_field_tables, settings):
    """A definition file naming the type list and the tables of `force_field_tables`,
    then `settings` [(keyword, [values])]: the rules first, since the Van der Waals
    pairs are combined when its line is read."""
    t = table_names(force_field_tables)
    rows = [
        ("string          ", "string                     ", "string"),
        ("Type            ", "File                       ", "Remarks"),
        ("atom_type       ", TYPE_LIST, ""),
        ("bond_stretching   ", t["bond"], ""),
        ("angle_bending     ", t["angle"], ""),
        ("torsional         ", t["torsion"], ""),
        ("improper_torsional", t["improper"], ""),
    ]
    after = []
    for keyword, values in settings:
        row = ["%-18s" % keyword] + [str(v) for v in values]
        if keyword in ("sigma_rule", "epsilon_rule"):
            rows.append(tuple(row) + ("",))
        else:
            after.append(tuple(row) + ("",))
    rows.append(("Van_der_Waals     ", t["vdw"], ""))
    rows.extend(after)
    return _lines(rows)


def default_file(names):
    return "".join(n + "\n" for n in names)
