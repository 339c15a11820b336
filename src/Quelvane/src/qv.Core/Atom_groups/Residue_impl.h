#ifndef QV_ATOM_GROUPS_RESIDUE_IMPL_H
#define QV_ATOM_GROUPS_RESIDUE_IMPL_H

#include "Atom_groups/Group_index.h"
#include "Atom_groups/Residue.h"
#include "Collections/Array_of.h"
#include "Util/Text.h"

namespace QV {

class Residue_impl : public Residue {
 public:
  // ID, name, short name and alias "-", comment empty.
  Residue_impl();
  ~Residue_impl() override = default;

  // The placeholder residue that atoms and joints of no residue name: one process-wide object,
  // made on first use. The prototype new residues are cloned from is another object, filed in
  // the prototype repository.
  static Residue_impl& prototype();

  Residue* clone() const override;
  bool has_name() const override { return is_present(name_); }
  bool has_short() const override { return is_present(short_); }
  bool has_alias() const override { return is_present(alias_); }
  bool has_comment() const override { return is_present(comment_); }
  const Text& name() const override { return name_; }
  const Text& short_name() const override { return short_; }
  const Text& alias() const override { return alias_; }
  const Text& comment() const override { return comment_; }
  void set_name(const Text& name) override { name_ = name; }
  void set_short(const Text& short_name) override { short_ = short_name; }
  void set_alias(const Text& alias) override { alias_ = alias; }
  void set_comment(const Text& comment) override { comment_ = comment; }
  const Text& ID() const override { return ID_; }
  void set_ID(const Text& id) override { ID_ = id; }
  void add_atom(Atom& atom) override;
  void purge_atoms() override;
  void add_joint(Joint& joint) override;
  Joint& first_joint() override;
  Joint& second_joint() override;
  void purge_joints() override;

  // The atom group face; a wrong index fails.
  int atom_count() const override { return atoms_.size(); }
  const Atom& atom(int i) const override { return atoms_.at(checked_group_index(i, atoms_.size(), "residue", "atoms")); }
  Atom& atom(int i) override { return atoms_.at(checked_group_index(i, atoms_.size(), "residue", "atoms")); }

  // The joint group face; a wrong index fails.
  int joint_count() const override { return joints_.size(); }
  const Joint& joint(int i) const override {
    return joints_.at(checked_group_index(i, joints_.size(), "residue", "joints"));
  }
  Joint& joint(int i) override { return joints_.at(checked_group_index(i, joints_.size(), "residue", "joints")); }

 private:
  // Neither blank (spaces, tabs, line ends) nor "-".
  static bool is_present(const Text& text);

  Text ID_;
  Array_of_ref<Atom> atoms_;
  Array_of_ref<Joint> joints_;
  Text name_;
  Text short_;
  Text alias_;
  Text comment_;
};

}  // namespace QV

#endif
