/*
 * Builds peptide chains for tests from the amino-acid files in the source tree, and looks for
 * atoms that sit too close together. A conformation file's torsions are first loaded into a
 * Torsion_setter. build_chain then starts a chain with the first letter, adds each further residue
 * and applies the conformation after each addition. close_contacts lists pairs of atoms more than
 * three bonds apart that lie nearer than a fixed limit.
 */
#include "support/Residue_chain.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Molecular_group.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "Factory/Prototype_repository.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Sequence_editor.h"
#include "Model/Torsion_setter.h"
#include "Storable/Aminoacid_name.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Quelvane_file.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace km_test {

std::string amino_acid_folder() { return std::string(KM_SOURCE_DIR) + "/data/Repository/- Amino Acids/"; }

std::string amino_acid_file(char letter) {
  return amino_acid_folder() + QV::Aminoacid_name::full(std::string(1, letter).c_str()).c_str() + ".qvl";
}

void read_conformation(const std::string& name, QV::Torsion_setter& setter) {
  // The file is read into a scratch model that is dropped on return; only its torsion list is
  // kept, in setter.
  std::unique_ptr<QV::Model> scratch(QV::prototype<QV::Model>().clone());
  QV::Quelvane_file file(*scratch);
  file.set_builder(new QV::Default_builder);
  file.read((amino_acid_folder() + name).c_str());
  for (const QV::Quelvane_file::Torsion& t : file.torsions()) setter.add_torsion_type(t.type, t.angle, t.residue);
}

QV::Molecule& first_chain(QV::Model& model) {
  return static_cast<QV::Molecule&>(
      const_cast<QV::Molecular_group&>(model.kit().sequence_editor().chains()).molecule(0));
}

void build_chain(std::unique_ptr<QV::Model>& made, const std::string& letters, QV::Torsion_setter& conformation) {
  // made gets a fresh model on every call, so any chain it held before is discarded.
  made.reset(QV::prototype<QV::Model>().clone());
  QV::Model& model = *made;
  QV::Sequence_editor& editor = model.kit().sequence_editor();
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const QV::Text file(amino_acid_file(letters[i]).c_str());
    int n = 0;
    if (i == 0) {
      editor.start_chain(file);
      n = first_chain(model).residue_count() - 1;
    } else {
      const int c = first_chain(model).residue_count();
      n = c - 1 + editor.insert_residue(0, c - 1, file);
    }
    // Applied after every addition rather than once at the end, so each step works on the chain as
    // built so far.
    conformation.apply_to_residue(model, first_chain(model), n - 1, 0);
  }
}

std::vector<std::string> close_contacts(QV::Model& m) {
  const int n = m.atom_count();
  std::map<const QV::Atom*, int> index;
  // Bonds give atoms, not indices, so this map from atom address to index turns each bond into an
  // index in bound.
  for (int i = 0; i < n; ++i) index[&m.atom(i)] = i;
  std::vector<std::vector<int>> bound(n);
  std::vector<bool> hydrogen(n);
  std::vector<std::array<double, 3>> at(n);
  for (int i = 0; i < n; ++i) {
    const QV::Atom& a = m.atom(i);
    for (int k = 0; k < a.bound_count(); ++k) bound[i].push_back(index.at(&a.bound(k)));
    hydrogen[i] = a.element() == QV::Element("H");
    at[i] = {a.x(), a.y(), a.z()};
  }
  auto name = [&](int a) {
    const QV::Atom& atom = m.atom(a);
    int r = 0;
    while (r < m.residue_count() && &m.residue(r) != atom.kit().residue()) ++r;
    // The label is the atom's fine type name and its residue index, as "type@r". r equals
    // residue_count() when the atom's residue is not found in the model.
    return std::string(QV::Chemistry_link::installed().fine_type_name(atom.kit().fine_type_id()).c_str()) + "@" +
           std::to_string(r);
  };
  std::vector<std::string> found;
  // seen holds the last i that reached each atom, so it never needs resetting. seen[b] != i means
  // b has not yet been reached from i.
  std::vector<int> seen(n, -1);
  for (int i = 0; i < n; ++i) {
    // Atoms within three bonds of i.
    std::vector<int> layer = {i};
    seen[i] = i;
    // Three breadth-first layers mark every atom within three bonds. For a chain A-B-C-D-E
    // searched from A, this marks B, C and D but not E, so 1-4 pairs are skipped and 1-5 pairs are
    // tested.
    for (int depth = 0; depth < 3; ++depth) {
      std::vector<int> next;
      for (int a : layer)
        for (int b : bound[a])
          if (seen[b] != i) {
            seen[b] = i;
            next.push_back(b);
          }
      layer.swap(next);
    }
    for (int j = i + 1; j < n; ++j) {
      if (seen[j] == i) continue;
      // A pair that includes a hydrogen is too close under 1.5, any other pair under 2.5. The
      // squared distance is compared with the squared limit, so a root is taken only for pairs
      // that are reported.
      const double limit = hydrogen[i] || hydrogen[j] ? 1.5 : 2.5;
      const double dx = at[i][0] - at[j][0], dy = at[i][1] - at[j][1], dz = at[i][2] - at[j][2];
      const double d2 = dx * dx + dy * dy + dz * dz;
      if (d2 < limit * limit) found.push_back(name(i) + " " + name(j) + " " + std::to_string(std::sqrt(d2)));
    }
  }
  return found;
}

}  // namespace km_test
