#ifndef QV_ATOM_PDB_ATTRIBUTES_H
#define QV_ATOM_PDB_ATTRIBUTES_H

#include "Util/Text.h"

#include <string_view>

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
  // The two records name one residue: chain, number, insertion code and residue name.
  bool same_residue_as(const Pdb_attributes& o) const {
    return residue_number_ == o.residue_number_ && chain_id_ == o.chain_id_ && insertion_code_ == o.insertion_code_ &&
           residue_name_ == o.residue_name_;
  }

  void set_residue_name(const Text& residue_name) { residue_name_ = residue_name; }
  void set_name(const Text& name) { name_ = name; }
  void set_residue_number(int residue_number) { residue_number_ = residue_number; }
  void set_chain_id(int chain_id) { chain_id_ = chain_id; }
  void set_insertion_code(int insertion_code) { insertion_code_ = insertion_code; }
  void set_number(int number) { number_ = number; }

  // What else the record held, written back as read: whether it was a HETATM record (ATOM
  // otherwise), its occupancy and temperature factor when it gave them, its alternate location
  // (column 17), segment id (columns 73-76) and formal charge (columns 79-80) as the columns
  // held them, blanks where they were blank, and whether a TER record came after it.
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
  char alternate_location() const { return alternate_location_; }
  void set_alternate_location(char location) { alternate_location_ = location; }
  std::string_view segment() const { return std::string_view(segment_, sizeof segment_); }
  void set_segment(std::string_view segment) { copy_padded(segment, segment_, sizeof segment_); }
  std::string_view formal_charge() const { return std::string_view(formal_charge_, sizeof formal_charge_); }
  void set_formal_charge(std::string_view charge) { copy_padded(charge, formal_charge_, sizeof formal_charge_); }
  // The columns where the name (13 to 16) and the residue name (18 to 21) began in the record
  // read; 0 when no record gave them. Files right-align short residue names (" ZN", " DA").
  int name_column() const { return name_column_; }
  void set_name_column(int column) { name_column_ = static_cast<unsigned char>(column); }
  int residue_name_column() const { return residue_name_column_; }
  void set_residue_name_column(int column) { residue_name_column_ = static_cast<unsigned char>(column); }
  // A TER record followed the atom's record: the end of a chain.
  bool ends_chain() const { return ends_chain_ != 0; }
  void set_ends_chain(bool ends) { ends_chain_ = ends ? 1 : 0; }

 private:
  // Fixed columns, blanks where the text ends.
  static void copy_padded(std::string_view from, char* to, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) to[k] = k < from.size() ? from[k] : ' ';
  }

  // The short columns fill what would be padding beside the numbers: only PDB atoms hold this
  // record, and a protein holds it by the hundred thousand.
  int number_ = -1;
  char segment_[4] = {' ', ' ', ' ', ' '};
  Text name_;
  Text residue_name_;
  int residue_number_ = -1;
  int chain_id_ = -1;
  int insertion_code_ = -1;
  char alternate_location_ = ' ';
  unsigned char ends_chain_ = 0;
  unsigned char name_column_ = 0;
  unsigned char residue_name_column_ = 0;
  double occupancy_ = 0;
  double temperature_factor_ = 0;
  Record record_ = no_record;
  bool has_occupancy_ = false;
  bool has_temperature_factor_ = false;
  char formal_charge_[2] = {' ', ' '};
};

}  // namespace QV

#endif
