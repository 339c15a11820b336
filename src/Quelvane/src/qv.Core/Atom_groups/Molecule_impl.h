#ifndef QV_ATOM_GROUPS_MOLECULE_IMPL_H
#define QV_ATOM_GROUPS_MOLECULE_IMPL_H

#include "Atom_groups/Group_index.h"
#include "Atom_groups/Molecule.h"
#include "Collections/Short_list.h"
#include "memory/Block_pool.h"
#include "Util/Text.h"

namespace QV {

// Molecules come from a pool: a box of water holds a third of a million, and a file read before
// detection a molecule per atom. Their atom and residue lists hold the first entry in themselves.
class Molecule_impl : public Molecule {
  QV_POOLED(Molecule_impl)

 public:
  Molecule_impl();
  ~Molecule_impl() override = default;

  // The placeholder molecule that atoms of no molecule name: one process-wide object, made on
  // first use. The prototype new molecules are cloned from is another object, filed in the
  // prototype repository.
  static Molecule_impl& prototype();

  Molecule* clone() const override;
  const Text& ID() const override { return ID_; }
  void set_ID(const Text& id) override { ID_ = id; }
  void add_atom(Atom& atom) override;
  void remove_atom(Atom& atom) override;
  void purge_atoms() override;
  void drop_departed_atoms() override;
  int mm_type() const override { return mm_type_; }
  void set_mm_type(int type) override { mm_type_ = type; }
  unsigned serial() override;
  bool has_serial(unsigned serial) const override { return serial != 0 && serial_ == serial; }
  double mass() const override;
  Text& molecular_formula(Text& out, bool html) const override;
  double charge() const override;
  void rebuild_residues() override;
  void add_residue(Residue& residue) override { residues_.append(&residue); }
  void remove_residue(Residue& residue) override { residues_.remove_last(&residue); }
  void clear_IDs() override;
  void move(const Vector_3D& v) override;
  void rotate(const Vector_3D& axis, double angle) override;

  // The atom group face; a wrong index fails.
  int atom_count() const override { return atoms_.size(); }
  const Atom& atom(int i) const override { return atoms_.at(checked_group_index(i, atoms_.size(), "molecule", "atoms")); }
  Atom& atom(int i) override { return atoms_.at(checked_group_index(i, atoms_.size(), "molecule", "atoms")); }

  // The residue group face; a wrong index fails. The purge drops the residues marked dead.
  int residue_count() const override { return residues_.size(); }
  const Residue& residue(int i) const override {
    return residues_.at(checked_group_index(i, residues_.size(), "molecule", "residues"));
  }
  Residue& residue(int i) override {
    return residues_.at(checked_group_index(i, residues_.size(), "molecule", "residues"));
  }
  void purge_residues() override;

 private:
  Text ID_;
  Short_list<Atom> atoms_;
  Short_list<Residue> residues_;
  int mm_type_ = 0;
  // Beside the type number, where the alignment leaves room: 0 until asked for. A wider one
  // would add to each of the million molecules a large file is read as.
  unsigned serial_ = 0;
};

}  // namespace QV

#endif
