#ifndef QV_CHEMTOOLS_FORCE_FIELD_H
#define QV_CHEMTOOLS_FORCE_FIELD_H

#include "ChemTools/Angle_Hash_table.h"
#include "ChemTools/Force_field_records.h"
#include "ChemTools/Hash_table.h"
#include "ChemTools/Type_pair_table.h"
#include "Util/Text.h"

#include <map>
#include <string>
#include <vector>

namespace QV {

// The process-wide Ad hoc switch (the Compute menu's "&Ad hoc"), off at start. When it is on,
// missing force-field parameters are only counted: nothing is shown or written to
// "FF_error.txt", the interactions fill in defaults of their own, and the callers of an
// evaluation do not fail it.
extern bool ad_hoc;

// The parameter set of one model: bond, angle, torsion, improper and Van der Waals parameters
// keyed by micro-object types, the electrostatic and 1-4 settings, the combination rules and a
// few named constants, read from a definition file in the ForceField folder (the force field's
// name followed by ".ff") and the parameter tables it names. The interactions read the members
// directly and ask for bonded parameters through the lookups, which count what is missing.
//
// A force field is large (two dense 400 x 400 tables): one is made per model and assignment.
class Force_field {
 public:
  // The tables of a force field's files, by the number in their names.
  enum Table { atom_types, bonds, angles, torsions, impropers, van_der_Waals, partial_charge_table };

  // The default force field: empties "FF_error.txt" in the Report folder and loads every force
  // field that "default.ff" of the ForceField folder lists. A missing "default.ff" fails.
  Force_field();
  // Loads the named force field only.
  explicit Force_field(const Text& name);
  // The force fields "default.ff" lists, in order: the default force field takes the last one's
  // name. A missing "default.ff" fails.
  static std::vector<std::string> default_names();
  ~Force_field();
  Force_field(const Force_field&) = delete;
  Force_field& operator=(const Force_field&) = delete;

  // Reads the definition file of that name into this force field, adding to what it holds,
  // then writes itself back under the name "last" (best effort: a failure to write is logged
  // and the load still stands). A missing definition file only warns the user.
  void load(const Text& name);
  // Writes the definition file of that name with its atom-type and partial-charge tables into
  // the ForceField folder. A file that cannot be written fails.
  void write(const Text& name);

  // The file name (without folder) of a table of the force field of that name.
  static Text table_file_name(const Text& name, Table table);

  // Table readers; each takes the path of its table. A table that cannot be opened fails.
  void read_bonds(const Text& path);
  void read_angles(const Text& path);
  void read_torsions(const Text& path);
  void read_impropers(const Text& path);
  // Also combines the pair coefficients of every type pair with the rules in force.
  void read_van_der_Waals(const Text& path);
  void read_van_der_Waals_exceptions(const Text& path);
  void read_partial_charges(const Text& path);
  void read_induction(const Text& path);
  // Table writers; each answers the name of the file written (without folder).
  Text write_atom_types(const Text& name);
  Text write_partial_charges(const Text& name);

  // Missing-parameter bookkeeping: report the next miss to the user or not, count from zero.
  void reset_errors(bool report);
  // Lookups by micro-object type index. A missing bond, angle or torsion parameter is counted,
  // sets found to false and answers zeros or null; unless ad_hoc is on it is appended to
  // "FF_error.txt", and the first one after a reset is shown to the user.
  void bond_parameters(int t1, int t2, double& k, double& r0);
  void angle_parameters(int t1, int t2, int t3, double& k, double& angle);
  const Torsion_terms* torsion_terms(int t1, int t2, int t3, int t4);
  // The last improper row whose centre is t3 and whose outer types match t1, t2 and t4 in one
  // of six orders ("**" matches any type); the row places (1, 2 or 4) the three atoms matched
  // are written to the outs. Null, with the outs left alone, when no row matches. Never counts.
  const Improper_record* improper_parameters(int t1, int t2, int t3, int t4, int& place1, int& place2,
                                             int& place4) const;

  // The nonbonded cut-off of the pair-list and Yakub-Ronchi terms: the first "Rough_hydrophobic"
  // value, 0 (no cut-off set) until a definition file gives it.
  double nonbonded_cut_off() const { return rough_hydrophobic[0]; }

  bool report_missing;
  Text name;
  int missing_count;
  bool found;
  // Until a definition file sets them: dielectric 1, both 1-4 scales 1, rough-hydrophobic 0.
  double dielectric;
  double scale_14_electrostatic;
  double scale_14_van_der_Waals;
  Text sigma_rule;
  Text epsilon_rule;
  double rough_hydrophobic[4];
  double I_values[2];
  Type_pair_table<Bond_parameter> bond_table;
  Angle_Hash_table angle_table;
  Hash_table torsion_table;
  std::vector<Improper_record> improper_table;
  Type_pair_table<Van_der_Waals_pair> pair_table;
  std::vector<Van_der_Waals_type> type_van_der_Waals;
  std::map<int, Partial_charge> partial_charges;
  // Per-type charge used when a force field is assigned; no_charge stands for none.
  std::map<int, double> type_charges;

  static constexpr double no_charge = 12345;

 private:
  struct Empty {};
  // Every member at its start value, nothing loaded.
  explicit Force_field(Empty);

  void read_definition_line(const std::string& line, Text& exceptions_path);
  void combine_van_der_Waals();
  void report_miss(const char* prefix, const int* types, int n);
};

}  // namespace QV

#endif
