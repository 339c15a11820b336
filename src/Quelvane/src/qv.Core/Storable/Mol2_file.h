#ifndef QV_STORABLE_MOL2_FILE_H
#define QV_STORABLE_MOL2_FILE_H

#include "Storable/Model_file.h"

#include <set>
#include <string>
#include <unordered_map>

namespace QV {

class Atom;
class Element;
class File_lines;

// Tripos Mol2 files (SYBYL mol2), read only. Records start with a "@<TRIPOS>..." header line;
// the atoms (ATOM), bonds (BOND) and molecule headers (MOLECULE) are read, the other records of
// the format are skipped, and so, with one warning, are "@<TRIPOS>" records the format does not
// list. The element of an atom comes from its SYBYL atom type. A file may hold many molecule
// records (docking results do): atom ids start again in each, and a bond joins the atoms of its
// own record. Bonds are read; molecules are left to the storage part's detection.
// The molecule's name goes to the model's comment line; the model keeps its file name, and each
// atom's name goes to its PDB record, where every writer with a name column finds it.
// What a record holds is kept even when it falls short of the counts its MOLECULE header gives
// (a file cut short), and an atom whose id is already taken is added; both are reported.
class Mol2_file : public Model_file {
 public:
  Mol2_file() { add_extensions(); }  // the prototype
  explicit Mol2_file(Model& model) : Model_file(model) { add_extensions(); }

  Model_file* create(Model& model) const override { return new Mol2_file(model); }
  Text title() const override { return "SYBYL mol2"; }
  bool can_read() const override { return true; }
  bool can_write() const override { return false; }
  bool gives_bonds() const override { return true; }
  bool gives_molecules() const override { return false; }
  using Model_file::write;
  // The format is not written: both fail with a Flaw, so a save never passes for done.
  void write(Text_output& out, bool comments) override;
  void check_file_name() const override;
  // An unopenable file and the first broken line are reported through the user; what was made
  // before a broken line stays.
  void read(const Text& file_name) override;

  // The element of a SYBYL atom type: the type table, then a plain element symbol (also a
  // two-letter one in capitals, "BR"), then a metal's dotted type ("Co.oh"); false when the type
  // is none of these.
  static bool sybyl_element(const std::string& type, Element& element);

  // 1-based number of the last line read, and the data line's number within its record.
  int line_number() const { return line_number_; }

 private:
  enum class Handler { none, atom, bond, molecule, skip };

  void add_extensions() {
    add_extension("mol2");
    add_extension("ml2");
  }
  // The next line that is not empty, blank or a "#" comment; false at the end of the file.
  bool next_line(std::string& line);
  void header(const std::string& line);
  void atom_line(const std::string& line);
  void bond_line(const std::string& line);
  void molecule_line(const std::string& line);
  // Reports a molecule record that holds fewer atoms or bonds than its header gives.
  void check_counts(const Text& file_name);

  File_lines* in_ = nullptr;  // the file while it is read
  int line_number_ = -1;
  int data_line_number_ = -1;
  Handler handler_ = Handler::none;
  // The atoms of the current molecule record by their ids.
  std::unordered_map<long long, Atom*> atoms_;
  std::set<std::string> unknown_records_;
  // Of the current molecule record: its number, what its header gives (-1: nothing), what was
  // read, and the ids met twice.
  int molecule_number_ = 0;
  bool counts_pending_ = false;
  long long header_atoms_ = -1, header_bonds_ = -1;
  long long atoms_read_ = 0, bonds_read_ = 0;
  std::set<long long> duplicate_ids_;
};

}  // namespace QV

#endif
