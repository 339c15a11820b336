#ifndef QV_MODEL_NO_MODEL_H
#define QV_MODEL_NO_MODEL_H

#include "Model/Model.h"

namespace QV {

// The null model: the project's answer while it holds no model. It holds nothing and takes
// nothing: counts are 0, adds leave the object with the caller, changes do nothing, write and
// save answer false. Asking it for an element, a lookup or a prototype fails (it never hands out
// a null reference); its kit is a placeholder kit of its own.
class No_model : public Model {
 public:
  // The one null model, made on first request.
  static No_model& instance();

  ~No_model() override;
  No_model(const No_model&) = delete;
  No_model& operator=(const No_model&) = delete;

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
  void purge_residues() override;
  int joint_count() const override;
  const Joint& joint(int i) const override;
  Joint& joint(int i) override;

  // None: the caller gets a null pointer.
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

  // Called first by every operation; does nothing.
  virtual void hook() const {}

 private:
  No_model() = default;
  [[noreturn]] void nothing(const char* what) const;
};

}  // namespace QV

#endif
