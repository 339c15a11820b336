/*
 * Checks how QV::Order converts between integer bond-order values, full names and single letters,
 * in both directions. The known values run from -1 ("No") to 6 ("Dummy"). Letters are accepted in
 * either case and names only exactly as spelled. Any unknown letter, name or value raises a Flaw
 * described as "No such bond type.", and that failure is logged. A default-constructed Order is
 * the "No" order.
 */
#include "Atom_groups/Order.h"
#include "Util/Flaw.h"
#include "support/Log_capture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row per known order. Each test walks the whole table, so every value goes through every
// conversion.
const struct {
  int value;
  const char* name;
  char letter;
} orders[] = {
    {-1, "No", 'n'},     {0, "Aromatic", 'a'}, {1, "Single", 's'},  {2, "Double", 'd'},
    {3, "Triple", 't'},  {4, "Amide", 'm'},    {5, "Unknown", 'u'}, {6, "Dummy", 'y'},
};

}  // namespace

TEST(Order, names_and_letters_both_ways) {
  for (const auto& o : orders) {
    SCOPED_TRACE(o.name);
    // All table letters are lowercase, so shifting from the lowercase range gives the capital; for
    // example 'm' - 'a' + 'A' is 'M'.
    const char upper = static_cast<char>(o.letter - 'a' + 'A');
    // One-character strings check that from_name also accepts a bare letter, in either case,
    // besides the full name.
    const char lower_text[] = {o.letter, '\0'};
    const char upper_text[] = {upper, '\0'};

    const QV::Order from_value(o.value);
    EXPECT_STREQ(from_value.name(), o.name);
    EXPECT_EQ(from_value.letter(), o.letter);

    EXPECT_EQ(QV::Order::from_letter(o.letter).value(), o.value);
    EXPECT_EQ(QV::Order::from_letter(upper).value(), o.value);
    EXPECT_EQ(QV::Order(o.letter).value(), o.value);
    EXPECT_EQ(QV::Order(upper).value(), o.value);
    EXPECT_EQ(QV::Order::from_name(o.name).value(), o.value);
    EXPECT_EQ(QV::Order(o.name).value(), o.value);
    EXPECT_EQ(QV::Order::from_name(lower_text).value(), o.value);
    EXPECT_EQ(QV::Order::from_name(upper_text).value(), o.value);

    // Round trips through the printed forms.
    EXPECT_EQ(QV::Order::from_name(from_value.name()), from_value);
    // Printing and parsing again must give back an equal Order, both through the name and through
    // the letter.
    EXPECT_EQ(QV::Order::from_letter(from_value.letter()), from_value);
  }
}

TEST(Order, named_values) {
  EXPECT_EQ(QV::Order(QV::Order::No).value(), -1);
  EXPECT_EQ(QV::Order(QV::Order::Single), QV::Order('s'));
  EXPECT_EQ(QV::Order::Amide, QV::Order("Amide"));
  EXPECT_STREQ(QV::Order(QV::Order::Amide).name(), "Amide");
  EXPECT_EQ(QV::Order(4).letter(), 'm');
  EXPECT_EQ(QV::Order('n').value(), -1);
  EXPECT_STREQ(QV::Order('n').name(), "No");
}

TEST(Order, comparison_is_by_value) {
  EXPECT_TRUE(QV::Order('s') == QV::Order("Single"));
  EXPECT_TRUE(QV::Order('S') == QV::Order::Single);
  EXPECT_TRUE(QV::Order::Single == QV::Order("s"));
  EXPECT_FALSE(QV::Order("Single") == QV::Order::Double);
  EXPECT_TRUE(QV::Order("Single") != QV::Order::Double);
  EXPECT_FALSE(QV::Order('a') != QV::Order(0));
}

TEST(Order, unknown_letters_fail) {
  km_test::Log_capture log;
  // Includes the terminating NUL and two bytes above 127; the trace prints each as an int because
  // several of them are not printable.
  const char wrong[] = {'x', 'X', 'b', 'o', 'q', '-', '1', ' ', '\0', '\xe9', '\x80'};
  for (char c : wrong) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(km_test::flaw_description([&] { QV::Order::from_letter(c); }), "No such bond type.");
    EXPECT_EQ(km_test::flaw_description([&] { QV::Order o(c); }), "No such bond type.");
  }
}

TEST(Order, unknown_names_fail) {
  km_test::Log_capture log;
  // Names must match in case and without padding, so "single", " Single", "None" and "no" all fail
  // even though close forms are valid.
  const char* const wrong[] = {"x", "X", "-", "1", " ", "", "single", "SINGLE", "Singl", "Singles",
                               " Single", "Single ", "aromatic", "None", "no", "NO", "ss", "Sd"};
  for (const char* s : wrong) {
    SCOPED_TRACE(std::string("[") + s + "]");
    EXPECT_EQ(km_test::flaw_description([&] { QV::Order::from_name(s); }), "No such bond type.");
    EXPECT_EQ(km_test::flaw_description([&] { QV::Order o(s); }), "No such bond type.");
  }
  // A null name pointer fails with the same description as any other unknown name.
  EXPECT_EQ(km_test::flaw_description([] { QV::Order::from_name(nullptr); }), "No such bond type.");
}

TEST(Order, values_outside_the_table_have_no_name_or_letter) {
  km_test::Log_capture log;
  // A value outside -1..6 is still stored and returned by value(); only name() and letter() fail
  // for it.
  for (int v : {-2, 7, 100, -1000}) {
    SCOPED_TRACE(v);
    const QV::Order o(v);
    EXPECT_EQ(o.value(), v);
    EXPECT_EQ(km_test::flaw_description([&] { o.name(); }), "No such bond type.");
    EXPECT_EQ(km_test::flaw_description([&] { o.letter(); }), "No such bond type.");
  }
  // The ends of the table are still known.
  EXPECT_STREQ(QV::Order(-1).name(), "No");
  EXPECT_EQ(QV::Order(6).letter(), 'y');
}

TEST(Order, failure_is_logged) {
  km_test::Log_capture log;
  EXPECT_THROW(QV::Order::from_letter('x'), QV::Flaw);
  // The logged text carries the description followed by " in ", so the failure is written to the
  // log as well as thrown.
  EXPECT_NE(log.all().find("No such bond type. in "), std::string::npos) << log.all();
}

TEST(Order, default_is_no_order) {
  EXPECT_EQ(QV::Order().value(), -1);
  EXPECT_STREQ(QV::Order().name(), "No");
}
