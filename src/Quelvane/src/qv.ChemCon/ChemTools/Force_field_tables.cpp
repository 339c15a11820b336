#include "ChemTools/Force_field.h"

#include "ChemTools/Micro_object_type.h"
#include "ChemTools/Type_label.h"
#include "IO/File_lines.h"
#include "IO/File_words.h"
#include "IO/User.h"
#include "Util/Flaw.h"
#include "Util/Program_folders.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace QV {

namespace {

const double degree = 0.017453292519943295;
const int table_header_lines = 2;
const int max_van_der_Waals_rows = 400;

struct File_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using Closing_file = std::unique_ptr<std::FILE, File_closer>;

// Calls row(line) for every line after the header; row answers whether the line scanned.
// A line that does not scan is skipped: silently when it is blank, else with a warning.
template <class Row>
void read_table(const Text& path, Row row) {
  File_lines file(path);
  if (!file.is_open()) QV_FLAW(Text("Can not open file ") + path + ".");
  file.skip(table_header_lines);
  while (file.next()) {
    const std::string line(file.line());
    if (!row(line.c_str()) && line.find_first_not_of(" \t") != std::string::npos)
      User::instance().warning("Line " + Text(file.number()) + " of " + path + " was skipped: '" + line.c_str() + "'");
  }
}

int type_index(const char* name) { return Micro_object_type::instance().index_of(name); }

// The shortest decimal form that reads back as the same number.
Text round_trip(double v) { return Text(shortest_number(v).c_str()); }

// Opens a table for writing in the ForceField folder; the failure names the file only.
Closing_file open_table(const Text& file_name) {
  Closing_file out(std::fopen((Program_folders::force_field() + file_name).c_str(), "w"));
  if (!out) QV_FLAW(Text("Can not open file ") + file_name);
  return out;
}

void finish_table(Closing_file& out, const Text& file_name) {
  const bool written = std::fflush(out.get()) == 0;
  out.reset();
  if (!written) QV_FLAW(Text("Can not write file ") + file_name);
}

}  // namespace

void Force_field::read_bonds(const Text& path) {
  read_table(path, [this](const char* line) {
    char n1[5], n2[5];
    double k = 0, r0 = 0;
    if (std::sscanf(line, "%4s %4s %lg%lg", n1, n2, &k, &r0) != 4) return false;
    bond_table.set_both(type_index(n1), type_index(n2), Bond_parameter{k, r0});
    return true;
  });
}

void Force_field::read_angles(const Text& path) {
  read_table(path, [this](const char* line) {
    char n1[5], n2[5], n3[5];
    double k = 0, angle = 0;
    if (std::sscanf(line, "%4s %4s %4s %lg%lg", n1, n2, n3, &k, &angle) != 5) return false;
    const int t1 = type_index(n1), t2 = type_index(n2), t3 = type_index(n3);
    const Angle_parameter value{k, angle * degree};
    angle_table.set({t1, t2, t3}, value);
    if (t1 != t3) angle_table.set({t3, t2, t1}, value);
    return true;
  });
}

void Force_field::read_torsions(const Text& path) {
  read_table(path, [this](const char* line) {
    char n1[5], n2[5], n3[5], n4[5];
    int divider = 0, periodicity = 0;
    double barrier = 0, phase = 0;
    if (std::sscanf(line, "%4s %4s %4s %4s %i%lg%lg%i", n1, n2, n3, n4, &divider, &barrier, &phase, &periodicity) != 8)
      return false;
    const int t1 = type_index(n1), t2 = type_index(n2), t3 = type_index(n3), t4 = type_index(n4);
    const Torsion_terms term{Torsion_term{divider, periodicity, barrier, phase * degree}};
    torsion_table.set({t1, t2, t3, t4}, term);
    if (!(t1 == t4 && t2 == t3)) torsion_table.set({t4, t3, t2, t1}, term);
    return true;
  });
}

void Force_field::read_impropers(const Text& path) {
  std::vector<Improper_record> rows;
  read_table(path, [&rows](const char* line) {
    char n[4][5];
    Improper_record r{};
    if (std::sscanf(line, "%4s %4s %4s %4s %lg%*g%i", n[0], n[1], n[2], n[3], &r.barrier, &r.periodicity) != 6)
      return false;
    for (int i = 0; i < 4; ++i) r.types[i] = type_index(n[i]);
    rows.push_back(r);
    return true;
  });
  // The rows of the table read last replace those of any earlier one.
  improper_table.swap(rows);
}

void Force_field::read_van_der_Waals(const Text& path) {
  struct Row {
    int type;
    Van_der_Waals_type values;
  };
  std::vector<Row> rows;
  int extra = 0;
  read_table(path, [&](const char* line) {
    char n[5];
    Row r{};
    if (std::sscanf(line, "%4s %lg%lg", n, &r.values.r_star, &r.values.epsilon) != 3) return false;
    r.type = type_index(n);
    if (static_cast<int>(rows.size()) < max_van_der_Waals_rows)
      rows.push_back(r);
    else
      ++extra;
    return true;
  });
  if (extra > 0)
    User::instance().warning("The Van der Waals table " + path + " has more than " + Text(max_van_der_Waals_rows) +
                             " rows; the " + Text(extra) + " rows after them were ignored.");
  for (const Row& r : rows) type_van_der_Waals[r.type] = r.values;
  combine_van_der_Waals();
}

void Force_field::combine_van_der_Waals() {
  enum Rules { arithmetic_geometric, geometric, Waldman_Hagler, unknown };
  Rules rules = unknown;
  if (sigma_rule == "arithmetical" && epsilon_rule == "geometrical")
    rules = arithmetic_geometric;
  else if (sigma_rule == "geometrical" && epsilon_rule == "geometrical")
    rules = geometric;
  else if (sigma_rule == "Waldman-Hagler" && epsilon_rule == "Waldman-Hagler")
    rules = Waldman_Hagler;
  if (rules == unknown) {
    User::instance().fatal_error("\"" + sigma_rule + " and \"" + epsilon_rule + "\" are unknown sigma-epsilon rules.");
    return;
  }

  const double sixth_root_of_2 = std::pow(2.0, 1.0 / 6.0);
  const int count = Micro_object_type::instance().count();
  for (int i = 0; i < count; ++i) {
    for (int j = i; j < count; ++j) {
      const Van_der_Waals_type& vi = type_van_der_Waals[i];
      const Van_der_Waals_type& vj = type_van_der_Waals[j];
      const double e = std::sqrt(vi.epsilon * vj.epsilon);
      Van_der_Waals_pair p{0, 0};
      if (rules == Waldman_Hagler) {
        const double si = 2 * vi.r_star / sixth_root_of_2, sj = 2 * vj.r_star / sixth_root_of_2;
        const double si3 = si * si * si, sj3 = sj * sj * sj;
        const double sum6 = si3 * si3 + sj3 * sj3;
        // Two types of radius 0 (hydrogens on polar atoms) have no Van der Waals pair term.
        if (sum6 > 0) {
          const double s6 = sum6 / 2;
          const double ew = 2 * e * si3 * sj3 / sum6;
          p = {4 * ew * s6 * s6, 4 * ew * s6};
        }
      } else {
        const double r = rules == arithmetic_geometric ? vi.r_star + vj.r_star
                                                       : std::sqrt((2 * vi.r_star) * (2 * vj.r_star));
        const double r6 = std::pow(r, 6);
        p = {e * r6 * r6, 2 * e * r6};
      }
      pair_table.set_both(i, j, p);
    }
  }
}

void Force_field::read_van_der_Waals_exceptions(const Text& path) {
  read_table(path, [this](const char* line) {
    char n1[5], n2[5];
    double a = 0, b = 0;
    if (std::sscanf(line, "%4s%4s %lg%lg", n1, n2, &a, &b) != 4) return false;
    pair_table.set_both(type_index(n1), type_index(n2), Van_der_Waals_pair{a, b});
    return true;
  });
}

namespace {

// Tables the force field reads through without taking anything from them.
void read_through(const Text& path) {
  File_lines in(path);
  if (!in.is_open()) QV_FLAW(Text("Cannot open file ") + path);
  while (in.next()) {
  }
}

}  // namespace

void Force_field::read_partial_charges(const Text& path) { read_through(path); }

void Force_field::read_induction(const Text& path) { read_through(path); }

Text Force_field::write_atom_types(const Text& force_field_name) {
  const Text file_name = table_file_name(force_field_name, atom_types);
  Closing_file out = open_table(file_name);
  std::fprintf(out.get(), "string \tdouble \tstring\t\n");
  std::fprintf(out.get(), "Type   \tMass   \tReference\t\n");
  // Rows start at index 2, with masses: read back as a type list, the table gives the same
  // names, indices and masses ("?" and the wildcard are made by the reader itself).
  const Micro_object_type& types = Micro_object_type::instance();
  for (int i = 2; i < types.count(); ++i)
    std::fprintf(out.get(), "%s\t%s\t\n", types.name(i).c_str(), round_trip(types.mass(i)).c_str());
  finish_table(out, file_name);
  return file_name;
}

Text Force_field::write_partial_charges(const Text& force_field_name) {
  const Text file_name = table_file_name(force_field_name, partial_charge_table);
  Closing_file out = open_table(file_name);
  std::fprintf(out.get(), "string \tdouble \tstring   \n");
  std::fprintf(out.get(), "Type   \tCharge \tReference\n");
  for (const auto& entry : partial_charges) {
    const Text charge = entry.second.set ? Text(general_number(entry.second.charge, 6).c_str()) : Text();
    std::fprintf(out.get(), "%s\t%s\t\n", type_label(entry.first).c_str(), charge.c_str());
  }
  finish_table(out, file_name);
  return file_name;
}

}  // namespace QV
