#ifndef QV_ATOM_GROUPS_MOLECULAR_DETECTOR_H
#define QV_ATOM_GROUPS_MOLECULAR_DETECTOR_H

namespace QV {

class Model;
class Molecular_group;
class Residue_group;

// Rebuilds a model's molecule list from its bonds: every atom ends in exactly one molecule and
// each molecule is one connected piece. Existing molecules are kept where they can be (so their
// IDs survive): a piece keeps the molecule of its first atom in model order, atoms cut off are
// given new molecules appended to the list, and molecules left empty are deleted. Announces
// hint 0 when anything changed.
class Molecular_detector {
 public:
  static void detect(Model& model);
};

// Each atom's kit number becomes its index in the model.
class Atom_numerator {
 public:
  explicit Atom_numerator(Model& model);
};

// Molecule i's ID becomes "i".
class Molecular_numerator {
 public:
  explicit Molecular_numerator(Molecular_group& molecules);
};

// Residue i's ID becomes "i + 1".
class Residue_numerator {
 public:
  explicit Residue_numerator(Residue_group& residues);
};

}  // namespace QV

#endif
