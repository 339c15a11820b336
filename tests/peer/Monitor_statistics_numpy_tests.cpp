#include "core/Measures/Monitor/Scripted_scalar.h"
#include "support/Child_program.h"
#include "support/Installed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const char* const python = "/usr/bin/python3";

// For each input line of numbers, per prefix of k samples: the mean, the population standard
// deviation, then for blocks of 10 and of 100 the average of the last complete block and the
// standard deviation of the complete blocks' averages ("nan" while there is no complete block).
const char* const script = R"(
import sys
import numpy as np
for line in sys.stdin:
    x = np.array([float(w) for w in line.split()])
    for k in range(1, len(x) + 1):
        p = x[:k]
        row = [p.mean(), p.std()]
        for size in (10, 100):
            b = k // size
            if b == 0:
                row += [float('nan'), float('nan')]
            else:
                a = p[:b * size].reshape(b, size).mean(axis=1)
                row += [a[-1], a.std()]
        print(' '.join(repr(float(v)) for v in row))
)";

struct Figures {
  double mean, rmsd, average10, rmsd10, average100, rmsd100;
};

std::vector<std::vector<double>> sequences() {
  std::mt19937 random(7);
  std::normal_distribution<double> normal(5, 2);
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::vector<std::vector<double>> all(7);
  for (int i = 1; i <= 250; ++i) {
    all[0].push_back(i);                           // a ramp
    all[1].push_back(normal(random));              // noise about 5
    all[2].push_back(0.1);                         // a constant that rounds
    all[3].push_back(1e4 + uniform(random));       // a large offset
    all[4].push_back(i % 2 ? 1 : -1);              // alternating signs
    all[5].push_back(std::pow(1.05, i));           // growth
    all[6].push_back(1e-8 * (normal(random) - 5)); // tiny values of both signs
  }
  return all;
}

double number_of(const std::string& text) { return text.empty() ? std::nan("") : std::stod(text); }

TEST(Monitor_statistics_against_NumPy, running_and_block_figures_agree_on_a_table_of_sequences) {
  struct stat info;
  if (stat(python, &info) != 0) KM_SKIP_MISSING(python << " is missing");
  const std::vector<std::vector<double>> all = sequences();
  std::ostringstream input;
  input.precision(17);
  for (const auto& s : all) {
    for (double x : s) input << x << ' ';
    input << '\n';
  }
  const km_test::Child_run run = km_test::run_child(python, {"-c", script}, input.str());
  if (run.status != 0 && run.err.find("No module named 'numpy'") != std::string::npos)
    KM_SKIP_MISSING("NumPy is missing");
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream out(run.out);

  for (std::size_t q = 0; q < all.size(); ++q) {
    const std::vector<double>& s = all[q];
    double scale = 0;
    for (double x : s) scale = std::max(scale, std::fabs(x));
    const double tolerance = 1e-9 * scale;
    // The deviations come from running sums of squares, whose radicand keeps an absolute
    // rounding error of a few n * epsilon * scale^2: compare the squares with that allowance.
    const double square_tolerance = 1e-13 * scale * scale;
    auto same_deviation = [&](double ours, double theirs) {
      return std::fabs(ours * ours - theirs * theirs) <= square_tolerance;
    };
    km_test::Scripted_scalar m(s);
    m.set_period(1);
    m.reset();
    for (std::size_t k = 1; k <= s.size(); ++k) {
      m.execute();
      ASSERT_EQ(m.sample_count(), static_cast<int>(k));
      Figures np{};
      std::string w[6];
      for (std::string& word : w) ASSERT_TRUE(static_cast<bool>(out >> word)) << "NumPy gave too few figures";
      np = {std::stod(w[0]), std::stod(w[1]), std::stod(w[2]), std::stod(w[3]), std::stod(w[4]), std::stod(w[5])};
      const int i = static_cast<int>(k) - 1;
      const std::string where = "sequence " + std::to_string(q) + ", sample " + std::to_string(k);
      EXPECT_NEAR(m.sum(i) / static_cast<double>(k), np.mean, tolerance) << where;
      EXPECT_PRED2(same_deviation, m.rmsd(i), np.rmsd) << where;
      if (k >= 10) {
        // The table shows six significant digits.
        EXPECT_NEAR(number_of(m.average10_text().c_str()), np.average10, 1e-5 * std::fabs(np.average10) + 1e-300)
            << where;
        EXPECT_PRED2(same_deviation, m.rmsd10(i), np.rmsd10) << where;
      }
      if (k >= 100) {
        EXPECT_NEAR(number_of(m.average100_text().c_str()), np.average100, 1e-5 * std::fabs(np.average100) + 1e-300)
            << where;
        EXPECT_PRED2(same_deviation, m.rmsd100(i), np.rmsd100) << where;
      }
      if (k < 10) { EXPECT_TRUE(std::isnan(np.average10)) << where; }
      if (::testing::Test::HasFailure()) return;
    }
  }
  std::string rest;
  EXPECT_FALSE(static_cast<bool>(out >> rest)) << "NumPy gave more figures than samples";
}

}  // namespace
