#ifndef QV_STORABLE_QUELVANE_FILE_H
#define QV_STORABLE_QUELVANE_FILE_H

#include "IO/Unplaced_lines.h"
#include "Storable/File_ids.h"
#include "Storable/Model_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace QV {

class File_lines;

// The system's own model format ".qvl": line-oriented text with records ("@...") and tables
// of atoms, bonds, residues and joints; restraints, torsion types, torsions and
// molecular-mechanics type names are read only.
class Quelvane_file : public Model_file {
 public:
  Quelvane_file() { add_extension("qvl"); }  // the prototype
  explicit Quelvane_file(Model& model) : Model_file(model) { add_extension("qvl"); }

  Model_file* create(Model& model) const override { return new Quelvane_file(model); }
  Text title() const override { return "Quelvane"; }
  bool can_read() const override { return true; }
  bool can_write() const override { return true; }
  bool gives_bonds() const override { return true; }
  bool gives_molecules() const override { return true; }
  using Model_file::write;
  void write(Text_output& out, bool comments) override;
  void read(const Text& file_name) override;
  // The name must hold ".qvl" in any case; otherwise a Flaw.
  void check_file_name() const override;
  // All the model's own: the atom table has no column for what other files gave the atoms (a
  // name, the rest of a PDB or HyperChem record) nor for a velocity, and no record keeps a PDB
  // file's CRYST1 record.
  unsigned kept() const override {
    return keeps_charges | keeps_types | keeps_force_field | keeps_cell | keeps_bond_orders | keeps_residues |
           keeps_joints | keeps_restraints | keeps_comment_line | keeps_aliases | keeps_comments;
  }
  // Fine types: a force-field type an atom has without a fine type (one a HyperChem or Mol2 file
  // gave it) is not written.
  bool keeps_types_of(const Atom& atom) const override;
  // A file that reached its "@End" is a model file also without atoms.
  bool read_empty_model() const override { return end_seen_; }

  // Torsions named by a read; the read defines the torsion types and sets the torsions on the
  // model it has read once everything else is in place.
  struct Torsion_type {
    Text name;
    Text fine_types[4];
  };
  struct Torsion {
    Text type;
    double angle;  // radians
    Text residue;  // "-" for the whole model
  };
  const std::vector<Torsion_type>& torsion_types() const { return torsion_types_; }
  const std::vector<Torsion>& torsions() const { return torsions_; }
  // The force field the last read named (empty for none).
  const Text& force_field_name() const { return force_field_name_; }
  int line_number() const { return line_number_; }

 private:
  using Words = std::vector<std::string_view>;
  enum class Rows { none, atoms, bonds, residues, joints, restraints, torsion_types, torsions, ignored, mm_types };

  void read_lines(File_lines& in);
  void apply_torsions(Model& m) const;
  bool next_content_line(File_lines& in, std::string_view& line);
  void record(File_lines& in, const std::string& line);
  void row(std::string_view line);
  void atom_row(std::string_view line, const Words& w);
  void bond_row(std::string_view line, const Words& w);
  void residue_row(std::string_view line, const Words& w);
  void joint_row(std::string_view line, const Words& w);
  void restraint_row(std::string_view line, const Words& w);
  void torsion_type_row(std::string_view line, const Words& w);
  void torsion_row(std::string_view line, const Words& w);
  void mm_type_row(std::string_view line, const Words& w);
  Atom& atom_with_id(std::string_view line, std::string_view id, const char* which) const;
  // Notes the table just read when it holds fewer rows than its "@Table" record counts.
  void end_table();
  void forget_ids();

  int line_number_ = -1;
  Rows rows_ = Rows::none;
  Text column_types_;
  Text column_names_;
  // What the file's IDs name while it is read; emptied after the reading.
  File_ids<Atom> atoms_;
  File_ids<Molecule> molecules_;
  File_ids<Residue> residues_;
  Words words_;  // the words of the row being read, kept from row to row
  // The "@Table" record being read, its line, the rows it counts (-1: it counts none) and the
  // rows read; the tables that held fewer, as the error after the read names them.
  std::string table_record_;
  int table_line_ = 0;
  long table_count_ = -1;
  long table_rows_ = 0;
  std::vector<std::string> short_tables_;
  // Bonds the read skipped, named in one warning once it is over.
  Unplaced_lines unplaced_;
  // The fine type word of the last atom row and its text: rows of one type repeat it.
  std::string type_word_;
  Text type_;
  // The force field of the model the read is for, looked up at the first typed atom.
  Text force_field_;
  bool force_field_known_ = false;
  std::vector<Text> schemes_;
  std::string comment_line_;  // the "@Comment_line" records of this read, joined by line breaks
  int comment_records_ = 0;
  bool end_seen_ = false;
  bool molecules_to_detect_ = false;
  bool residues_to_rebuild_ = false;
  std::vector<Torsion_type> torsion_types_;
  std::vector<Torsion> torsions_;
  Text force_field_name_;
};

}  // namespace QV

#endif
