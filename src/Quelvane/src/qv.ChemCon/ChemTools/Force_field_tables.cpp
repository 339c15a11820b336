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
#include <string>
#include <string_view>
#include <vector>

namespace QV {

namespace {

const double degree = 0.017453292519943295;
const int table_header_lines = 2;
const int max_van_der_Waals_rows = 400;

struct File_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using Closing_file = std::unique_ptr<std::FILE, File_closer>;

// The words of a table row: its type names (at most four characters each) and then the values
// its columns hold, each one whole number; the words after them (the source) are not read.
struct Row_words {
  std::vector<std::string_view> w;
  // The names are there and short enough, and every value is one number (an integer where the
  // kinds say 'i', any where 'd'): "1.5x" or "1.52.3" is no value and no two.
  bool holds(std::size_t names, const char* kinds) const {
    const std::size_t values = std::char_traits<char>::length(kinds);
    if (w.size() < names + values) return false;
    for (std::size_t k = 0; k < names; ++k)
      if (w[k].size() > 4) return false;
    for (std::size_t k = 0; k < values; ++k) {
      double d = 0;
      int i = 0;
      if (kinds[k] == 'i' ? !whole_integer(w[names + k], i) : !whole_number(w[names + k], d))
        return false;
    }
    return true;
  }
  std::string name(std::size_t k) const { return std::string(w[k]); }
  double number(std::size_t k) const {
    double d = 0;
    whole_number(w[k], d);
    return d;
  }
  int integer(std::size_t k) const {
    int i = 0;
    whole_integer(w[k], i);
    return i;
  }
};

// Calls row(words) for every line after the header; row answers whether the line holds a row.
// A line that does not is skipped: silently when it is blank, else with a warning naming it.
template <class Row>
void read_table(const Text& path, Row row) {
  File_lines file(path);
  if (!file.is_open()) QV_FLAW(Text("Can not open file ") + path + ".");
  file.skip(table_header_lines);
  Row_words words;
  while (file.next()) {
    const std::string_view line = file.line();
    line_words(line, words.w);
    if (!words.w.empty() && !row(words))
      User::instance().warning("Line " + Text(file.number()) + " of " + path + " was skipped: '" +
                               line_excerpt(line).c_str() + "'");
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
  read_table(path, [this](const Row_words& r) {
    if (!r.holds(2, "dd")) return false;
    bond_table.set_both(type_index(r.name(0).c_str()), type_index(r.name(1).c_str()),
                        Bond_parameter{r.number(2), r.number(3)});
    return true;
  });
}

void Force_field::read_angles(const Text& path) {
  read_table(path, [this](const Row_words& r) {
    if (!r.holds(3, "dd")) return false;
    const int t1 = type_index(r.name(0).c_str()), t2 = type_index(r.name(1).c_str()), t3 = type_index(r.name(2).c_str());
    const Angle_parameter value{r.number(3), r.number(4) * degree};
    angle_table.set({t1, t2, t3}, value);
    if (t1 != t3) angle_table.set({t3, t2, t1}, value);
    return true;
  });
}

void Force_field::read_torsions(const Text& path) {
  read_table(path, [this](const Row_words& r) {
    if (!r.holds(4, "iddi")) return false;
    const int t1 = type_index(r.name(0).c_str()), t2 = type_index(r.name(1).c_str());
    const int t3 = type_index(r.name(2).c_str()), t4 = type_index(r.name(3).c_str());
    const Torsion_terms term{Torsion_term{r.integer(4), r.integer(7), r.number(5), r.number(6) * degree}};
    torsion_table.set({t1, t2, t3, t4}, term);
    if (!(t1 == t4 && t2 == t3)) torsion_table.set({t4, t3, t2, t1}, term);
    return true;
  });
}

void Force_field::read_impropers(const Text& path) {
  std::vector<Improper_record> rows;
  read_table(path, [&rows](const Row_words& words) {
    // The phase column is read past: the terms take 180 degrees.
    if (!words.holds(4, "ddi")) return false;
    Improper_record r{};
    r.barrier = words.number(4);
    r.periodicity = words.integer(6);
    for (int i = 0; i < 4; ++i) r.types[i] = type_index(words.name(static_cast<std::size_t>(i)).c_str());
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
  read_table(path, [&](const Row_words& words) {
    if (!words.holds(1, "dd")) return false;
    Row r{};
    r.values.r_star = words.number(1);
    r.values.epsilon = words.number(2);
    r.type = type_index(words.name(0).c_str());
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
  read_table(path, [this](Row_words& r) {
    // A four-character name needs no blank after it: "CH3EHC" is CH3E and HC.
    if (!r.w.empty() && r.w[0].size() > 4) {
      const std::string_view joined = r.w[0];
      r.w[0] = joined.substr(0, 4);
      r.w.insert(r.w.begin() + 1, joined.substr(4));
    }
    if (!r.holds(2, "dd")) return false;
    pair_table.set_both(type_index(r.name(0).c_str()), type_index(r.name(1).c_str()),
                        Van_der_Waals_pair{r.number(2), r.number(3)});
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
