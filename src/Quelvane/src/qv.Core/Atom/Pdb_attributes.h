#ifndef QV_ATOM_PDB_ATTRIBUTES_H
#define QV_ATOM_PDB_ATTRIBUTES_H

#include "Util/Text.h"

namespace QV {

// The numbers and names a PDB file gave an atom; -1 and empty texts until the reader fills them.
class Pdb_attributes {
 public:
  Pdb_attributes() = default;
  // The record as a file gives it, each text made once.
  Pdb_attributes(int number, const char* name, const char* residue_name, int residue_number, int chain_id,
                 int insertion_code)
      : number_(number),
        name_(name),
        residue_name_(residue_name),
        residue_number_(residue_number),
        chain_id_(chain_id),
        insertion_code_(insertion_code) {}

  const Text& residue_name() const { return residue_name_; }
  const Text& name() const { return name_; }
  int residue_number() const { return residue_number_; }
  int chain_id() const { return chain_id_; }  // the chain character's code
  int insertion_code() const { return insertion_code_; }  // the insertion character's code
  int number() const { return number_; }

  void set_residue_name(const Text& residue_name) { residue_name_ = residue_name; }
  void set_name(const Text& name) { name_ = name; }
  void set_residue_number(int residue_number) { residue_number_ = residue_number; }
  void set_chain_id(int chain_id) { chain_id_ = chain_id; }
  void set_insertion_code(int insertion_code) { insertion_code_ = insertion_code; }
  void set_number(int number) { number_ = number; }

 private:
  int number_ = -1;
  Text name_;
  Text residue_name_;
  int residue_number_ = -1;
  int chain_id_ = -1;
  int insertion_code_ = -1;
};

}  // namespace QV

#endif
