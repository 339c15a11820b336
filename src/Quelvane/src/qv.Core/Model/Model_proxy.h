#ifndef QV_MODEL_MODEL_PROXY_H
#define QV_MODEL_MODEL_PROXY_H

#include "Model/Model.h"

namespace QV {

// A model that hands every operation to another model, its target, which it does not own.
// Protocols and simulators give a proxy to their parts as "the model", so that pointing the
// proxy elsewhere moves all of those parts to the other model at once.
// Const accesses reach the target's non-const forms; deleting a proxy never touches the target.
class Model_proxy : public Model {
 public:
  // Starts on the null model.
  Model_proxy();
  explicit Model_proxy(Model& target);
  ~Model_proxy() override = default;
  Model_proxy(const Model_proxy&) = delete;
  Model_proxy& operator=(const Model_proxy&) = delete;

  Model& target() const { return *target_; }
  // For the owner only.
  void set_target(Model& target) { target_ = &target; }

  // A target is set.
  bool invariant() const override;

  int atom_count() const override;
  const Atom& atom(int i) const override;
  Atom& atom(int i) override;
  int bond_count() const override;
  const Bond& bond(int i) const override;
  Bond& bond(int i) override;
  int molecule_count() const override;
  const Molecule& molecule(int i) const override;
  Molecule& molecule(int i) override;
  int residue_count() const override;
  const Residue& residue(int i) const override;
  Residue& residue(int i) override;
  // Purges the whole target: dead atoms, bonds, molecules and residues.
  void purge_residues() override;
  int joint_count() const override;
  const Joint& joint(int i) const override;
  Joint& joint(int i) override;

  // A new proxy on the same target (the target is not copied); the caller owns it.
  Model* clone() const override;
  void multiply(int n, Expanded_atom_group* group = nullptr) override;
  void remove_atom(Atom& atom) override;
  void close() override;
  void clear() override;
  void forget() override;
  void purge() override;
  void remove(const Array_of_ref<Residue>& residues, const Array_of_ref<Atom>& atoms) override;
  const Model_kit& kit() const override;
  Model_kit& kit() override;
  void merge(Model& other) override;
  void move(const Vector_3D& v) override;
  void rotate(const Vector_3D& axis, double angle) override;
  Atom& atom_prototype() override;
  void set_atom_prototype(Atom* atom) override;
  const Atom& atom_by_id(const ID& id) const override;
  Atom& atom_by_id(const ID& id) override;
  void add_atom(Atom* atom) override;
  Bond& bond_prototype() override;
  void set_bond_prototype(Bond* bond) override;
  void add_bond(Bond* bond) override;
  void detect_molecules() override;
  void add_molecule(Molecule* molecule) override;
  Molecule* release_molecule(Molecule& molecule) override;
  int delete_empty_molecules() override;
  void add_residue(Residue* residue) override;
  void reserved() override;
  Joint& joint_by_local_id(const Text& id) override;
  void add_joint(Joint* joint) override;
  bool write(Text_output& out) override;
  bool save(const Text& file_name, const Text& format, Text* format_used = nullptr, int option = 0) override;
  void load_replacing(const Text& file_name, const Text& format) override;
  void load(const Text& file_name, const Text& format) override;
  void pull_on(const Text& file_name, const Text& format) override;
  void clear_names() override;

 private:
  Model* target_;
};

}  // namespace QV

#endif
