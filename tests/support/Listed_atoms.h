#ifndef KM_TESTS_LISTED_ATOMS_H
#define KM_TESTS_LISTED_ATOMS_H

#include "Atom_groups/Atom_group.h"
#include "Event/Command.h"

#include <vector>

namespace km_test {

// A plain list of atoms owned by the test, as the smallest atom group.
class Listed_atoms : public QV::Atom_group {
 public:
  int atom_count() const override { return static_cast<int>(atoms.size()); }
  const QV::Atom& atom(int i) const override { return *atoms[i]; }
  QV::Atom& atom(int i) override { return *atoms[i]; }
  std::vector<QV::Atom*> atoms;
};

// A listener that counts how often it runs.
struct Run_counter : QV::Command {
  explicit Run_counter(int& n) : runs(n) {}
  void execute() override { ++runs; }
  int& runs;
};

}  // namespace km_test

#endif
