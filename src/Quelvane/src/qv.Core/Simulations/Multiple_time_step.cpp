/*
 * Forwards short calls to the run's kick, drift, force, list and virial-zeroing members, and
 * builds nested-level integrators from them. Every start runs the base start, zeroes the virial
 * and evaluates each level's forces; some also build their lists first. Every step wraps inner
 * substeps between half kicks of the outer level and ends by counting the step. The brace and
 * blank records mark each loop's nesting in the trace.
 */
#include "Simulations/Multiple_time_step.h"

#include "Simulations/MD.h"
#include "Simulations/MD_method_lock.h"

namespace QV {

void Multiple_time_step::K(double fraction, int hint) const { run().kick(fraction, hint); }
void Multiple_time_step::D(double fraction) const { run().drift(fraction); }
void Multiple_time_step::F(int hint) const { run().F(hint); }
void Multiple_time_step::F(int hint, double R, double switching) const { run().F(hint, R, switching); }
void Multiple_time_step::L(int hint, double skin) const { run().list(hint, skin); }
void Multiple_time_step::L(int hint, double R, double skin) const { run().list(hint, R, skin); }
void Multiple_time_step::Z() const { run().zero_virial(); }

void Multiple_time_step::record(const char* text) const {
  MD& r = run();
  if (r.describe) r.write_description(text);
}

// ---------------------------------------------------------------------------------------------

void MTS_MD::start() {
  // Z comes before the forces because they add to the virial. The levels are evaluated outermost
  // first, each with its cut-off and switch_distance.
  Run_lock lock(run());
  MD_method::start();
  Z();
  F(3, R_outer, switch_distance);
  F(1, R_long, switch_distance);
  F(0, R_fast, switch_distance);
}

void MTS_MD::step() {
  K(0.5, 3);
  D(lambda / 2);
  record("{");
  // The drifts add up to one step: lambda/2 twice outside the loop plus 2n times inner inside it.
  // With n = 20 and lambda = 0.0048, inner = 0.9952 / 40 = 0.02488.
  const double inner = (1 - lambda) / (2 * n);
  for (int i = 0; i < n; ++i) {
    D(inner);
    F(1, R_long, switch_distance);
    F(0, R_fast, switch_distance);
    K(1.0 / n, 1);
    K(1.0 / n, 0);
    D(inner);
    if (i != n - 1) record("");
  }
  record("}");
  D(lambda / 2);
  // Level 3 is evaluated only here, after the last drift. The closing half kick and the next
  // step's opening one therefore use forces at the step's end positions.
  F(3, R_outer, switch_distance);
  F(1, R_long, switch_distance);
  K(0.5, 3);
  ++step_count;
}

// ---------------------------------------------------------------------------------------------

void MTS_velocity::lists() const {
  L(1, skin);
  L(0, R, skin);
}

void MTS_velocity::start() {
  Run_lock lock(run());
  MD_method::start();
  lists();
  Z();
  F(1);
  F(2, R, switch_distance);
  F(0);
}

void MTS_VV::step() {
  Run_lock lock(run());
  // Velocity-Verlet runs inside a half kick of level 1. Each substep half-kicks levels 2 and 0 by
  // 0.5/n, drifts 1/n and half-kicks again, so with n = 10 the pieces are 0.05 and 0.1 and each
  // level gets a full kick.
  K(0.5, 1);
  record("{");
  for (int i = 0; i < n; ++i) {
    K(0.5 / n, 2);
    K(0.5 / n, 0);
    D(1.0 / n);
    // Only the last substep ends at the step's end positions. So only there are the lists renewed
    // if due, the virial cleared and level 1 evaluated for the closing half kick.
    if (i == n - 1) {
      if (due(list_period)) lists();
      Z();
      F(1);
    }
    F(2, R, switch_distance);
    F(0);
    K(0.5 / n, 2);
    K(0.5 / n, 0);
    if (i != n - 1) record("");
  }
  record("}");
  K(0.5, 1);
  ++step_count;
}

void MTS_VP::step() {
  Run_lock lock(run());
  K(0.5, 1);
  record("{");
  for (int i = 0; i < n; ++i) {
    D(0.5 / n);
    F(2, R, switch_distance);
    F(0);
    K(1.0 / n, 2);
    K(1.0 / n, 0);
    D(0.5 / n);
    if (i != n - 1) record("");
  }
  record("}");
  // The loop evaluated levels 2 and 0 at substep midpoints. After the lists and Z, all three
  // levels are evaluated again at the end positions.
  if (due(list_period)) lists();
  Z();
  F(1);
  F(2, R, switch_distance);
  F(0);
  K(0.5, 1);
  ++step_count;
}

// ---------------------------------------------------------------------------------------------

void rRESPA_4::lists_and_forces() {
  L(4, skin_3);
  L(3, R3, skin_2);
  L(2, R2, skin);
  // The forces add to the virial: what an earlier evaluation left there is not this place's.
  Z();
  F(4);
  F(3, R3, switch_distance);
  F(2, R2, switch_distance);
  F(0);
}

void rRESPA_4::start() {
  Run_lock lock(run());
  MD_method::start();
  lists_and_forces();
}

void rRESPA_4::step() { respa_step(); }

void rRESPA_4::respa_step() {
  Run_lock lock(run());
  // Each level's kicks add up to one. With O = M = I = 2, N = 8: level 0 takes 16 kicks of 0.0625,
  // level 2 eight of 0.125 and level 3 four of 0.25.
  const int N = I * M * O;
  K(0.5, 4);
  record("{");
  for (int j = 0; j < O; ++j) {
    K(0.5 / O, 3);
    record("  {");
    for (int k = 0; k < M; ++k) {
      K(0.5 / (M * O), 2);
      record("    {");
      for (int i = 0; i < I; ++i) {
        K(0.5 / N, 0);
        D(1.0 / N);
        // A level's forces are evaluated only after the last drift of its span, just before its
        // next kick. The outermost branch also renews the lists that are due and clears the virial
        // before level 4.
        if (i == I - 1) {
          if (k == M - 1) {
            if (j == O - 1) {
              if (due(list_period_3)) L(4, skin_3);
              if (due(list_period_2)) L(3, R3, skin_2);
              if (due(list_period)) L(2, R2, skin);
              Z();
              F(4);
            }
            F(3, R3, switch_distance);
          }
          F(2, R2, switch_distance);
        }
        F(0);
        K(0.5 / N, 0);
        if (i != I - 1) record("");
      }
      record("    }");
      K(0.5 / (M * O), 2);
    }
    record("  }");
    K(0.5 / O, 3);
  }
  record("}");
  K(0.5, 4);
  ++step_count;
}

// ---------------------------------------------------------------------------------------------

void Shuffled::lists() const {
  L(4, skin);
  L(3, R3, skin);
  L(2, R2, skin);
}

void Shuffled::start() {
  Run_lock lock(run());
  MD_method::start();
  lists();
  Z();
  F(4);
  F(3, R3, switch_distance);
  F(2, R2, switch_distance);
  F(0);
}

void Shuffled::half(int j, bool second) const {
  const int N = I * M * O;
  const int first = second ? M / 2 : 0;
  const int last = second ? M : M / 2;
  for (int k = first; k < last; ++k) {
    K(0.5 / (M * O), 2);
    record("    {");
    for (int i = 0; i < I; ++i) {
      K(0.5 / N, 0);
      D(1.0 / N);
      if (i == I - 1) {
        if (second) {
          if (j == O - 1) {
            if (due(list_period)) lists();
            Z();
            F(4);
          }
          F(3, R3, switch_distance);
        }
        F(2, R2, switch_distance);
      }
      F(0);
      K(0.5 / N, 0);
      if (i != I - 1) record("");
    }
    record("    }");
    K(0.5 / (M * O), 2);
  }
}

void Shuffled::step() {
  Run_lock lock(run());
  K(0.5, 4);
  record("{");
  for (int j = 0; j < O; ++j) {
    half(j, false);
    // Level 3 is evaluated between the halves, and its two half kicks follow back to back. With M
    // = 4 the first half runs k = 0, 1 and the second k = 2, 3.
    F(3, R3, switch_distance);
    record("  }");
    K(0.5 / O, 3);
    K(0.5 / O, 3);
    record("  {");
    half(j, true);
  }
  record("}");
  K(0.5, 4);
  ++step_count;
}

}  // namespace QV
