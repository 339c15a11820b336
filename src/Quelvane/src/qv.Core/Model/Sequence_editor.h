#ifndef QV_MODEL_SEQUENCE_EDITOR_H
#define QV_MODEL_SEQUENCE_EDITOR_H

#include "Model/Model_event.h"
#include "Util/DbC.h"

namespace QV {

class Model;
class Molecular_group;
class Residue;
class Text;

// Grows residue chains in one model: keeps the list of its chains (the molecules that hold
// residues), starts a chain from a residue file and inserts the residue of a residue file into
// a chain, joining it to its neighbours through their joints. A residue file adds, in this order,
// a leading cap, the residue proper and a trailing cap; the caps are what a join removes.
// The building library installs the working editor; each model's kit makes its own on first
// request and owns it.
class Sequence_editor : public DbC {
 public:
  using Maker = Sequence_editor* (*)(Model& model);

  ~Sequence_editor() override = default;

  // hint 0 (structure or content changed): the chains are listed anew, in the order of the
  // model's molecules. Any other hint changes nothing.
  virtual void renew_chains(Model_event::Hint hint) = 0;
  virtual const Molecular_group& chains() const = 0;
  // Reads the file into the model; its residues, caps included, become a new chain. A file whose
  // leading cap is its residue's own form alone (a nucleotide with both ends, DAN for DA) makes
  // the chain of that one residue.
  virtual void start_chain(const Text& file) = 0;
  // Inserts the residue proper of the file into the chain after its residue number `residue`
  // (both from 0). Returns the number of residues the file added minus 2 (1 for a residue
  // file), or 0 when it refused.
  virtual int insert_residue(int chain, int residue, const Text& file) = 0;
  // Joins the last joint of left to the first joint of right: right's side is turned and moved
  // onto left's, a single bond joins the two terminal atoms and each joint's stub becomes the
  // partner's terminal atom. The old stub atoms stay in the model.
  virtual void join_residues(Residue& left, Residue& right, double length) = 0;

  static void install(Maker maker);
  static bool installed();
  // A new editor for the model, the caller owns it; without an installed maker it fails.
  static Sequence_editor* make(Model& model);

 protected:
  Sequence_editor() = default;
};

}  // namespace QV

#endif
