#include "Atom_groups/Molecular_detector.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Molecular_width_iterator.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Residue.h"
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

void Molecular_detector::detect(Model& model) {
  Molecule* const none = &Molecule_impl::prototype();
  clear_marks(model);
  bool changed = false;
  for (int i = 0, n = model.atom_count(); i < n; ++i) {
    Atom& s = model.atom(i);
    if (!s.kit().flags_clear(Atom_kit::visited)) continue;
    Molecule* m = s.kit().molecule();
    if (m == nullptr || m == none) {
      std::unique_ptr<Molecule> made(prototype<Molecule>().clone());
      made->add_atom(s);
      m = made.get();
      model.add_molecule(made.release());
      changed = true;
    }
    int k = 0;
    for (Molecular_width_iterator walk(s); walk.is_valid(); walk.next()) {
      Atom& a = walk.current();
      ++k;
      a.kit().set_flags(Atom_kit::visited);
      Molecule* had = a.kit().molecule();
      if (had != m) {
        if (had != nullptr && had != none) had->remove_atom(a);
        m->add_atom(a);
        changed = true;
      }
    }
    const int count = m->atom_count();
    if (count > k) {
      // The atoms the walk did not reach are no longer joined to s; they come later in model
      // order and get a molecule of their own when the loop reaches them.
      std::vector<Atom*> cut;
      for (int j = 0; j < count; ++j)
        if (m->atom(j).kit().flags_clear(Atom_kit::visited)) cut.push_back(&m->atom(j));
      for (Atom* a : cut) m->remove_atom(*a);
      changed = true;
    } else if (count < k) {
      QV_FLAW("Number of atom in molecule are less then were added.");
    }
  }
  for (int i = 0; i < model.molecule_count();) {
    Molecule& m = model.molecule(i);
    if (m.atom_count() > 0) {
      m.rebuild_residues();
      ++i;
    } else {
      delete model.release_molecule(m);
      changed = true;
    }
  }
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
