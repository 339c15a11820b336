#ifndef QV_SIMULATIONS_MULTIPLE_TIME_STEP_H
#define QV_SIMULATIONS_MULTIPLE_TIME_STEP_H

#include "Simulations/MD_method.h"

namespace QV {

// The integrators that split the forces into levels kicked with different time steps: the cheap,
// fast-varying forces in many inner substeps, the expensive, slowly varying ones in few outer ones.
class Multiple_time_step : public MD_method {
 public:
  // The width over which the forces of one level are switched over to the next.
  double switch_distance = 3.5;

 protected:
  // Shorthands of the run's subject face.
  void K(double fraction, int hint) const;
  void D(double fraction) const;
  void F(int hint) const;
  void F(int hint, double R, double switching) const;
  void L(int hint, double skin) const;
  void L(int hint, double R, double skin) const;
  void Z() const;
  // One trace record, written only while the run describes.
  void record(const char* text) const;
};

// Outer level 3, inner levels 1 and 0 kicked n times per step; the drift is split so that a
// fraction lambda of it brackets the inner loop.
class MTS_MD : public Multiple_time_step {
 public:
  MD_method* clone() const override { return new MTS_MD; }
  Text id() const override { return "MTS_MD"; }
  Text caption() const override { return "Multiple time step"; }
  Text short_name() const override { return "MTS"; }
  void start() override;
  void step() override;

  int n = 20;
  double R_outer = 1000000.0;
  double R_long = 8.0;
  double R_fast = 1000.0;
  double lambda = 0.0048;
};

// Outer level 1 with inner levels 2 and 0; the two members differ in the inner integrator.
class MTS_velocity : public Multiple_time_step {
 public:
  void start() override;

  int n = 10;
  double R = 6.0;

 protected:
  void lists() const;
};

class MTS_VV : public MTS_velocity {
 public:
  MD_method* clone() const override { return new MTS_VV; }
  Text id() const override { return "MTS_VV"; }
  Text caption() const override { return "Multiple time step V.V."; }
  Text short_name() const override { return "MTS VV"; }
  void step() override;
};

class MTS_VP : public MTS_velocity {
 public:
  MD_method* clone() const override { return new MTS_VP; }
  Text id() const override { return "MTS_VP"; }
  Text caption() const override { return "Multiple time step V.P."; }
  Text short_name() const override { return "MTS VP"; }
  void step() override;
};

// Four levels: 4 outermost, 3 and 2 by cut-off, 0 innermost, nested O, M and I times.
class rRESPA_4 : public Multiple_time_step {
 public:
  MD_method* clone() const override { return new rRESPA_4; }
  Text id() const override { return "rRESPA_4"; }
  Text caption() const override { return "rRESPA 4-level"; }
  Text short_name() const override { return "rRESPA 4"; }
  void start() override;
  void step() override;

  int O = 2, M = 2, I = 2;
  double R3 = 8.0, R2 = 4.5;
  // Lists 2 (level 3) and 3 (level 4); list 1 (level 2) takes the base's list_period and skin.
  int list_period_2 = 8, list_period_3 = 16;
  double skin_2 = 0.7, skin_3 = 1.0;

 protected:
  // One step of the nested loops, under the run's busy mark.
  void respa_step();
  // The lists and the forces of every level for the present configuration.
  void lists_and_forces();
};

// rRESPA with the middle level cut in two halves around the level-3 kick, and all lists renewed
// together.
class Shuffled : public Multiple_time_step {
 public:
  Shuffled() { list_period = 5; }
  MD_method* clone() const override { return new Shuffled; }
  Text id() const override { return "Shuffled"; }
  Text caption() const override { return "Shuffled"; }
  Text short_name() const override { return "Shuffled"; }
  void start() override;
  void step() override;

  int O = 2, M = 4, I = 2;
  double R3 = 8.0, R2 = 4.5;

 private:
  void lists() const;
  void half(int j, bool second) const;
};

}  // namespace QV

#endif
