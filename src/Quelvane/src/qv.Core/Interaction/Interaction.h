#ifndef QV_INTERACTION_INTERACTION_H
#define QV_INTERACTION_INTERACTION_H

namespace QV {

class Text;
class Pair_list;
class Switching_list;

// One contribution to a model's potential energy and to the forces on its atoms. Everything
// outside the force-field code reaches energies, forces and the virial through this face.
// Units are the model's: Å, kcal/mol, kcal/(mol·Å). The virial is the sum of r·F over the pairs
// a term reports, r pointing from the second atom to the first and F the force the second
// exerts on the first (positive for repulsion).
//
// energy and compute are separate requests: energy computes and stores the energy, compute adds
// the forces and the virial and computes no energy.
class Interaction {
 public:
  virtual ~Interaction() = default;

  // The total energy of the term.
  virtual double energy() = 0;
  // A full force evaluation under the busy mark: clear, prepare, start, forces, finish. The mark
  // is released when this ends, also by a failure, which is passed on as it is.
  virtual void compute();
  // Run before and after an evaluation.
  virtual void start() {}
  virtual void finish() {}
  // Resets the accumulators before an evaluation.
  virtual void clear() = 0;
  // The virial, with its diagonal components written to xx, yy and zz.
  virtual double virial_components(double& xx, double& yy, double& zz) const = 0;
  virtual double virial() const = 0;
  // Zeroes the force accumulators that forces adds to.
  virtual void prepare() = 0;
  // Adds each atom's forces and the term's pairs to the virial; the energy is not recomputed.
  virtual void forces() = 0;

  // The multiple-time-step operations; the lists are those of the pair-list interaction, and
  // every other term accepts and ignores them. radius, switching_width and skin in Å.
  virtual void add_switching_force(double /*radius*/, double /*switching_width*/, const Switching_list& /*list*/) {}
  virtual void add_long_force(const Pair_list& /*list*/) {}
  virtual void add_short_force() { forces(); }
  virtual void make_switching_list(Switching_list& /*target*/, double /*radius*/, const Switching_list& /*source*/) {}
  virtual void make_long_list(Switching_list& /*target*/, double /*radius*/, const Pair_list& /*source*/) {}
  virtual void make_list(Pair_list& /*list*/, double /*skin*/) {}
  virtual void make_own_list(double /*skin*/) {}
  // The full list a run makes with make_list and keeps (not owned), for the term's energy to walk
  // under the busy mark; null when the run is over, which gives back what the term kept for it.
  virtual void set_run_list(Pair_list* /*list*/) {}

  // The display name of the class.
  virtual Text name() const = 0;
  // Appends a readable report to out; option is passed on by the composite and read by nobody.
  virtual void report(Text& out, int option) const = 0;
  // The busy mark, which keeps the term's working state between evaluations while set.
  virtual bool locked() const = 0;
  virtual void set_locked(bool on) = 0;
};

}  // namespace QV

#endif
