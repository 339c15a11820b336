/*
 * Checks each lookup over all twenty amino acids, giving names in several spellings and letter
 * cases and comparing each answer with the spelling the table must give. It also checks names that
 * must come back as `wrong`. Each series feeds every row through spelled to build both the input
 * and the expected text, and reports each comparison through check.
 */
#include "Storable/Aminoacid_name.h"
#include "Test/Test.h"

namespace QV {

namespace {

// Passed to every check as the file a failure is reported against.
const char* const source_file = "../src/Quelvane/src/qv.Core/Storable/Aminoacid_name_test";

struct Row {
  const char* one;
  const char* three;
  const char* full;
};

// The twenty amino acids, spelled as the lookups must answer.
const Row amino_acids[] = {
    {"A", "Ala", "Alanine"},     {"R", "Arg", "Arginine"},      {"N", "Asn", "Asparagine"},
    {"D", "Asp", "Aspartic acid"}, {"V", "Val", "Valine"},      {"H", "His", "Histidine"},
    {"G", "Gly", "Glycine"},     {"Q", "Gln", "Glutamine"},     {"E", "Glu", "Glutamic acid"},
    {"I", "Ile", "Isoleucine"},  {"L", "Leu", "Leucine"},       {"K", "Lys", "Lysine"},
    {"M", "Met", "Methionine"},  {"P", "Pro", "Proline"},       {"S", "Ser", "Serine"},
    {"Y", "Tyr", "Tyrosine"},    {"T", "Thr", "Threonine"},     {"W", "Trp", "Tryptophan"},
    {"F", "Phe", "Phenylalanine"}, {"C", "Cys", "Cysteine"},
};

// The spelling that spelled builds from a row; full_name is also the default case of the switch.
enum Form { one_letter, three_letter, three_letter_upper, one_letter_lower, full_name };

Text spelled(const Row& row, Form form) {
  switch (form) {
    case one_letter:
      return row.one;
    case three_letter:
      return row.three;
    case three_letter_upper:
      return Text(row.three).upper();
    case one_letter_lower:
      return Text(row.one).lower();
    default:
      return row.full;
  }
}

}  // namespace

class Aminoacid_name_test : public Test {
 public:
  Aminoacid_name_test() : Test("correctness") {}

 protected:
  void body() override {
    // Each series walks the table: operation, the form given, the form expected.
    series(&Aminoacid_name::one_letter, "one_letter", three_letter_upper, one_letter);
    // A full name is longer than three characters, so it is compared with the full-name column;
    // "Aspartic acid" then answers "D".
    series(&Aminoacid_name::one_letter, "one_letter", full_name, one_letter);
    series(&Aminoacid_name::one_letter, "one_letter", one_letter_lower, one_letter);
    // "aaa" has three letters, so it is compared with the three-letter codes, where no row matches
    // it.
    unknown("aaa");
    series(&Aminoacid_name::three_letter, "three_letter", one_letter_lower, three_letter);
    series(&Aminoacid_name::three_letter, "three_letter", three_letter_upper, three_letter);
    series(&Aminoacid_name::three_letter, "three_letter", full_name, three_letter);
    unknown("");
    series(&Aminoacid_name::full, "full", one_letter_lower, full_name);
    series(&Aminoacid_name::full, "full", three_letter, full_name);
    series(&Aminoacid_name::full, "full", full_name, full_name);
    mark_if_untested();
    // Both sides are upper-cased before comparing, so each of these mixed spellings finds its row.
    QV_CHECK("", Aminoacid_name::one_letter ("ala") == "A");
    QV_CHECK("", Aminoacid_name::one_letter ("ALA") == "A");
    QV_CHECK("", Aminoacid_name::one_letter ("aLA") == "A");
    QV_CHECK("", Aminoacid_name::full ("CySteIne") == "Cysteine");
    mark_if_untested();
  }

 private:
  using Lookup = const Text& (*)(const Text&);

  void series(Lookup lookup, const char* operation, Form given, Form expected) {
    for (const Row& row : amino_acids) {
      const Text input = spelled(row, given);
      const Text answer = spelled(row, expected);
      // The message spells out the call and the expected answer, e.g. Aminoacid_name::one_letter
      // ("ALA") == "A".
      check("", lookup(input) == answer,
            Text("Aminoacid_name::") + operation + " (\"" + input + "\") == \"" + answer + "\"", source_file, __LINE__);
    }
  }

  void unknown(const char* name) {
    check("", Aminoacid_name::one_letter(name) == Aminoacid_name::wrong,
          Text("Aminoacid_name::one_letter (\"") + name + "\") == Aminoacid_name::wrong", source_file, __LINE__);
  }
};

Aminoacid_name_test the_aminoacid_name_test;

}  // namespace QV
