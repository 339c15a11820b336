#ifndef QV_MODEL_TORSION_SETTER_H
#define QV_MODEL_TORSION_SETTER_H

#include "Util/Text.h"

#include <set>
#include <vector>

namespace QV {

class Atom;
class Atom_group;
class Model;
class Residue_group;

// The process-wide torsion definitions: a torsion name and four descriptors, each matched
// against atoms as a fine type name, a fine type's "Name" text or an atom name.
void define_torsion(const Text& name, const Text& d1, const Text& d2, const Text& d3, const Text& d4);
// The four descriptors of the name; an unknown name gets (and keeps) four empty texts.
const Text* torsion_definition(const Text& name);

// Named torsion values to be set on a model or a residue: records of a torsion name, a value
// (radians) and a key (a residue's local ID, or a conformation's name; "-" for none). Every
// failure goes to the current user as an error and the next record is tried; a record that
// fails moves nothing.
class Torsion_setter {
 public:
  void clear();
  void add_torsion_type(const Text& name, double value, const Text& key);
  // Every record in order, on the residue its key names or on the whole model for "-".
  // Returns the number of records.
  int apply(Model& model);
  // The records of the n-th key on residue r of the chain (the model or one of its molecules); a
  // "Joint" record sets the torsion across the joint from residue r - 1 (none for residue 0).
  void apply_to_residue(const Model& model, Residue_group& chain, int r, int n);
  // Of conformation n, only the torsion across the joint between residues r - 1 and r.
  void apply_joint_to_residue(const Model& model, Residue_group& chain, int r, int n);

  // The distinct keys, in byte order; a record with an empty key is never reached from here.
  int type_count() const { return static_cast<int>(keys_.size()); }
  void seek_type(int n);
  void next_type();
  bool has_type() const { return cursor_ >= 0 && cursor_ < static_cast<int>(names_.size()); }
  void current_type(Text& name, double& value) const;

  // Finds the torsion's four atoms in the group (the model or part of it) and sets their dihedral
  // to the value.
  void apply_torsion(const Model& model, Atom_group& group, const Text& name, double value);
  // Turns the branch of a3 away from a2 about the a2-a3 axis until the dihedral equals value;
  // a bond in a ring is refused and nothing moves. The model's only use is to name the atoms of
  // a refused bond by element and place in it, which a user can find whatever names they carry.
  void set_torsion(const Model& model, Atom& a1, Atom& a2, Atom& a3, Atom& a4, double value);

 private:
  void seek_from(int start);
  void set_joint(const Model& model, Residue_group& chain, int r, double value);

  std::vector<Text> names_;
  std::vector<double> values_;
  std::vector<Text> keys_list_;
  std::set<Text> keys_;
  Text current_key_;
  int cursor_ = -1;
};

}  // namespace QV

#endif
