#ifndef QV_STORABLE_HYPERCHEM_FILE_H
#define QV_STORABLE_HYPERCHEM_FILE_H

#include "Storable/Model_file.h"

#include <string>
#include <vector>

namespace QV {

class Atom;

// HyperChem ".hin" files: one record per line, named by its first word. "mol" ... "endmol"
// enclose a molecule; each "atom" record gives number, name, element, type, flags, charge, x, y, z
// and the atom's bonds as partner numbers within the molecule with a bond-type letter
// (s, d, t, a). The names, types and flags read are kept in each atom's Hyperchem_attributes,
// so a model read from such a file writes back with them.
// Reading takes two passes: atoms and molecules first, then the bonds between the atoms the
// first pass made, so bonds never land on atoms the model held before.
class Hyperchem_file : public Model_file {
 public:
  Hyperchem_file() { add_extension("hin"); }  // the prototype
  explicit Hyperchem_file(Model& model) : Model_file(model) { add_extension("hin"); }

  Model_file* create(Model& model) const override { return new Hyperchem_file(model); }
  Text title() const override { return "HyperChem"; }
  bool can_read() const override { return true; }
  bool can_write() const override { return true; }
  bool gives_bonds() const override { return true; }
  bool gives_molecules() const override { return true; }
  using Model_file::write;
  // Detects the molecules anew and numbers each one's atoms from 1 (the numbers stay in the
  // atoms' HyperChem records). Names, types and flags the reader would refuse are written as
  // "-", "**" and "-"; numbers are written with as many digits as they need to read back the
  // same. A model the reader could not take back (an atom with more than 12 bonds, a bond
  // without order) fails with a Flaw naming the atoms, before anything is written.
  void write(Text_output& out, bool comments) override;
  // An unopenable file and the first broken line are reported through the user; what was made
  // before a broken line stays. A file that ends inside a molecule or a residue (no "endmol" or
  // "endres" after its record) is read as far as it goes, without the bonds its last atoms list
  // to atoms past its end, said to be cut short, and counts as damaged (read_intact() false).
  void read(const Text& file_name) override;
  // The name must hold ".hin" in any case; otherwise a Flaw.
  void check_file_name() const override;
  // The records a write does not give back, by name and count: those it never writes ("view",
  // "vel", ...), comment lines and residue records beyond the served model's, molecule names,
  // values of the "sys" record, and a force-field name written as another.
  Text lost_by_rewriting(const Text& file_name) const override;
  // Charges, types, bond orders, atom names, what else the atom records gave and the force fields
  // whose name a file gives back.
  unsigned kept() const override {
    return keeps_charges | keeps_types | keeps_bond_orders | keeps_force_field | keeps_atom_names |
           keeps_hyperchem_records;
  }
  // A name the name field can not hold (longer than four characters, quoted) is written as "-".
  bool keeps_atom_name(const Text& name) const override;
  bool keeps_force_field_named(const Text& name) const override;
  // Aromatic, single, double and triple bonds; a bond of another order is written single, and a
  // dummy bond not at all.
  bool keeps_bond_order(const Order& order) const override;
  // A force-field type the type field can not hold is written as "**", no type. A fine type comes
  // back only from its residue's name and the atom's name, as the reader finds it.
  bool keeps_types_of(const Atom& atom) const override;

 private:
  // Pass 1: atoms and molecules; false after a reported failure.
  bool read_atoms(const Text& file_name);
  // Pass 2: the bonds of the atoms pass 1 made.
  bool read_bonds(const Text& file_name);

  // The atoms of each molecule record pass 1 read, in file order.
  std::vector<std::vector<Atom*>> molecules_;
  // What pass 1 says of a file that ends inside its last molecule (atoms past its end were cut
  // off), said once the read is over; empty for a file that ends its molecules.
  std::string cut_inside_;
  // The model's name of the force field the file names; empty when it names none.
  std::string force_field_;
};

}  // namespace QV

#endif
