#include "Measures/Monitor/Collect_scalar_to_file.h"
#include "Model/Model.h"
#include "core/Measures/Monitor/Scripted_scalar.h"
#include "core/Storable/Storable_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using km_test::flaw_description;

const char* const header = "# \tA \t<A>10 \t<A>100 \t<A> \trmsd \trmsd10 \trmsd100";

// The tab-separated fields of a table line.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.push_back("");
  return fields;
}

std::vector<double> one_to(int n) {
  std::vector<double> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

class Scalar_tables : public km_test::Storable_fixture {
 protected:
  // Runs a monitor of the values for steps executions at period 1 and returns its table's lines.
  std::vector<std::string> table_of(km_test::Scripted_scalar& m, int steps) {
    m.set_period(1);
    m.set_table_file(path("Report/t.xls").c_str());
    m.reset();
    for (int i = 0; i < steps; ++i) m.execute();
    return lines_of(read(path("Report/t.xls")));
  }
};

TEST_F(Scalar_tables, the_header_and_the_first_lines_are_exact) {
  km_test::Scripted_scalar m({1, 2, 3});
  const std::vector<std::string> lines = table_of(m, 3);
  EXPECT_EQ(lines, (std::vector<std::string>{header, "1\t1\t\t\t1\t0\t\t", "2\t2\t\t\t1.5\t0.5\t\t",
                                             "3\t3\t\t\t2\t0.816497\t\t"}));
}

TEST_F(Scalar_tables, the_step_count_is_the_monitors_calls) {
  km_test::Scripted_scalar m({7});
  m.set_period(5);
  m.set_table_file(path("Report/t.xls").c_str());
  m.reset();
  for (int i = 0; i < 10; ++i) m.execute();
  EXPECT_EQ(lines_of(read(path("Report/t.xls"))),
            (std::vector<std::string>{header, "5\t7\t\t\t7\t0\t\t", "10\t7\t\t\t7\t0\t\t"}));
}

TEST_F(Scalar_tables, block_figures_appear_once_their_blocks_are_complete) {
  km_test::Scripted_scalar m(one_to(200));
  const std::vector<std::string> lines = table_of(m, 200);
  ASSERT_EQ(lines.size(), 201u);
  // Block deviations from NumPy: np.std of the complete blocks' averages.
  // Sample k is on line k; fields: step, A, <A>10, <A>100, <A>, rmsd, rmsd10, rmsd100.
  struct Case {
    int sample;
    const char* average10;
    const char* average100;
    const char* rmsd10;
    const char* rmsd100;
  };
  const Case cases[] = {
      {9, "", "", "", ""},         {10, "5.5", "", "", ""},        {15, "5.5", "", "", ""},
      {19, "5.5", "", "", ""},     {20, "15.5", "", "5", ""},      {99, "85.5", "", "25.8199", ""},
      {100, "95.5", "50.5", "28.7228", ""},                        {199, "185.5", "50.5", "54.7723", ""},
      {200, "195.5", "150.5", "57.6628", "50"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> f = fields_of(lines.at(static_cast<std::size_t>(c.sample)));
    ASSERT_EQ(f.size(), 8u) << lines.at(static_cast<std::size_t>(c.sample));
    EXPECT_EQ(f[0], std::to_string(c.sample));
    EXPECT_EQ(f[1], std::to_string(c.sample));
    EXPECT_EQ(f[2], c.average10) << "sample " << c.sample;
    EXPECT_EQ(f[3], c.average100) << "sample " << c.sample;
    EXPECT_EQ(f[6], c.rmsd10) << "sample " << c.sample;
    EXPECT_EQ(f[7], c.rmsd100) << "sample " << c.sample;
  }
  // sqrt((5.5^2 + 15.5^2) / 2 - 10.5^2) = 5.
  EXPECT_NEAR(m.rmsd10(19), 5, 1e-12);
  EXPECT_NEAR(m.rmsd100(199), 50, 1e-9);
}

TEST_F(Scalar_tables, constant_samples_have_no_deviation_whatever_the_rounding) {
  // The running radicand of these constants rounds below zero (0.1 at the 3rd sample, 1.1 at
  // the 21st, 123.456 at the 23rd): the deviation is 0 there, never a not-a-number; elsewhere
  // rounding leaves at most a trace.
  auto nil = [](double d, double x) { return !std::isnan(d) && d >= 0 && d < 1e-6 * x; };
  for (double x : {0.1, 0.3, 1.1, 123.456}) {
    km_test::Scripted_scalar m({x});
    const std::vector<std::string> lines = table_of(m, 200);
    for (int i = 0; i < 200; ++i) {
      ASSERT_TRUE(nil(m.rmsd(i), x)) << x << " at sample " << i + 1 << ": " << m.rmsd(i);
      if (i >= 9) { ASSERT_TRUE(nil(m.rmsd10(i), x)) << x << " at sample " << i + 1 << ": " << m.rmsd10(i); }
      if (i >= 99) { ASSERT_TRUE(nil(m.rmsd100(i), x)) << x << " at sample " << i + 1 << ": " << m.rmsd100(i); }
    }
    for (std::size_t k = 1; k < lines.size(); ++k) {
      const std::vector<std::string> f = fields_of(lines[k]);
      for (std::size_t j : {5u, 6u, 7u})
        if (!f.at(j).empty()) { EXPECT_TRUE(nil(std::stod(f[j]), x)) << x << ": " << lines[k]; }
    }
    if (x == 0.1) { EXPECT_EQ(fields_of(lines.at(3)).at(5), "0") << "the third sample's radicand is below zero"; }
  }
}

TEST_F(Scalar_tables, only_stored_samples_count) {
  // The third sample fails: eleven samples taken, ten stored, and the statistics are those of
  // the ten stored values 1 2 4 5 ... 11.
  const double fail = std::numeric_limits<double>::quiet_NaN();
  km_test::Scripted_scalar m({1, 2, fail, 4, 5, 6, 7, 8, 9, 10, 11});
  const std::vector<std::string> lines = table_of(m, 11);
  EXPECT_EQ(m.collections(), 11);
  ASSERT_EQ(m.sample_count(), 10);
  ASSERT_EQ(lines.size(), 11u) << "ten lines";
  const std::vector<std::string> last = fields_of(lines.back());
  // Mean of 1 2 4 ... 11: 63 / 10.
  EXPECT_EQ(last, (std::vector<std::string>{"11", "11", "6.3", "", "6.3", "3.16386", "", ""}));
  EXPECT_EQ(flaw_description([&] { m.rmsd(10); }), "No such sample.");

  // Twenty samples taken, the first failed: nineteen stored, so one complete block of ten and
  // no block deviation yet.
  std::vector<double> script = one_to(19);
  script.insert(script.begin(), fail);
  km_test::Scripted_scalar late(script);
  const std::vector<std::string> late_lines = table_of(late, 20);
  ASSERT_EQ(late_lines.size(), 20u);
  EXPECT_EQ(fields_of(late_lines.back()), (std::vector<std::string>{"20", "19", "5.5", "", "10", "5.47723", "", ""}));
  EXPECT_EQ(user->reports.size(), 2u) << "each run reports its failed sample";
  EXPECT_EQ(flaw_description([&] { m.rmsd10(8); }), "No such sample.") << "no complete block yet";
  EXPECT_EQ(flaw_description([&] { m.rmsd(-1); }), "No such sample.");
}

TEST_F(Scalar_tables, the_sample_column_shows_the_sample_itself) {
  // Read back as a difference of running sums, 1 after 1e17 would be 0.
  km_test::Scripted_scalar m({1e17, 1});
  const std::vector<std::string> lines = table_of(m, 2);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(fields_of(lines[2]).at(1), "1");
}

TEST_F(Scalar_tables, a_scalar_monitor_has_no_graph) {
  km_test::Scripted_scalar m({1});
  EXPECT_EQ(flaw_description([&] { m.new_graph("g"); }), "Fix me");
  EXPECT_EQ(flaw_description([&] { m.latest(); }), "No such sample.");
}

TEST_F(Scalar_tables, a_table_that_can_not_be_written_is_a_reported_failure) {
  km_test::Scripted_scalar m({1});
  m.set_period(1);
  m.set_table_file(path("Missing/t.xls").c_str());
  EXPECT_EQ(flaw_description([&] { m.reset(); }).rfind("Can not open file ", 0), 0u)
      << "a run does not start with a table it can not write";
  m.execute();
  EXPECT_EQ(m.sample_count(), 1) << "the sample is kept";
  ASSERT_EQ(user->reports.size(), 1u);
}

}  // namespace
