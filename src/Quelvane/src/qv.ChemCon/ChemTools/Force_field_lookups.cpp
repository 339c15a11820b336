#include "ChemTools/Force_field.h"

#include "ChemTools/Type_label.h"
#include "IO/User.h"
#include "Util/Program_folders.h"

#include <cstdio>

namespace QV {

bool ad_hoc = false;

namespace {

const int wildcard = 1;

bool is_parameter_type(int t) { return t > wildcard && t < Micro_object_type::max_count; }

// Improper matching: equal types, or the wildcard on either side.
bool matches(int a, int b) { return a == b || a == wildcard || b == wildcard; }

}  // namespace

void Force_field::reset_errors(bool report) {
  report_missing = report;
  missing_count = 0;
}

void Force_field::report_miss(const char* prefix, const int* types, int n) {
  if (!ad_hoc) {
    Text message = prefix;
    for (int i = 0; i < n; ++i) message += (i ? " " : "") + type_label(types[i]);
    if (report_missing) {
      User::instance().warning(message);
      report_missing = false;
    }
    // The log of misses is a help, not a must: a Report folder that cannot take it is skipped.
    if (std::FILE* log = std::fopen((Program_folders::report() + "FF_error.txt").c_str(), "a")) {
      std::fprintf(log, "%s\n", message.c_str());
      std::fclose(log);
    }
  }
  ++missing_count;
  found = false;
}

void Force_field::bond_parameters(int t1, int t2, double& k, double& r0) {
  // No type, the wildcard and indices outside the table have no bond row.
  if (!is_parameter_type(t1) || !is_parameter_type(t2)) {
    const int types[] = {t1, t2};
    report_miss("No such bond parameter:  ", types, 2);
    k = r0 = 0;
    return;
  }
  const Bond_parameter& p = bond_table[t1][t2];
  k = p.k;
  r0 = p.r0;
  found = true;
  if (report_missing && k == 0) {
    User::instance().warning("Zero bond parameter:  " + type_label(t1) + " " + type_label(t2));
    report_missing = false;
  }
}

void Force_field::angle_parameters(int t1, int t2, int t3, double& k, double& angle) {
  if (const Angle_parameter* p = angle_table.find({t1, t2, t3})) {
    k = p->k;
    angle = p->angle;
    found = true;
    return;
  }
  const int types[] = {t1, t2, t3};
  report_miss("No such angle parameter:  ", types, 3);
  k = angle = 0;
}

const Torsion_terms* Force_field::torsion_terms(int t1, int t2, int t3, int t4) {
  // Both orders of every row are stored, so no reversed search is needed.
  const Torsion_terms* terms = torsion_table.find({t1, t2, t3, t4});
  if (!terms) terms = torsion_table.find({wildcard, t2, t3, wildcard});
  if (terms) {
    found = true;
    return terms;
  }
  const int types[] = {t1, t2, t3, t4};
  report_miss("No such torsion parameter:  ", types, 4);
  return nullptr;
}

const Improper_record* Force_field::improper_parameters(int t1, int t2, int t3, int t4, int& place1, int& place2,
                                                        int& place4) const {
  // Row places (1, 2 or 4) of the query's atoms 1, 2 and 4, in the order they are tried.
  static const int orders[6][3] = {{1, 2, 4}, {1, 4, 2}, {2, 1, 4}, {2, 4, 1}, {4, 2, 1}, {4, 1, 2}};
  const Improper_record* answer = nullptr;
  for (const Improper_record& row : improper_table) {
    if (row.types[2] != t3) continue;
    for (const auto& order : orders) {
      if (matches(t1, row.types[order[0] - 1]) && matches(t2, row.types[order[1] - 1]) &&
          matches(t4, row.types[order[2] - 1])) {
        // The scan goes on: the last matching row of the table is the answer.
        answer = &row;
        place1 = order[0];
        place2 = order[1];
        place4 = order[2];
        break;
      }
    }
  }
  return answer;
}

}  // namespace QV
