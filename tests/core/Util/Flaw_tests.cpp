#include "Util/DbC.h"
#include "Util/Flaw.h"
#include "support/Log_capture.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

TEST(Flaw, message_names_site_and_local_time) {
  km_test::Log_capture log;
  int line = 0;
  try {
    line = __LINE__ + 1;
    QV_FLAW("Fix me");
    FAIL() << "not thrown";
  } catch (const QV::Flaw& f) {
    const std::string m = f.message().c_str();
    const std::string head = std::string("Fix me in ") + __FILE__ + ", line " + std::to_string(line) + ", ";
    ASSERT_EQ(m.compare(0, head.size(), head), 0) << m;
    // asctime form: "Mon Dec 14 13:54:53 2026\n"
    EXPECT_TRUE(std::regex_match(m.substr(head.size()),
                                 std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n")))
        << m;
  }
}

TEST(Flaw, writes_three_log_records_when_made) {
  km_test::Log_capture log;
  QV::Flaw f(QV::Text("Broken"));
  ASSERT_EQ(log.records().size(), 3u);
  EXPECT_EQ(log.records()[0], "\n\n!!! Flaw:\n");
  EXPECT_EQ(log.records()[1], f.message().c_str());
  EXPECT_EQ(log.records()[2], "\n\n");
}

TEST(Flaw, copy_is_independent) {
  km_test::Log_capture log;
  QV::Flaw* first = new QV::Flaw(QV::Text("One"));
  const std::string m = first->message().c_str();
  {
    QV::Flaw copy(*first);
    EXPECT_EQ(copy.message(), first->message());
  }
  EXPECT_EQ(first->message().c_str(), m);
  delete first;
}

TEST(DbC, default_invariant_is_true) {
  struct Plain : QV::DbC {};
  Plain p;
  EXPECT_TRUE(static_cast<QV::DbC&>(p).invariant());
  QV::DbC::Contract_violation v(QV::Text("broken"));
  EXPECT_STREQ(v.message().c_str(), "broken");
}
