/*
 * Builds one large comb-shaped molecule and times three ways of going through it: a width-first
 * and a depth-first iterator over the whole molecule from the first backbone atom, and a Branch
 * beyond the middle backbone bond. Protein_like owns the atoms, bonds and molecule, and protein()
 * builds it once. A whole walk leaves the visited flag set on atoms, so clear_marks resets them
 * before the next walk.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Branch.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecular_depth_iterator.h"
#include "Atom_groups/Molecular_width_iterator.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A protein-sized piece: a backbone chain with two side atoms on every backbone atom, about
// 20 000 residues' worth of atoms, all in one molecule.
class Protein_like {
 public:
  // Each backbone carbon is bonded to the previous one and carries its own H and O, so backbone n
  // gives 3n atoms.
  explicit Protein_like(int backbone) {
    if (QV::Prototype_repository::instance().find(typeid(QV::Atom*)).is_empty()) QV::register_default_prototypes();
    QV::Atom& prototype = QV::prototype<QV::Atom>();
    const QV::Bond& bond = QV::prototype<QV::Bond>();
    molecule_.reset(QV::prototype<QV::Molecule>().clone());
    QV::Atom* previous = nullptr;
    for (int i = 0; i < backbone; ++i) {
      QV::Atom* c = add(prototype.clone(QV::Element("C")));
      if (previous) bonds_.emplace_back(bond.create(*previous, *c, QV::Order::Single));
      for (const char* side : {"H", "O"}) bonds_.emplace_back(bond.create(*c, *add(prototype.clone(QV::Element(side))), QV::Order::Single));
      previous = c;
      backbone_.push_back(c);
    }
  }
  // The molecule goes first because it refers to atoms, and the bonds go next because they join
  // the atoms.
  ~Protein_like() {
    molecule_.reset();
    bonds_.clear();
    atoms_.clear();
  }
  void clear_marks() {
    for (auto& a : atoms_) a->kit().clear_flags(QV::Atom_kit::visited);
  }
  QV::Atom& backbone(int i) { return *backbone_[i]; }
  int size() const { return static_cast<int>(atoms_.size()); }

 private:
  QV::Atom* add(QV::Atom* a) {
    atoms_.emplace_back(a);
    molecule_->add_atom(*a);
    return a;
  }
  std::vector<std::unique_ptr<QV::Atom>> atoms_;
  std::vector<std::unique_ptr<QV::Bond>> bonds_;
  std::vector<QV::Atom*> backbone_;
  std::unique_ptr<QV::Molecule> molecule_;
};

Protein_like& protein() {
  // 60000 backbone atoms, 180000 atoms in all.
  static Protein_like the_protein(60000);
  return the_protein;
}

// Each walk is followed by clearing the marks, as the code that starts a walk does.
template <class Walk>
void walk_whole_molecule(benchmark::State& state) {
  Protein_like& p = protein();
  for (auto _ : state) {
    int visited = 0;
    for (Walk walk(p.backbone(0)); walk.is_valid(); walk.next()) ++visited;
    benchmark::DoNotOptimize(visited);
    p.clear_marks();
  }
  state.SetItemsProcessed(state.iterations() * p.size());
}

void width_walk(benchmark::State& state) { walk_whole_molecule<QV::Molecular_width_iterator>(state); }
void depth_walk(benchmark::State& state) { walk_whole_molecule<QV::Molecular_depth_iterator>(state); }

// The branch beyond the middle backbone bond: half the molecule, marks cleared by the branch.
void middle_branch(benchmark::State& state) {
  Protein_like& p = protein();
  // The branch from backbone 30000 away from 29999 holds backbone 30000 to 59999 and their side
  // atoms: 90000 atoms, half the molecule.
  const int middle = 30000;
  for (auto _ : state) {
    QV::Branch branch(p.backbone(middle), p.backbone(middle - 1));
    benchmark::DoNotOptimize(branch.atom_count());
  }
  state.SetItemsProcessed(state.iterations() * p.size() / 2);
}

}  // namespace

BENCHMARK(width_walk)->Unit(benchmark::kMillisecond);
BENCHMARK(depth_walk)->Unit(benchmark::kMillisecond);
BENCHMARK(middle_branch)->Unit(benchmark::kMillisecond);
