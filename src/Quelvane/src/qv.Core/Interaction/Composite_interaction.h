#ifndef QV_INTERACTION_COMPOSITE_INTERACTION_H
#define QV_INTERACTION_COMPOSITE_INTERACTION_H

#include "Collections/Array_of.h"
#include "Interaction/Interaction.h"

#include <vector>

namespace QV {

class Atom;

// The one interaction of a model: its force-field interaction (the member) and the terms added
// later (restraints, springs ...), all owned. Every request goes to all of them, the member
// first, and energies and virials are summed. The composite stores no energy of its own.
class Composite_interaction : public Interaction {
 public:
  Composite_interaction();
  // Deletes the member, then the terms in list order.
  ~Composite_interaction() override;
  Composite_interaction(const Composite_interaction&) = delete;
  Composite_interaction& operator=(const Composite_interaction&) = delete;

  // Appends a term, owned from now on; no term fails with the Own check.
  void add(Interaction* term);
  // Takes over the other's added terms, appended in their order; its member stays with it.
  void take_terms(Composite_interaction& other);
  // Deletes every added term; the member stays.
  void remove_all();
  // Deletes the added terms that act on one of the atoms (sorted by address): a restraint or a
  // spring must not outlive an atom it holds.
  void remove_terms_on(const std::vector<const Atom*>& sorted_atoms);
  int term_count() const { return terms_.size(); }
  // An added term, in list order (0 ≤ i < term_count()).
  Interaction& term(int i) const { return *terms_.pointer(i); }

  // The force-field interaction; null until one is set.
  Interaction* member() const { return member_; }
  // Takes the new member over and deletes the previous one.
  void set_member(Interaction* member);

  // Takes the busy mark of the member (not of the composite) around start, the energies and
  // finish.
  double energy() override;
  void start() override;
  void finish() override;
  void clear() override;
  double virial_components(double& xx, double& yy, double& zz) const override;
  double virial() const override;
  // The member zeroes the atoms' force accumulators (its records while it keeps them), which
  // the added terms add to as well: it does so even while it takes no part, or the terms' forces
  // would pile up from one evaluation of a run to the next.
  void prepare() override;
  // Under the member's busy mark; no start or finish.
  void forces() override;

  void add_switching_force(double radius, double switching_width, const Switching_list& list) override;
  void add_long_force(const Pair_list& list) override;
  void add_short_force() override;
  void make_switching_list(Switching_list& target, double radius, const Switching_list& source) override;
  void make_long_list(Switching_list& target, double radius, const Pair_list& source) override;
  void make_list(Pair_list& list, double skin) override;
  void make_own_list(double skin) override;
  // To the member and every term, whatever the use flags say.
  void set_run_list(Pair_list* list) override;

  Text name() const override;
  // The added terms' reports first, then the member's.
  void report(Text& out, int option) const override;
  // Marked when every term and the member are; the use flags are not consulted here.
  bool locked() const override;
  // To every term, then the member, whatever the use flags say; timed as the lock phase.
  void set_locked(bool on) override;

  // While false, the member (or the added terms) take no part in the forwarded evaluations.
  bool use_member;
  bool use_terms;

 private:
  // Calls op on the member, then on each term, as far as the use flags allow.
  template <class Self, class Op>
  static void for_each_used(Self& self, Op op);

  Array_of_own<Interaction> terms_;
  Interaction* member_;
};

}  // namespace QV

#endif
