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

  // What else the record held, written back as read: whether it was a HETATM record (ATOM
  // otherwise), its occupancy and temperature factor when it gave them.
  enum Record : signed char { no_record = -1, atom_record = 0, hetero_record = 1 };
  Record record() const { return record_; }
  void set_record(Record record) { record_ = record; }
  bool has_occupancy() const { return has_occupancy_; }
  double occupancy() const { return occupancy_; }
  void set_occupancy(double occupancy) {
    occupancy_ = occupancy;
    has_occupancy_ = true;
  }
  bool has_temperature_factor() const { return has_temperature_factor_; }
  double temperature_factor() const { return temperature_factor_; }
  void set_temperature_factor(double factor) {
    temperature_factor_ = factor;
    has_temperature_factor_ = true;
  }

 private:
  int number_ = -1;
  Text name_;
  Text residue_name_;
  int residue_number_ = -1;
  int chain_id_ = -1;
  int insertion_code_ = -1;
  double occupancy_ = 0;
  double temperature_factor_ = 0;
  Record record_ = no_record;
  bool has_occupancy_ = false;
  bool has_temperature_factor_ = false;
};

}  // namespace QV

#endif
