/*
 * Answers the amino-acid name lookups from one table built on first use. lookup finds the row
 * whose column, chosen by the name's length, matches the name once both are upper-cased. It
 * returns the requested column of that row, or the shared `wrong` when no row matches. The four
 * public lookups differ only in the column they ask for.
 */
#include "Storable/Aminoacid_name.h"

#include "Util/DbC.h"

#include <cctype>
#include <string>
#include <vector>

namespace QV {

const Text Aminoacid_name::wrong("?");

namespace {

// The table: rows of one-letter code, three-letter code and full name. Built by the first
// lookup; nothing changes it afterwards.
class Aminoacid_name_impl : public DbC {
 public:
  struct Row {
    Text column[3];
  };

  Aminoacid_name_impl() {
    static const char* const names[][3] = {
        {"A", "Ala", "Alanine"},       {"R", "Arg", "Arginine"},      {"N", "Asn", "Asparagine"},
        {"D", "Asp", "Aspartic acid"}, {"C", "Cys", "Cysteine"},      {"E", "Glu", "Glutamic acid"},
        {"Q", "Gln", "Glutamine"},     {"G", "Gly", "Glycine"},       {"H", "His", "Histidine"},
        {"I", "Ile", "Isoleucine"},    {"L", "Leu", "Leucine"},       {"K", "Lys", "Lysine"},
        {"M", "Met", "Methionine"},    {"F", "Phe", "Phenylalanine"}, {"P", "Pro", "Proline"},
        {"S", "Ser", "Serine"},        {"T", "Thr", "Threonine"},     {"W", "Trp", "Tryptophan"},
        {"Y", "Tyr", "Tyrosine"},      {"V", "Val", "Valine"},
    };
    for (const auto& n : names) rows.push_back(Row{{Text(n[0]), Text(n[1]), Text(n[2])}});
  }

  // The row whose column chosen by the name's length equals the name in any letter case.
  const Row* find(const Text& name) const {
    const std::string wanted = upper(name.c_str());
    // Every length other than one and three goes to the full names. "ala" (3) is compared with
    // "Ala" as "ALA", while "Alan" (4) is compared with the full names and matches none.
    const int column = wanted.size() == 1 ? 0 : wanted.size() == 3 ? 1 : 2;
    for (const Row& row : rows)
      if (upper(row.column[column].c_str()) == wanted) return &row;
    return nullptr;
  }

  std::vector<Row> rows;

 private:
  static std::string upper(const char* s) {
    std::string u = s;
    // The cast keeps toupper defined for chars with the high bit set.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
  }
};

const Text& lookup(const Text& name, int column) {
  // A function-local static, so the table is built on the first lookup and lives until the program
  // ends. That keeps every returned reference valid.
  static const Aminoacid_name_impl table;
  const Aminoacid_name_impl::Row* row = table.find(name);
  return row != nullptr ? row->column[column] : Aminoacid_name::wrong;
}

}  // namespace

const Text& Aminoacid_name::one_letter(const Text& name) { return lookup(name, 0); }
const Text& Aminoacid_name::three_letter(const Text& name) { return lookup(name, 1); }
const Text& Aminoacid_name::full(const Text& name) { return lookup(name, 2); }

bool Aminoacid_name::is_known(const Text& name) { return !(one_letter(name) == wrong); }

}  // namespace QV
