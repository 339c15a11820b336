#ifndef QV_ATOM_MINIMUM_MASS_H
#define QV_ATOM_MINIMUM_MASS_H

namespace QV {

// The floor of the mass that dynamics uses (amu) and its process-wide switch, on from the start:
// a light atom moves as if it weighed this much, which keeps the fastest motions slow enough for
// long steps (hydrogens are integrated with 10 amu).
extern const double minimum_mass;
extern bool use_minimum_mass;

// Holds the switch at a value for its own lifetime and puts the previous value back when it
// ends, also when a failure leaves the scope. Only code that needs the true masses of light
// atoms for one run of its own (the harmonic-oscillator self-test with its unit masses) turns
// the floor off; with it off an atom of mass 0 ("Dummy", "Lp") would get an infinite kick.
class Minimum_mass_setting {
 public:
  explicit Minimum_mass_setting(bool on) : previous_(use_minimum_mass) { use_minimum_mass = on; }
  ~Minimum_mass_setting() { use_minimum_mass = previous_; }
  Minimum_mass_setting(const Minimum_mass_setting&) = delete;
  Minimum_mass_setting& operator=(const Minimum_mass_setting&) = delete;

 private:
  bool previous_;
};

}  // namespace QV

#endif
