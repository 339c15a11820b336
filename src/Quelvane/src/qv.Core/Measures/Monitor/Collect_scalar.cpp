/*
 * Keeps running statistics of one scalar per sample. collect asks sample for a value, and store
 * appends the running sums and sums of squares, feeds both block accumulators and tells the
 * presentations. rmsd works from the sample's own sums. The block variants take their mean from
 * the overall running sums and their variance from the running sum of squared block averages.
 * reset empties every vector, so sample_count returns to zero.
 */
#include "Measures/Monitor/Collect_scalar.h"

#include "Measures/Monitor/Collect_scalar_to_file.h"
#include "Util/Flaw.h"

#include <cmath>

namespace QV {

namespace {

double last_or_zero(const std::vector<double>& v) { return v.empty() ? 0.0 : v.back(); }

// The square root of a variance; rounding can leave the radicand of constant samples a little
// below zero, which is no deviation at all (a not-a-number stays one).
double deviation(double radicand) { return radicand < 0 ? 0.0 : std::sqrt(radicand); }

void check_sample(int i, int n) {
  if (i < 0 || i >= n) QV_FLAW("No such sample.");
}

}  // namespace

// n is the 1-based count of samples stored so far, including x; a block closes whenever n is a
// multiple of size.
void Collect_scalar::Blocks::add(double x, int n) {
  sums.push_back(last_or_zero(sums) + x);
  if (n % size != 0) return;
  const double a = sums.back() / size;
  square_sums.push_back(last_or_zero(square_sums) + a * a);
  // Each closed block's average is repeated size times, one entry per sample of a closed block, so
  // the latest block's average sits at index size * (n / size) - size.
  averages.insert(averages.end(), static_cast<std::size_t>(size), a);
  sums.clear();
}

void Collect_scalar::Blocks::clear() {
  sums.clear();
  averages.clear();
  square_sums.clear();
}

double Collect_scalar::Blocks::rmsd(int i, const std::vector<double>& all_sums) const {
  check_sample(i, static_cast<int>(all_sums.size()));
  // Example with size 10: i = 24 gives b = 2 closed blocks and m = 20 samples; the mean is S_20 /
  // 20, and the variance is the mean squared block average minus that mean squared.
  const int b = (i + 1) / size;
  if (b < 1) QV_FLAW("No such sample.");
  const int m = b * size;
  const double mean = all_sums[static_cast<std::size_t>(m - 1)] / m;
  return deviation(square_sums[static_cast<std::size_t>(b - 1)] / b - mean * mean);
}

Text Collect_scalar::Blocks::average_text(int n) const {
  if (n < size) return Text();
  return Text(averages[static_cast<std::size_t>(size * (n / size) - size)]);
}

Text Collect_scalar::Blocks::rmsd_text(int n, const std::vector<double>& all_sums) const {
  // Two closed blocks are needed before a deviation of block averages is shown; the figure is then
  // reported for the latest sample.
  if (n < 2 * size) return Text();
  return Text(rmsd(n - 1, all_sums));
}

void Collect_scalar::reset() {
  Collect_quantity::reset();
  sums_.clear();
  sums_of_squares_.clear();
  block10_.clear();
  block100_.clear();
  latest_ = 0;
}

void Collect_scalar::collect() {
  double x = 0;
  if (sample(x)) store(x);
}

bool Collect_scalar::sample(double& x) {
  x = value();
  return true;
}

void Collect_scalar::store(double x) {
  sums_.push_back(last_or_zero(sums_) + x);
  sums_of_squares_.push_back(last_or_zero(sums_of_squares_) + x * x);
  latest_ = x;
  // sample_count already counts x here, so the blocks receive the new 1-based count.
  const int n = sample_count();
  block10_.add(x, n);
  block100_.add(x, n);
  tell_presentations();
}

Monitor_presentation* Collect_scalar::new_table(const Text& file_name) {
  return new Collect_scalar_to_file(*this, file_name);
}

Monitor_presentation* Collect_scalar::new_graph(const Text&) { QV_FLAW("Fix me"); }

double Collect_scalar::latest() const {
  // sums_ grows with every store, so an empty sums_ means no sample since the last reset.
  if (sums_.empty()) QV_FLAW("No such sample.");
  return latest_;
}

double Collect_scalar::sum(int i) const {
  check_sample(i, sample_count());
  return sums_[static_cast<std::size_t>(i)];
}

double Collect_scalar::sum_of_squares(int i) const {
  check_sample(i, sample_count());
  return sums_of_squares_[static_cast<std::size_t>(i)];
}

double Collect_scalar::rmsd(int i) const {
  check_sample(i, sample_count());
  const double k = i + 1;
  // Example: samples 1 and 3 give S = 4 and Q = 10, so a mean of 2 and sqrt(10 / 2 - 4) = 1.
  const double mean = sums_[static_cast<std::size_t>(i)] / k;
  return deviation(sums_of_squares_[static_cast<std::size_t>(i)] / k - mean * mean);
}

double Collect_scalar::rmsd10(int i) const { return block10_.rmsd(i, sums_); }

double Collect_scalar::rmsd100(int i) const { return block100_.rmsd(i, sums_); }

Text Collect_scalar::average10_text() const { return block10_.average_text(sample_count()); }

Text Collect_scalar::average100_text() const { return block100_.average_text(sample_count()); }

Text Collect_scalar::rmsd10_text() const { return block10_.rmsd_text(sample_count(), sums_); }

Text Collect_scalar::rmsd100_text() const { return block100_.rmsd_text(sample_count(), sums_); }

}  // namespace QV
