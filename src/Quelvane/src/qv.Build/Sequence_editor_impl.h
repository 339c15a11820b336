#ifndef QV_BUILD_SEQUENCE_EDITOR_IMPL_H
#define QV_BUILD_SEQUENCE_EDITOR_IMPL_H

#include "Atom_groups/Arbitrary_molecular_group.h"
#include "Editor.h"
#include "Model/Sequence_editor.h"

namespace QV {

class Atom;
class Model_impl;

template <class T, class A>
class Command_template_1;

// The sequence editor of one model, and the editor named "Sequence editor" while an insertion
// runs. Its change listener lives in the model kit's list (which owns it) from construction to
// destruction. It has no pending job between calls: finishing or cancelling it does nothing.
class Sequence_editor_impl : public Sequence_editor, public Editor {
 public:
  explicit Sequence_editor_impl(Model& model);
  ~Sequence_editor_impl() override;

  void renew_chains(Model_event::Hint hint) override;
  const Molecular_group& chains() const override { return chains_; }
  void start_chain(const Text& file) override;
  // Refuses, with a message and no editor current afterwards: a model without chains (nothing
  // is read), a file that adds fewer than three residues, a left or right residue without joints,
  // a left residue whose right neighbour was deleted (its one joint joins it on the left): a
  // refused insertion leaves the model as it was. A chain
  // index beyond the last chain means the last chain; a residue index beyond the chain its last
  // residue. After the last residue of a chain without a closing cap only the left side is
  // joined and the file's trailing cap closes the chain. A stub atom not bonded to its terminal
  // atom has no bond to remove. After a last residue that ends the chain open (its last joint's
  // stub is its own end atom, a 3' hydrogen) the file's trailing cap, when it is the residue's
  // own end form (DA3 for DA), goes on in the end atom's place, and the residue before it takes
  // its form inside the chain (DAN becomes DA5, DA3 becomes DA) with that form's charges.
  int insert_residue(int chain, int residue, const Text& file) override;
  void join_residues(Residue& left, Residue& right, double length) override;

  Text name() const override;
  void hook() override {}
  void finish() override {}
  void cancel() override {}
  void keep() override {}
  Model* edited_model() const override { return model_; }

 private:
  int refuse(const Text& message);
  // Reads the residue file into the scratch model, with this model's atom and bond prototypes.
  void read_residue_file(const Text& file, Model_impl& scratch);
  // join_residues without the bond.
  void connect(Residue& left, Residue& right, double length);
  // A single bond of the model's kind between the two atoms.
  void bond(Atom& a, Atom& b);
  // Adds to the chain the atoms joined to start that belong to another molecule, in the order of
  // a walk in width from start, and appends their residues, which the chain must not list yet;
  // the molecules the atoms leave drop them, and go when left empty.
  void take_into_chain(Molecule& chain, Atom& start);

  Model* model_;
  Arbitrary_molecular_group chains_;
  Command_template_1<Sequence_editor_impl, Model_event::Hint>* listener_;
};

// Has each model's kit make its sequence editor from this class.
void install_sequence_editor();

}  // namespace QV

#endif
