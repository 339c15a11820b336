#ifndef QV_STORABLE_MODEL_FILE_H
#define QV_STORABLE_MODEL_FILE_H

#include "Util/DbC.h"
#include "Util/Text.h"

#include <vector>

namespace QV {

class Atom;
class Bond;
class Builder;
class Element;
class Interaction;
class Joint;
class Model;
class Molecule;
class Order;
class Residue;
class Text_output;

// One file format bound to one model. Readers never make model objects themselves: they call
// the six building operations, which pass the served model to the exchangeable builder, so the
// same reader fills a new model or pulls values onto an existing one.
// Every format has one prototype (no model) in the registry, in the order of one explicit list.
class Model_file : public DbC {
 public:
  ~Model_file() override;
  Model_file(const Model_file&) = delete;
  Model_file& operator=(const Model_file&) = delete;

  // A new file object of the same format serving the model; the caller owns it.
  virtual Model_file* create(Model& model) const = 0;
  virtual Text title() const = 0;
  int extension_count() const { return static_cast<int>(extensions_.size()); }
  const Text& extension(int i) const { return extensions_[static_cast<std::size_t>(i)]; }
  void add_extension(const Text& extension) { extensions_.push_back(extension); }
  virtual bool can_read() const = 0;
  virtual bool can_write() const = 0;
  // False makes the storage part detect bonds (molecules) after reading.
  virtual bool gives_bonds() const = 0;
  virtual bool gives_molecules() const = 0;

  // Checks the file name, then writes the model under its file name. A file that can not be
  // opened or written fails with a Flaw: the write never passes for done when not everything
  // was written, and a failed write leaves the file that was there before as it was.
  void write(bool comments);
  // Writes the model to the stream; comments asks for the explanatory lines.
  virtual void write(Text_output& out, bool comments) = 0;
  // Reads the named file into the served model through the builder. A reader that stops before
  // the end of the file (a broken line, a file it can not open) reports why and says so through
  // set_read_whole(false).
  virtual void read(const Text& file_name) = 0;
  // False when the last read stopped before the end of its file.
  bool read_whole() const { return read_whole_; }
  // True when the last read met a whole model file that holds no atom on purpose (one saved
  // from an empty model); otherwise a read that gives no atom found no model in the file.
  virtual bool read_empty_model() const { return false; }
  // Fails with a Flaw when the model's file name does not suit the format.
  virtual void check_file_name() const = 0;
  // What writing the model over the named file would lose of that file: the records this format
  // neither reads nor writes and the fields the write would not give back as they were, said for
  // a person ("HEADER (1), REMARK (12)"); empty when nothing would be lost or the file can not be
  // read. A file object that serves a model compares the file with that model's write.
  virtual Text lost_by_rewriting(const Text& /*file_name*/) const { return Text(); }

  // What of a model a format keeps besides the atoms' elements and places.
  enum Kept : unsigned {
    keeps_charges = 1u << 0,
    keeps_types = 1u << 1,
    keeps_force_field = 1u << 2,
    keeps_cell = 1u << 3,
    keeps_bond_orders = 1u << 4,
    keeps_residues = 1u << 5,
    keeps_joints = 1u << 6,
    keeps_restraints = 1u << 7,
    keeps_comment_line = 1u << 8,
    // The names a file gave the atoms (a PDB, Mol2 or HyperChem atom name).
    keeps_atom_names = 1u << 9,
    // The rest of what a PDB record gave an atom: residue name and number, chain, insertion
    // code, record name, occupancy, temperature factor, alternate location, segment id, formal
    // charge, a TER record after it and its serial number.
    keeps_pdb_records = 1u << 10,
    // A PDB file's CRYST1 record of a space group other than P 1, kept as read: the model is no
    // periodic one then, and only the record says what crystal its atoms came from.
    keeps_crystal_record = 1u << 11,
    keeps_velocities = 1u << 12,
    // What a HyperChem atom record gave beyond the name: its flags, and a type name the type
    // list does not know (the atom counts as untyped, the file's text is all there is of it).
    keeps_hyperchem_records = 1u << 13,
    // The model's alias and short alias.
    keeps_aliases = 1u << 14,
    // The atoms' and the bonds' comments.
    keeps_comments = 1u << 15,
    // One past the last field: a field added goes before it, so that what each format does with
    // it has to be said.
    kept_fields_end = 1u << 16,
    keeps_everything = kept_fields_end - 1
  };
  // What a file of this format gives back on reading, of what the Kept flags name.
  virtual unsigned kept() const { return keeps_everything; }
  // Whether the atom's charge is given back (a format may keep charges of some atoms only).
  virtual bool keeps_charge_of(const Atom& /*atom*/) const { return (kept() & keeps_charges) != 0; }
  // Whether the atom's types are given back (a format may keep some kinds of type only).
  virtual bool keeps_types_of(const Atom& /*atom*/) const { return (kept() & keeps_types) != 0; }
  // Whether a file gives the atom name back as it is (a format may hold short names only).
  virtual bool keeps_atom_name(const Text& /*name*/) const { return (kept() & keeps_atom_names) != 0; }
  // Whether a file gives the named force field back under that name.
  virtual bool keeps_force_field_named(const Text& /*name*/) const { return (kept() & keeps_force_field) != 0; }
  // Whether a bond of the order comes back as that order. A format without bonds gives them
  // back as a bond detection finds them: single.
  virtual bool keeps_bond_order(const Order& order) const;
  // Whether the atom's comment comes back as it is; the atom has one.
  virtual bool keeps_comment_of(const Atom& /*atom*/) const { return (kept() & keeps_comments) != 0; }
  // Whether a save of the served model writes its crystal record back as it was read.
  virtual bool keeps_crystal_record_of_model() const { return (kept() & keeps_crystal_record) != 0; }
  // Whether the atom has a type the model counts: a fine type, or a force-field type the type list
  // knows. A name alone (a Mol2 atom name, a HyperChem type the list lacks) types nothing: read
  // back from a type column it could become a type the atom never had. no_type holds the type
  // list's index of "no type", looked up on first need when it is unknown_type_index.
  static constexpr int unknown_type_index = -2147483647 - 1;
  static bool has_types(const Atom& atom, int& no_type);
  // The force-field half of has_types: a type the type list knows, other than "no type".
  static bool has_force_field_type(const Atom& atom, int& no_type);
  // What the served model holds that a file of this format does not give back, said for a person
  // with counts ("distance restraints (1), atom types (3)"); empty when the format keeps it all.
  Text not_kept() const;
  // The one check before any save of the served model as the named file: what the file there
  // holds that the write loses, and what the model holds that the format does not keep, said for
  // a person; empty when the save loses nothing.
  Text lost_by_saving(const Text& file_name) const;
  // False when the last read met a file cut short or damaged, though what it held was read.
  bool read_intact() const { return read_intact_; }

  Atom& new_atom(const Element& element);
  Bond& new_bond(Atom& a, Atom& b, const Order& order);
  Interaction& new_restraint(Atom& a, Atom& b, const Text& type, double r, double k);
  Molecule& new_molecule();
  Residue& new_residue();
  Joint& new_joint(Atom& stub, Atom& terminal, Atom& directional);

  Model& model() const;
  // The model the read is meant for, when the served model is only a scratch model that gets
  // the file's contents once the whole file was read (see Storable::open). The force field a
  // reader consults is that model's, and the one a file names is given to it afterwards.
  void read_for(Model& model) { read_for_ = &model; }
  // The name of the force field of the model the read is for; empty when it has none.
  Text force_field_in_use() const;
  // Gives the named force field to the model the read is for: at once when that is the served
  // model, otherwise after the read, by whoever hands the contents on. The atoms keep the
  // charges the file gave them.
  void assign_force_field(const Text& name);
  // The force field named during a read for another model; empty when none was.
  const Text& force_field_to_assign() const { return force_field_to_assign_; }
  // Takes the builder over; the previous one is deleted.
  void set_builder(Builder* builder);
  Text file_name() const;
  void set_file_name(const Text& name);

  // Answer to "accept unknown fine types?" during one native read: 0 not asked yet, 2 refused,
  // 3 accepted.
  int accept_state = 2;
  // Lives for one read: the state is 0 while it lives and 2 again after.
  class Accept_new_fine_types {
   public:
    explicit Accept_new_fine_types(Model_file& file) : file_(file) {
      file_.accept_guard_ = this;
      file_.accept_state = 0;
    }
    ~Accept_new_fine_types() {
      file_.accept_state = 2;
      file_.accept_guard_ = nullptr;
    }
    Accept_new_fine_types(const Accept_new_fine_types&) = delete;
    Accept_new_fine_types& operator=(const Accept_new_fine_types&) = delete;

   private:
    Model_file& file_;
  };

  // The registry of prototypes, in registration order.
  static int count();
  static const Model_file& at(int i);
  // Exact comparison; an unknown title fails with "No file type '" + title + "'.".
  static const Model_file& by_title(const Text& title);

 protected:
  explicit Model_file(Model& model);
  Model_file();  // the prototype form

  // Readers set it true when they start and false when they stop short; starting also counts
  // the file intact until the reader says otherwise.
  void set_read_whole(bool whole) {
    read_whole_ = whole;
    if (whole) read_intact_ = true;
  }
  void set_read_damaged() { read_intact_ = false; }
  // False for a prototype.
  bool serves_model() const { return model_ != nullptr; }
  // Fails with the format's "wrong file name" Flaw unless the model's file name holds one of the
  // format's extensions after a dot, in any case: "UP.PDB" is a PDB file name as "up.pdb" is.
  void check_extension() const;

 private:
  Builder& builder() const;

  Model* model_;
  Builder* builder_ = nullptr;
  std::vector<Text> extensions_;
  Accept_new_fine_types* accept_guard_ = nullptr;
  Model* read_for_ = nullptr;
  Text force_field_to_assign_;
  bool read_whole_ = true;
  bool read_intact_ = true;
};

}  // namespace QV

#endif
