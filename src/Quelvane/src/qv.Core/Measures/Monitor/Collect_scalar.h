#ifndef QV_MEASURES_MONITOR_COLLECT_SCALAR_H
#define QV_MEASURES_MONITOR_COLLECT_SCALAR_H

#include "Measures/Monitor/Collect_quantity.h"

#include <vector>

namespace QV {

// A monitor of one number per sample. For the samples x_1 ... x_n stored since the last reset
// it keeps the running sums S_k and the running sums of squares Q_k, and the averages of the
// completed blocks of 10 and of 100 samples, from which the running average, the root-mean-
// square deviation and the same two figures over blocks follow. Only stored samples count: a
// sample whose value failed (or that the quantity declined) leaves no trace, so n may be below
// the frame's collection count and the statistics stay aligned. Every sample's statistics line
// goes to the presentations.
class Collect_scalar : public Collect_quantity {
 public:
  using Collect_quantity::Collect_quantity;

  void reset() override;
  void collect() override;
  Monitor_presentation* new_table(const Text& file_name) override;
  // No graph exists in the program to draw into: fails with "Fix me".
  Monitor_presentation* new_graph(const Text& graph_name) override;
  // The quantity now.
  virtual double value() = 0;

  // The number of stored samples n.
  int sample_count() const { return static_cast<int>(sums_.size()); }
  // The latest stored sample; fails when there is none.
  double latest() const;
  // S_k and Q_k for the 0-based sample index k - 1.
  double sum(int i) const;
  double sum_of_squares(int i) const;
  // The deviation of samples 0 ... i from their average; a radicand that rounding leaves just
  // below zero gives 0. An index outside the stored samples fails with "No such sample.".
  double rmsd(int i) const;
  // The deviation of the averages of the complete blocks of 10 (100) up to sample i from the
  // average of their samples; needs one complete block, else fails with "No such sample.".
  double rmsd10(int i) const;
  double rmsd100(int i) const;
  // The figures of the latest sample, "%lg", or the empty text while not yet defined: the
  // average of the last complete block (n >= 10, 100) and the block deviations (n >= 20, 200).
  Text average10_text() const;
  Text average100_text() const;
  Text rmsd10_text() const;
  Text rmsd100_text() const;

 protected:
  // The sample now into x; false when this sample is not to be taken. The default takes value.
  virtual bool sample(double& x);
  // Stores one sample and tells the presentations.
  void store(double x);

 private:
  struct Blocks {
    explicit Blocks(int size) : size(size) {}
    void add(double x, int n);
    void clear();
    double rmsd(int i, const std::vector<double>& sums) const;
    Text average_text(int n) const;
    Text rmsd_text(int n, const std::vector<double>& sums) const;
    int size;
    std::vector<double> sums;         // partial sums of the block in progress
    std::vector<double> averages;     // each completed block's average, once per sample
    std::vector<double> square_sums;  // running sum of the squared block averages
  };

  std::vector<double> sums_;
  std::vector<double> sums_of_squares_;
  Blocks block10_{10};
  Blocks block100_{100};
  double latest_ = 0;
};

}  // namespace QV

#endif
