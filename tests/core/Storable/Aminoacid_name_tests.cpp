/*
 * Checks the amino-acid name lookups. Each of one_letter, three_letter and full takes a name in
 * any of the three spellings and any letter case. It returns a reference to the table's own text
 * in the wanted spelling, or the shared wrong text when no row matches. The tests compare
 * addresses as well as contents, so they rely on the lookups handing out stored objects.
 */
#include "Storable/Aminoacid_name.h"

#include <gtest/gtest.h>

namespace {

using QV::Aminoacid_name;
using QV::Text;

// One row of the table test: the lookup to call, the spelling given to it, and the spelling it
// must return.
struct Lookup {
  const Text& (*lookup)(const Text&);
  const char* name;
  const char* expected;
};

TEST(Aminoacid_names, any_spelling_in_any_case_gives_the_tables_spelling) {
  const Lookup cases[] = {
      {Aminoacid_name::full, "CySteIne", "Cysteine"},   {Aminoacid_name::one_letter, "aLA", "A"},
      {Aminoacid_name::one_letter, "ala", "A"},          {Aminoacid_name::one_letter, "ALA", "A"},
      {Aminoacid_name::three_letter, "c", "Cys"},        {Aminoacid_name::three_letter, "CYS", "Cys"},
      {Aminoacid_name::three_letter, "Cysteine", "Cys"}, {Aminoacid_name::full, "w", "Tryptophan"},
      {Aminoacid_name::one_letter, "Phenylalanine", "F"}, {Aminoacid_name::full, "aspartic ACID", "Aspartic acid"},
      {Aminoacid_name::one_letter, "v", "V"},            {Aminoacid_name::three_letter, "Valine", "Val"},
  };
  // The input name is streamed into each failure message, so a failing row can be told apart from
  // the others.
  for (const Lookup& c : cases) EXPECT_STREQ(c.lookup(c.name).c_str(), c.expected) << c.name;
}

TEST(Aminoacid_names, a_name_that_matches_no_row_gives_the_very_wrong_text) {
  // Two characters are compared with the full names only; "Al" is no full name.
  for (const char* name : {"", "aaa", "Al", "X", "Alanin", "Alanine "}) {
    // Compared by address: a miss must hand back the wrong object itself, not just a text equal to
    // it.
    EXPECT_EQ(&Aminoacid_name::one_letter(name), &Aminoacid_name::wrong) << name;
    EXPECT_EQ(&Aminoacid_name::three_letter(name), &Aminoacid_name::wrong) << name;
    EXPECT_EQ(&Aminoacid_name::full(name), &Aminoacid_name::wrong) << name;
    EXPECT_FALSE(Aminoacid_name::is_known(name)) << name;
  }
  EXPECT_STREQ(Aminoacid_name::wrong.c_str(), "?");
}

TEST(Aminoacid_names, every_row_round_trips_through_its_three_spellings) {
  // These are the twenty one-letter codes, one per row. Each is turned into its other two
  // spellings, and both must lead back to it.
  const char* const ones = "ARNDCEQGHILKMFPSTWYV";
  for (const char* p = ones; *p != '\0'; ++p) {
    const Text one(std::string(1, *p).c_str());
    const Text three = Aminoacid_name::three_letter(one);
    const Text full = Aminoacid_name::full(one);
    EXPECT_EQ(three.size(), 3) << *p;
    EXPECT_STREQ(Aminoacid_name::one_letter(three).c_str(), one.c_str());
    EXPECT_STREQ(Aminoacid_name::one_letter(full).c_str(), one.c_str());
    EXPECT_STREQ(Aminoacid_name::full(three).c_str(), full.c_str());
    // is_known also accepts the three-letter code in upper case.
    EXPECT_TRUE(Aminoacid_name::is_known(three.upper()));
  }
  // The lookups hand out the table's own texts: asking twice gives the same object.
  EXPECT_EQ(&Aminoacid_name::full("G"), &Aminoacid_name::full("gly"));
}

}  // namespace
