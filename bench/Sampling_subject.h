#ifndef KM_BENCH_SAMPLING_SUBJECT_H
#define KM_BENCH_SAMPLING_SUBJECT_H

#include "Simulations/MD_subject.h"

#include <utility>
#include <vector>

namespace km_bench {

// A subject that hands every operation to the real one and keeps each total energy a run asks
// for (the run's own watch takes one every few steps) with the simulated time (AKMA units) when
// it was asked: the energy conservation of a timed run without energies of its own.
class Sampling_subject : public QV::MD_subject {
 public:
  explicit Sampling_subject(QV::MD_subject& real) : real_(real) {}

  // (time, total energy in kcal/mol)
  const std::vector<std::pair<double, double>>& samples() const { return samples_; }

  void start() override { real_.start(); }
  void finish() override { real_.finish(); }
  void zero_virial() override { real_.zero_virial(); }
  double degrees_of_freedom() override { return real_.degrees_of_freedom(); }
  double H() override {
    const double h = real_.H();
    samples_.emplace_back(time_, h);
    return h;
  }
  double K() override { return real_.K(); }
  double U() override { return real_.U(); }
  void list(int hint, double R, double skin) override { real_.list(hint, R, skin); }
  void list(int hint, double skin) override { real_.list(hint, skin); }
  void F(int hint, double R, double switching) override { real_.F(hint, R, switching); }
  void F(int hint) override { real_.F(hint); }
  void clear_moment(int hint) override { real_.clear_moment(hint); }
  void kick(int substeps, double interval, int hint) override { real_.kick(substeps, interval, hint); }
  void kick(double interval, int hint) override { real_.kick(interval, hint); }
  void drift(double interval) override {
    time_ += interval;
    real_.drift(interval);
  }
  void keep_configuration() override { real_.keep_configuration(); }
  void restore_configuration() override { real_.restore_configuration(); }
  void update(bool final) override { real_.update(final); }
  bool is_locked() override { return real_.is_locked(); }
  void lock(bool on) override { real_.lock(on); }
  void set_temperature(const QV::Temperature_unit& temperature) override { real_.set_temperature(temperature); }
  void store_positions() override { real_.store_positions(); }
  void abandon() override { real_.abandon(); }

 private:
  QV::MD_subject& real_;
  std::vector<std::pair<double, double>> samples_;
  double time_ = 0;
};

}  // namespace km_bench

#endif
