/*
 * Tests Text, a byte string that keeps up to six characters inside the object and longer ones on
 * the heap. Its constructors format numbers as printf does, and its capacity follows fixed rules
 * on copy, assignment, append and reserve. It also compares bytes as unsigned, reads numbers, and
 * converts to and from QString.
 */
#include "Util/Text.h"

#include <QString>
#include <gtest/gtest.h>

#include <vector>

using QV::Text;

TEST(Text, default_is_empty_and_equals_empty_c_string) {
  Text t;
  EXPECT_EQ(t.size(), 0);
  EXPECT_EQ(t.capacity(), 0);
  EXPECT_EQ(t, Text(""));
  // A null character pointer builds the same empty text as "".
  EXPECT_EQ(Text(static_cast<const char*>(nullptr)), Text(""));
}

TEST(Text, mixed_concatenation_of_every_number_form) {
  Text t = Text(false) + Text('a') + Text(static_cast<short>(1)) + Text(2) + Text(3L) +
           Text(static_cast<unsigned short>(4)) + Text(5u) + Text(6ul) + " " + Text(7.7f) + " " + Text(8.8) + " " +
           Text(9.9L) + " " + Text(reinterpret_cast<const void*>(0x11110000));
  EXPECT_STREQ(t.c_str(), "falsea123456 7.7 8.8 9.9 0x11110000");
  // Each piece adds its length: "false" 5, "a" 1, "123456" 6, the three spaced decimals 12, and a
  // space plus "0x11110000" 11, for 35 in all.
  EXPECT_EQ(t.size(), 35);
}

// Floating values use %g style. For 123456789 at precision 4, the exponent 8 is at least the
// precision, so the result switches to "1.235e+08".
TEST(Text, number_forms_follow_printf) {
  struct Case {
    Text text;
    const char* expected;
  } cases[] = {
      {Text(true), "true"},          {Text(-17), "-17"},
      {Text(1e20), "1e+20"},         {Text(0.5f), "0.5"},
      {Text(1.0 / 3.0, 3), "0.333"}, {Text(123456789.0, 4), "1.235e+08"},
      {Text(4294967295u), "4294967295"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.text.c_str(), c.expected);
}

TEST(Text, char_zero_gives_empty_text_of_capacity_one) {
  Text t('\0');
  EXPECT_EQ(t.size(), 0);
  // The zero character gives no text, but one place is still reserved for it.
  EXPECT_EQ(t.capacity(), 1);
}

TEST(Text, assign_append_and_index) {
  Text source("Test text 1");
  Text t;
  t = source;
  EXPECT_EQ(t, source);
  t += "+=";
  EXPECT_STREQ(t.c_str(), "Test text 1+=");
  EXPECT_STREQ(source.c_str(), "Test text 1");
  EXPECT_EQ(t[0], 'T');
  EXPECT_EQ(t[4], ' ');
}

TEST(Text, append_to_itself) {
  Text t("ab");
  t += t;
  EXPECT_STREQ(t.c_str(), "abab");
  // The source is read before it is overwritten; the capacity is exactly 2 + 2.
  EXPECT_EQ(t.capacity(), 4);
}

TEST(Text, capacity_rules) {
  Text t;
  t.reserve(10);
  t = Text("abc");
  // A receiver whose capacity is already enough keeps it, here 10 for a three-character text.
  EXPECT_EQ(t.capacity(), 10);
  EXPECT_STREQ(t.c_str(), "abc");

  Text long_source("01234567890123456789");
  long_source.reserve(25);
  t = long_source;
  EXPECT_EQ(t.capacity(), 25);  // the source's capacity, not its length
  EXPECT_EQ(t, long_source);

  Text a("abc");
  a += "defg";
  EXPECT_EQ(a.capacity(), 7);  // exactly the sum of the lengths

  Text c("xyz");
  c.clear();
  EXPECT_EQ(c.size(), 0);
  EXPECT_EQ(c.capacity(), 3);

  Text r("hello");
  // Reserving less than the length discards the characters rather than shortening them.
  r.reserve(2);  // smaller than the length: the text starts empty
  EXPECT_EQ(r.size(), 0);
  EXPECT_EQ(r.capacity(), 2);
}

TEST(Text, copy_keeps_capacity) {
  Text a("ab");
  a.reserve(9);
  Text b(a);
  EXPECT_EQ(b.capacity(), 9);
  EXPECT_EQ(b, a);
}

TEST(Text, upper_and_lower_leave_receiver_and_punctuation) {
  Text t("Test text 123 .,/\\");
  EXPECT_STREQ(t.upper().c_str(), "TEST TEXT 123 .,/\\");
  EXPECT_STREQ(t.lower().c_str(), "test text 123 .,/\\");
  EXPECT_STREQ(t.c_str(), "Test text 123 .,/\\");
  const char high[] = {'a', static_cast<char>(0xE9), 'b', 0};
  EXPECT_EQ(static_cast<unsigned char>(Text(high).upper()[1]), 0xE9u);  // high bytes pass through safely
}

TEST(Text, ordering_is_unsigned_bytewise) {
  EXPECT_TRUE(Text("abc") < Text("abd"));
  EXPECT_TRUE(Text("ab") < Text("abc"));
  EXPECT_FALSE(Text("abc") < Text("ab"));
  const char b100[] = {100, 0}, b200[] = {static_cast<char>(200), 0};
  // As bytes, 200 sorts above 100; read as a signed char it would be -56 and sort below.
  EXPECT_TRUE(Text(b100) < Text(b200));
  EXPECT_TRUE(Text("a") != Text("b"));
}

TEST(Text, blank_texts) {
  EXPECT_TRUE(Text(" \t\n").is_blank());
  // Only space, tab and newline count as blank, so a carriage return makes the text non-blank.
  EXPECT_FALSE(Text(" \r").is_blank());
  EXPECT_TRUE(Text().is_blank());
  EXPECT_FALSE(Text(" x ").is_blank());
}

TEST(Text, number_reading) {
  EXPECT_EQ(Text("0x1F").to_int(), 31);
  // The prefix picks the base as in C: "0x" means hexadecimal, and a leading 0 means octal, so 017
  // is 15. Leading spaces are skipped and reading stops at the first non-digit, so text without
  // digits gives 0.
  EXPECT_EQ(Text("017").to_int(), 15);
  EXPECT_EQ(Text("  42abc").to_int(), 42);
  EXPECT_EQ(Text("abc").to_int(), 0);
  EXPECT_EQ(Text("").to_int(), 0);
  EXPECT_DOUBLE_EQ(Text("2.5e3").to_double(), 2500.0);
  EXPECT_DOUBLE_EQ(Text("x1").to_double(), 0.0);
}

TEST(Text, qstring_round_trip) {
  EXPECT_EQ(Text(QString()).size(), 0);
  // A null QString and an empty QString both give a text with no capacity.
  EXPECT_EQ(Text(QString("")).capacity(), 0);
  Text t(QString("Kestrane 1.5"));
  EXPECT_STREQ(t.c_str(), "Kestrane 1.5");
  EXPECT_EQ(t.capacity(), 12);
  EXPECT_EQ(t.to_QString(), QString("Kestrane 1.5"));
}

// Texts of up to six characters live in the object, longer ones on the heap (their capacity kept
// where the inline characters would be): every way across that line keeps the characters and
// the capacity, and copies never share a buffer.
TEST(Text, short_and_long_texts_cross_over_intact) {
  Text a("CA");
  Text b(a);
  b[0] = 'N';
  EXPECT_STREQ(a.c_str(), "CA");
  EXPECT_STREQ(b.c_str(), "NA");

  a += "BCD";
  a += "E";  // six characters, still inline
  EXPECT_STREQ(a.c_str(), "CABCDE");
  EXPECT_EQ(a.capacity(), 6);
  // Six plus six characters move the text to the heap while it reads from itself.
  a += a;  // onto the heap from itself
  EXPECT_STREQ(a.c_str(), "CABCDECABCDE");
  EXPECT_EQ(a.capacity(), 12);
  a[0] = 'X';
  a += "";
  EXPECT_EQ(a.capacity(), 12);
  EXPECT_STREQ(a.c_str(), "XABCDECABCDE");

  // Seven characters, one more than fits inline, make this the shortest heap text; its copy gets a
  // buffer of its own.
  Text seven("1234567");
  EXPECT_EQ(seven.capacity(), 7);
  Text copy(seven);
  copy[6] = '8';
  EXPECT_STREQ(seven.c_str(), "1234567");
  EXPECT_STREQ(copy.c_str(), "1234568");
  EXPECT_EQ(copy.capacity(), 7);

  Text c("HOH123");
  c.reserve(40);  // inline to heap
  EXPECT_STREQ(c.c_str(), "HOH123");
  EXPECT_EQ(c.capacity(), 40);
  // A capacity of six fits inline again, so the text moves back out of the heap.
  c.reserve(6);  // back inline, the characters kept
  EXPECT_STREQ(c.c_str(), "HOH123");
  EXPECT_EQ(c.capacity(), 6);
  c.reserve(100000);
  EXPECT_EQ(c.capacity(), 100000);
  EXPECT_STREQ(c.c_str(), "HOH123");

  Text d("a much longer name");
  d = Text("OW");  // the long buffer is reused
  EXPECT_STREQ(d.c_str(), "OW");
  Text e("O");
  e = Text("a much longer name");  // the short one grows
  EXPECT_STREQ(e.c_str(), "a much longer name");

  std::vector<Text> names;
  // Odd numbers give short inline texts and even ones long heap texts, so reallocation of the
  // vector moves both kinds.
  for (int i = 0; i < 100; ++i) names.push_back(i % 2 ? Text(i) : Text("name number ") + Text(i));
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(names[i], i % 2 ? Text(i) : Text("name number ") + Text(i)) << i;
}
