/*
 * Checks that a Flaw's message is its text, " in ", the file, the line and the local time in
 * asctime form, that making a Flaw writes three log records, that a copy leaves the original's
 * message intact, and that DbC's default invariant holds and a Contract_violation keeps its text.
 */
#include "Util/DbC.h"
#include "Util/Flaw.h"
#include "support/Log_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(Flaw, message_names_site_and_local_time) {
  km_test::Log_capture log;
  int line = 0;
  try {
    // Taken one line above QV_FLAW so it equals the __LINE__ the macro records.
    line = __LINE__ + 1;
    QV_FLAW("Fix me");
    FAIL() << "not thrown";
  } catch (const QV::Flaw& f) {
    const std::string m = f.message().c_str();
    const std::string head = std::string("Fix me in ") + __FILE__ + ", line " + std::to_string(line) + ", ";
    ASSERT_EQ(m.compare(0, head.size(), head), 0) << m;
    // asctime form: "Mon Dec 14 13:54:53 2026\n"
    const std::string time = m.substr(head.size());
    char day[4] = "", month[4] = "";
    int date = 0, h = -1, min = -1, sec = -1, year = 0, used = 0;
    // %n stores how many characters were read and is not counted, so 7 conversions mean the whole
    // time was parsed and the rest is checked to be only the newline.
    ASSERT_EQ(std::sscanf(time.c_str(), "%3s %3s %d %d:%d:%d %d%n", day, month, &date, &h, &min, &sec, &year, &used), 7)
        << m;
    EXPECT_EQ(time.substr(used), "\n");
    EXPECT_TRUE(date >= 1 && date <= 31 && h >= 0 && h < 24 && min >= 0 && min < 60 && year >= 2000) << m;
  }
}

TEST(Flaw, writes_three_log_records_when_made) {
  km_test::Log_capture log;
  QV::Flaw f(QV::Text("Broken"));
  ASSERT_EQ(log.records().size(), 3u);
  EXPECT_EQ(log.records()[0], "\n\n!!! Flaw:\n");
  // The message itself is logged whole between the header record and the closing line ends.
  EXPECT_EQ(log.records()[1], f.message().c_str());
  EXPECT_EQ(log.records()[2], "\n\n");
}

TEST(Flaw, copy_is_independent) {
  km_test::Log_capture log;
  QV::Flaw* first = new QV::Flaw(QV::Text("One"));
  const std::string m = first->message().c_str();
  {
    // The copy is destroyed before the original, which must still give the same message
    // afterwards.
    QV::Flaw copy(*first);
    EXPECT_EQ(copy.message(), first->message());
  }
  EXPECT_EQ(first->message().c_str(), m);
  delete first;
}

TEST(DbC, default_invariant_is_true) {
  struct Plain : QV::DbC {};
  Plain p;
  // Plain defines no invariant, so the base class's default is the one called.
  EXPECT_TRUE(static_cast<QV::DbC&>(p).invariant());
  QV::DbC::Contract_violation v(QV::Text("broken"));
  EXPECT_STREQ(v.message().c_str(), "broken");
}
