#ifndef QV_SIMULATIONS_MD_SUBJECT_H
#define QV_SIMULATIONS_MD_SUBJECT_H

#include "Util/DbC.h"

namespace QV {

class Temperature_unit;

// What molecular dynamics sees of the system it integrates. Forces are asked for by force level
// (a hint): 0 the fast forces, 1 and 4 the long forces of the full list, 2 the pairs of the short
// list, 3 those of the medium list, 5 everything in one evaluation. Kicks and drifts take time
// intervals in AKMA time units.
class MD_subject : public DbC {
 public:
  enum Hint { fast = 0, long_range = 1, short_list = 2, medium_list = 3, long_again = 4, all = 5 };

  ~MD_subject() override = default;

  virtual void start() = 0;
  virtual void finish() = 0;
  virtual void zero_virial() = 0;
  virtual double degrees_of_freedom() = 0;
  // Total, kinetic and potential energy (kcal/mol).
  virtual double H() = 0;
  virtual double K() = 0;
  virtual double U() = 0;
  // Pair lists with the cut-off R + skin (hints 0, 2, 3), and the full lists (hints 1, 4, 5).
  virtual void list(int hint, double R, double skin) = 0;
  virtual void list(int hint, double skin) = 0;
  // Forces of a level; the form with R and a switching width is for the listed levels 2 and 3.
  virtual void F(int hint, double R, double switching) = 0;
  virtual void F(int hint) = 0;
  virtual void clear_moment(int hint) = 0;
  virtual void kick(int substeps, double interval, int hint) = 0;
  virtual void kick(double interval, int hint) = 0;
  virtual void drift(double interval) = 0;
  // Keeps every atom's position and velocity; restore puts both back (a rejected Monte Carlo
  // move goes back to its start state whole).
  virtual void keep_configuration() = 0;
  virtual void restore_configuration() = 0;
  // Refreshes the views when one is visible or when final is set, then tells the listeners.
  virtual void update(bool final) = 0;
  // The busy mark of the force evaluation.
  virtual bool is_locked() = 0;
  virtual void lock(bool on) = 0;
  // Maxwell-Boltzmann velocities at the temperature, without centre-of-mass motion.
  virtual void set_temperature(const Temperature_unit& temperature) = 0;
  // Writes the positions that dynamics keeps elsewhere during a run (the interactions' records)
  // into the atoms themselves, silently, so that code run between two steps reads the current
  // ones. Nothing to do for a subject that moves the atoms themselves.
  virtual void store_positions() {}
  // After a failed run: releases the busy mark and puts back everything the run changed (the
  // positions, the velocities and the periodic cell of the run's start), so that a run that
  // fails leaves the system as it found it.
  virtual void abandon() {
    if (is_locked()) lock(false);
  }
};

}  // namespace QV

#endif
