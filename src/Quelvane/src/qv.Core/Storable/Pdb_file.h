#ifndef QV_STORABLE_PDB_FILE_H
#define QV_STORABLE_PDB_FILE_H

#include "IO/Unplaced_lines.h"
#include "Storable/Model_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace QV {

class Atom;
class Element;

// Protein Data Bank coordinate files: the ATOM and HETATM records of the first model, one atom
// per record, with the record's names and numbers kept in the atom's Pdb_attributes. Every field
// is read within its own fixed columns, so numbers that fill their field and touch the next one
// still read right. A coordinate or cell field that the line's end cuts short (a file cut off
// inside a line) refuses the file; another field cut short is left unread and named, and so are
// the fields that the file's other atom lines fill and its last line, ending without a line end,
// stops before. Before the first atom, "REMARK @qv joint fixed|float a b c [of n ...]" records
// ask for rigid-body joints on the atoms at those 1-based positions.
// Bonds and molecules are not read: the storage part detects them.
class Pdb_file : public Model_file {
 public:
  Pdb_file() { add_extensions(); }  // the prototype
  explicit Pdb_file(Model& model) : Model_file(model) { add_extensions(); }

  Model_file* create(Model& model) const override { return new Pdb_file(model); }
  Text title() const override { return "Protein Data Bank"; }
  bool can_read() const override { return true; }
  bool can_write() const override { return true; }
  bool gives_bonds() const override { return false; }
  bool gives_molecules() const override { return false; }
  using Model_file::write;
  // The CRYST1 record, then one 80-column ATOM or HETATM record per atom, with a TER record
  // where the file read had one; comments are ignored. A record read keeps every column it gave,
  // its serial number too while the serial numbers still rise; else the atoms are numbered anew.
  void write(Text_output& out, bool comments) override;
  // A file that can not be opened fails with a Flaw. The end of the first model (ENDMDL, or END
  // or MODEL after its atoms) ends the read, said only when models follow, with their count.
  void read(const Text& file_name) override;
  // The name must hold ".pdb" or ".ent" in any case; otherwise a Flaw.
  void check_file_name() const override;
  // Every record but ATOM, HETATM, CRYST1, TER and END, by name and count, then the atom records
  // of models after the first (the first ends as the read ends it) and of alternate locations
  // after the first: none is read. Then the columns of the atom records kept that a save would
  // not write back as they are, by field and count: serial numbers that do not rise, text in
  // columns the format leaves blank, more decimals than the writer's. Serving a model, the serial
  // numbers counted are those of the model's atoms read from a file that its write numbers anew
  // (atoms added among them move the later ones).
  Text lost_by_rewriting(const Text& file_name) const override;
  // Charges (of atoms without an occupancy), the cell, the CRYST1 record read and what the atom
  // records gave the atoms.
  unsigned kept() const override {
    return keeps_charges | keeps_cell | keeps_atom_names | keeps_pdb_records | keeps_crystal_record;
  }
  // The record read is written back while it still says what the model is: a model given a
  // periodic cell since is written with that cell, in space group P 1.
  bool keeps_crystal_record_of_model() const override;
  // Whether a CRYST1 record gives a crystal's cell of a space group other than P 1, which no
  // periodic model holds (the unit cube and a record without a cell give none).
  static bool names_a_crystal(const Text& record);
  // The name field holds one word of four characters at most (a Mol2 name may be longer).
  bool keeps_atom_name(const Text& name) const override;
  // An atom with an occupancy has it in the columns that hold the charge of others.
  bool keeps_charge_of(const Atom& atom) const override;

  // The element an atom-name field (columns 13-16, blanks kept) stands for: a blank first column
  // names a one-letter element, a letter there starts a two-letter symbol ("CA" is calcium), a
  // digit, '*' or '\'' before "H" is hydrogen, and so is a four-character name beginning with
  // "H" (HG21 is a hydrogen, not mercury). "Unknown" when nothing fits.
  static Element element_from_name(std::string_view name_field);

 private:
  struct Joint_request {
    bool fixed;
    int atoms[3];
    std::vector<int> group;
  };

  void add_extensions() {
    add_extension("pdb");
    add_extension("ent");
  }
  void remark(std::string_view line);
  // Reports the line's fault as the file's, naming the line; the read stops short.
  void refuse_line(const Text& file_name, int line_number, const std::string& fault);
  // A CRYST1 record of space group P 1 becomes the model's periodic box. A cell field that holds
  // no number, or an angle outside (0, 180), is the file's error (false, fault says which); a
  // field left blank or a length that is not above zero gives no cell, said.
  bool cell(std::string_view line, int line_number, std::string& fault);
  // Turns the joint requests into joints of the model's rigid body; the numbers count the atoms
  // this read made or handed back. A request naming an atom the file lacks is skipped, warned.
  void make_joints_from(const std::vector<Atom*>& atoms);

  std::vector<Joint_request> joint_requests_;
  Unplaced_lines unplaced_;
};

}  // namespace QV

#endif
