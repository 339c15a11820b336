#include "Atom_groups/Molecular_detector.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Residue_impl.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

#include <memory>
#include <vector>

namespace QV {

namespace {

void clear_marks(Model& model) {
  for (int i = 0, n = model.atom_count(); i < n; ++i) model.atom(i).kit().clear_flags(Atom_kit::visited);
}

}  // namespace

// Linear in the atoms and molecules whatever the model holds: an atom that changes molecule is
// relinked at once and left in its old molecule's list until that list is compacted in one pass
// (before its own walk is counted, and at the end), and the emptied molecules go in one pass.
// The walks are breadth-first from each unmarked atom in model order and share one queue, so a
// model of many small molecules costs no allocation per molecule beyond the new molecules.
// A molecule made by this walk holds just the atoms the walk gave it (an atom is walked once), so
// it has no departed atoms to drop, and no residues unless one of its atoms has one: such
// molecules skip both passes over their atoms, which on a file read without molecules (a box of
// waters) are most of the molecules.
void Molecular_detector::detect(Model& model) {
  model.kit().refuse_change_while_running("its molecules");
  Molecule* const none = &Molecule_impl::prototype();
  const Residue* const no_residue = &Residue_impl::prototype();
  const Molecule* new_molecule_prototype = nullptr;
  const int old_molecules = model.molecule_count();
  std::vector<unsigned char> new_with_residues;  // by molecule index past old_molecules
  clear_marks(model);
  bool changed = false;
  std::vector<Atom*> queue;
  for (int i = 0, n = model.atom_count(); i < n; ++i) {
    Atom& s = model.atom(i);
    if (!s.kit().flags_clear(Atom_kit::visited)) continue;
    Molecule* m = s.kit().molecule();
    const bool made_here = m == nullptr || m == none;
    bool has_residues = false;
    if (made_here) {
      if (!new_molecule_prototype) new_molecule_prototype = &prototype<Molecule>();
      std::unique_ptr<Molecule> made(new_molecule_prototype->clone());
      made->add_atom(s);
      m = made.get();
      model.add_molecule(made.release());
      changed = true;
    }
    queue.clear();
    s.kit().set_flags(Atom_kit::visited);
    queue.push_back(&s);
    for (std::size_t front = 0; front < queue.size(); ++front) {
      Atom& a = *queue[front];
      Atom_kit& a_kit = a.kit();
      if (a_kit.molecule() != m) {
        m->add_atom(a);
        changed = true;
      }
      if (made_here && a_kit.residue() != nullptr && a_kit.residue() != no_residue) has_residues = true;
      for (int b = 0, bound = a.bound_count(); b < bound; ++b) {
        Atom& next = a.bound(b);
        Atom_kit& kit = next.kit();
        if (kit.flags_clear(Atom_kit::visited)) {
          kit.set_flags(Atom_kit::visited);
          queue.push_back(&next);
        }
      }
    }
    if (made_here) {
      new_with_residues.push_back(has_residues);
      continue;
    }
    const int k = static_cast<int>(queue.size());
    m->drop_departed_atoms();
    const int count = m->atom_count();
    if (count > k) {
      // The atoms the walk did not reach are no longer joined to s; they come later in model
      // order and get a molecule of their own when the loop reaches them.
      for (int j = 0; j < count; ++j) {
        Atom_kit& kit = m->atom(j).kit();
        if (kit.flags_clear(Atom_kit::visited)) kit.set_molecule(none);
      }
      m->drop_departed_atoms();
      changed = true;
    } else if (count < k) {
      QV_FLAW("Number of atom in molecule are less then were added.");
    }
  }
  for (int i = 0, n = model.molecule_count(); i < n; ++i) {
    Molecule& m = model.molecule(i);
    if (i >= old_molecules) {
      if (new_with_residues[static_cast<std::size_t>(i - old_molecules)]) m.rebuild_residues();
      continue;
    }
    m.drop_departed_atoms();
    if (m.atom_count() > 0) m.rebuild_residues();
  }
  if (model.delete_empty_molecules() > 0) changed = true;
  clear_marks(model);
  if (changed) model.kit().notify(Model_event::changed);
}

Atom_numerator::Atom_numerator(Model& model) {
  for (int i = 0, n = model.atom_count(); i < n; ++i) model.atom(i).kit().set_number(i);
}

Molecular_numerator::Molecular_numerator(Molecular_group& molecules) {
  for (int i = 0, n = molecules.molecule_count(); i < n; ++i) molecules.molecule(i).set_ID(Text(i));
}

Residue_numerator::Residue_numerator(Residue_group& residues) {
  for (int i = 0, n = residues.residue_count(); i < n; ++i) residues.residue(i).set_ID(Text(i + 1));
}

}  // namespace QV
