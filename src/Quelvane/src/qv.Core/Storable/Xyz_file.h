#ifndef QV_STORABLE_XYZ_FILE_H
#define QV_STORABLE_XYZ_FILE_H

#include "Storable/Model_file.h"

#include <string>

namespace QV {

class Chemistry_link;

// Plain XYZ coordinate files: an atom count line, a title line, then per atom an element
// symbol, x, y, z (angstrom) and optionally one number (the charge) or three (the velocity, kept
// as written), then an optional comment, read back as the atom's. Bonds and molecules are not
// read: the storage part detects them.
class Xyz_file : public Model_file {
 public:
  Xyz_file() { add_extensions(); }  // the prototype
  explicit Xyz_file(Model& model) : Model_file(model) { add_extensions(); }

  Model_file* create(Model& model) const override { return new Xyz_file(model); }
  Text title() const override { return "XYZ"; }
  bool can_read() const override { return true; }
  bool can_write() const override { return true; }
  bool gives_bonds() const override { return false; }
  bool gives_molecules() const override { return false; }
  using Model_file::write;
  // comments adds a column header and, for atoms without a comment, their type names.
  void write(Text_output& out, bool comments) override;
  // An unopenable file and a broken line are reported through the user; reading stops at the
  // broken line and keeps the atoms before it.
  void read(const Text& file_name) override;
  // The name must hold ".xyz" or ".xmol" in any case; otherwise a Flaw.
  void check_file_name() const override;
  // The title line (unless it is the column header a write with comments puts there), the text
  // after the numbers of atom lines that the served model does not hold as the atom's comment,
  // and the frames after the first, with their counts.
  Text lost_by_rewriting(const Text& file_name) const override;
  // Charges, of atoms without a velocity, and velocities.
  unsigned kept() const override { return keeps_charges | keeps_velocities; }
  bool keeps_charge_of(const Atom& atom) const override;
  // A comment comes back when its line holds it whole (a line break is written as a blank) and
  // the reader does not take it for numbers.
  bool keeps_comment_of(const Atom& atom) const override;

 private:
  // The atom's line, without its line end; comment_kept says whether the comment written reads
  // back as the atom's.
  static std::string atom_row(const Atom& atom, bool comments, Chemistry_link& chemistry, bool* comment_kept = nullptr);
  void add_extensions() {
    add_extension("xyz");
    add_extension("xmol");
  }
};

}  // namespace QV

#endif
