/*
 * Ties one file format to one model: readers build through the new_ operations, which pass the
 * served model to a builder the object owns, and writing goes through a File_replacement committed
 * only once the whole write has run. Before a save, not_kept walks the model and counts, field by
 * field, what the format's kept() flags and keeps_ checks say will not come back, collecting the
 * counts in a Loss_list; lost_by_saving joins that with what the format's lost_by_rewriting says
 * the existing file would lose. A prototype has no model, so every operation that reaches model()
 * fails with a Flaw on it.
 */
#include "Storable/Model_file.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Hyperchem_attributes.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/File_replacement.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Distance_restraint.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Loss_list.h"
#include "Storable/Pdb_file.h"
#include "Util/Flaw.h"

#include <cctype>
#include <string>
#include <string_view>

namespace QV {

namespace {

// What PDB records gave the atoms beyond their names, counted by the groups a person knows them
// by; a blank or absent field is nothing to lose.
class Record_losses {
 public:
  // index: the atom's place in the model; a serial number other than the place's is lost too.
  void count(const Pdb_attributes& record, int index) {
    // A residue number of -1 means none, so only a name or a number other than -1 counts.
    if (!record.residue_name().is_blank() || record.residue_number() != -1) ++residues_;
    // Both 0 and a blank mean no chain; the insertion code below reads the same way.
    if (record.chain_id() > 0 && record.chain_id() != ' ') ++chains_;
    if (record.insertion_code() > 0 && record.insertion_code() != ' ') ++insertion_codes_;
    if (record.record() != Pdb_attributes::no_record) ++record_names_;
    if (record.has_occupancy() || record.has_temperature_factor()) ++occupancies_;
    if (record.alternate_location() != ' ') ++alternate_locations_;
    if (!blank(record.segment())) ++segments_;
    if (!blank(record.formal_charge())) ++formal_charges_;
    if (record.ends_chain()) ++ends_;
    // A negative serial means none; otherwise it must equal the place plus one: the atom at index
    // 4 with serial 5 loses nothing, with serial 12 it counts.
    if (record.number() >= 0 && record.number() != index + 1) ++serials_;
  }
  // Loss_list skips counts of 0, so only groups that occurred are named, always in this order.
  void add_to(Loss_list& lost) const {
    lost.add("residue names and numbers", residues_);
    lost.add("chains", chains_);
    lost.add("insertion codes", insertion_codes_);
    lost.add("ATOM or HETATM record names", record_names_);
    lost.add("occupancies and temperature factors", occupancies_);
    lost.add("alternate locations", alternate_locations_);
    lost.add("segment ids", segments_);
    lost.add("formal charges", formal_charges_);
    lost.add("TER records", ends_);
    lost.add("serial numbers", serials_);
  }

 private:
  // An empty field counts as blank too, as find_first_not_of finds nothing in it.
  static bool blank(std::string_view columns) { return columns.find_first_not_of(' ') == std::string_view::npos; }

  long residues_ = 0, chains_ = 0, insertion_codes_ = 0, record_names_ = 0, occupancies_ = 0,
       alternate_locations_ = 0, segments_ = 0, formal_charges_ = 0, ends_ = 0, serials_ = 0;
};

// Whether the atom holds what a HyperChem atom record gave it beyond its name: flags, or a type
// name that types nothing in the model (one that does is an atom type).
bool holds_hyperchem_record(const Atom& atom, int& no_type) {
  const Atom_kit& kit = atom.kit();
  // A default record holds nothing, and reading it would make it.
  if (!kit.has_hyperchem_attributes() || kit.has_default_hyperchem_attributes()) return false;
  const Hyperchem_attributes& record = kit.hyperchem();
  const Text none = "-";
  // Blank flags and the "-" flags name nothing.
  if (!record.flags().is_blank() && record.flags() != none) return true;
  const Text no_type_name = "**";
  // A type name counts only when the atom has no type the model counts; otherwise it is an atom
  // type, lost or kept as a type. no_type is passed along so the lookup of "**" happens once.
  return !record.type().is_blank() && record.type() != no_type_name && !Model_file::has_types(atom, no_type);
}

}  // namespace

Model_file::Model_file(Model& model) : model_(&model) {}

Model_file::Model_file() : model_(nullptr) {}

// The file owns its builder and deletes it with itself.
Model_file::~Model_file() { delete builder_; }

void Model_file::write(bool comments) {
  // The name is checked before anything is opened, so a wrong name leaves every file untouched.
  check_file_name();
  const Text name = file_name();
  File_replacement file(name);
  write(file.output(), comments);
  // Reached only when the write returned: a write that fails with a Flaw never commits, and the
  // file there before stays.
  file.commit();
}

void Model_file::check_extension() const {
  std::string name = file_name().c_str();
  // Only the file name is lowered, so a match needs the extensions stored in lower case; "UP.PDB"
  // becomes "up.pdb" and finds ".pdb". The dotted extension may stand anywhere in the name, not
  // only at its end.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Text& extension : extensions_)
    if (name.find(std::string(".") + extension.c_str()) != std::string::npos) return;
  QV_FLAW(file_name() + " is a wrong file name.\nCheck file name extension.");
}

Builder& Model_file::builder() const {
  if (builder_ == nullptr) QV_FLAW("The file has no builder.");
  return *builder_;
}

Atom& Model_file::new_atom(const Element& element) { return builder().add_atom(model(), element); }

Bond& Model_file::new_bond(Atom& a, Atom& b, const Order& order) { return builder().add_bond(model(), a, b, order); }

Interaction& Model_file::new_restraint(Atom& a, Atom& b, const Text& type, double r, double k) {
  return builder().add_restraint(model(), a, b, type, r, k);
}

Molecule& Model_file::new_molecule() { return builder().add_molecule(model()); }

Residue& Model_file::new_residue() { return builder().add_residue(model()); }

Joint& Model_file::new_joint(Atom& stub, Atom& terminal, Atom& directional) {
  return builder().add_joint(model(), stub, terminal, directional);
}

Model& Model_file::model() const {
  if (model_ == nullptr) QV_FLAW("A file type prototype serves no model.");
  return *model_;
}

void Model_file::set_builder(Builder* builder) {
  // Handing over the builder already held must not delete it.
  if (builder == builder_) return;
  delete builder_;
  builder_ = builder;
}

Text Model_file::force_field_in_use() const {
  // During a read for another model, that model's force field is the one asked for.
  return Chemistry_link::installed().force_field_name(read_for_ != nullptr ? *read_for_ : model());
}

void Model_file::assign_force_field(const Text& name) {
  // With no other target, or the served model as target, the force field goes on at once;
  // otherwise it waits in force_field_to_assign_.
  if (read_for_ == nullptr || read_for_ == &model())
    Chemistry_link::installed().set_force_field_keeping_charges(model(), name);
  else
    force_field_to_assign_ = name;
}

bool Model_file::keeps_bond_order(const Order& order) const {
  // A single bond counts as kept even by a format without bond orders.
  return (kept() & keeps_bond_orders) != 0 || order == Order::Single;
}

bool Model_file::has_types(const Atom& atom, int& no_type) {
  // A nonzero fine type id is enough; otherwise the force-field type decides.
  return atom.kit().fine_type_id() != 0 || has_force_field_type(atom, no_type);
}

bool Model_file::has_force_field_type(const Atom& atom, int& no_type) {
  const int index = atom.kit().mot_type_index();
  // Index 0 is no type at all; an index equal to that of "**" is no type either.
  if (index == 0) return false;
  // HyperChem's "**" is the type of an atom without one; the type list knows it by that name,
  // looked up once for a model.
  if (no_type == unknown_type_index) no_type = Chemistry_link::installed().mot_type_index("**");
  return index != no_type;
}

Text Model_file::not_kept() const {
  Model& m = model();
  Model_kit& kit = m.kit();
  const unsigned kept_here = kept();
  Loss_list lost;
  long restraints = 0;
  // Restraints are counted only when the format drops them; other interaction terms are never
  // named.
  if (!(kept_here & keeps_restraints) && kit.has_interactions())
    for (int i = 0; i < kit.interactions().term_count(); ++i)
      if (dynamic_cast<const Distance_restraint*>(&kit.interactions().term(i))) ++restraints;
  lost.add("distance restraints", restraints);
  if (!(kept_here & keeps_joints)) lost.add("joints", m.joint_count());
  // A file read gives a model the default force field unless it names another.
  Chemistry_link& chemistry = Chemistry_link::installed();
  const Text force_field = chemistry.force_field_name(m);
  // A read gives the default force field anyway, so only a named one other than the default is
  // reported, and only if the format would not give it back by name.
  if (!force_field.is_blank() && force_field != chemistry.default_force_field_name() &&
      !keeps_force_field_named(force_field))
    lost.name(std::string("force field ") + force_field.c_str());
  long types = 0, charges = 0, names = 0, velocities = 0, hyperchem_records = 0, comments = 0;
  // Shared by every atom of the loop, so "**" is looked up at most once per call.
  int no_type = unknown_type_index;
  const bool some_names_kept = (kept_here & keeps_atom_names) != 0;
  const bool records_kept = (kept_here & keeps_pdb_records) != 0;
  Record_losses records;
  for (int i = 0; i < m.atom_count(); ++i) {
    const Atom& atom = m.atom(i);
    const Atom_kit& atom_kit = atom.kit();
    if (has_types(atom, no_type) && !keeps_types_of(atom)) ++types;
    if (atom.charge() != 0 && !keeps_charge_of(atom)) ++charges;
    const Text name = atom_kit.file_atom_name();
    // A name counts when the format keeps no names, or keeps some but not this one.
    if (!name.is_blank() && (!some_names_kept || !keeps_atom_name(name))) ++names;
    if (!records_kept && atom_kit.has_pdb_attributes()) records.count(atom_kit.pdb(), i);
    if (!(kept_here & keeps_velocities)) {
      const Vector_3D_impl& v = atom_kit.velocity();
      // Any nonzero component counts the atom's velocity as lost.
      if (v.x() != 0 || v.y() != 0 || v.z() != 0) ++velocities;
    }
    if (!(kept_here & keeps_hyperchem_records) && holds_hyperchem_record(atom, no_type)) ++hyperchem_records;
    if (!atom_kit.comment().is_blank() && !keeps_comment_of(atom)) ++comments;
  }
  // Bond comments join the atom comments' count, but for bonds only the keeps_comments flag
  // decides, not keeps_comment_of.
  if (!(kept_here & keeps_comments))
    for (int i = 0; i < m.bond_count(); ++i)
      if (!m.bond(i).kit().comment().is_blank()) ++comments;
  lost.add("atom types", types);
  lost.add("charges", charges);
  lost.add("atom names", names);
  records.add_to(lost);
  lost.add("HyperChem flags and type names", hyperchem_records);
  lost.add("velocities", velocities);
  lost.add("atom and bond comments", comments);
  long orders = 0;
  Order order;
  for (int i = 0; i < m.bond_count(); ++i)
    if (!keeps_bond_order(m.bond(i).order(order))) ++orders;
  lost.add("bond orders", orders);
  if (!(kept_here & keeps_residues)) lost.add("residues", m.residue_count());
  // A periodic cell is lost entirely without keeps_cell; with it, only a cell not given by its
  // parameters loses its turn.
  if (kit.boundary_conditions().is_periodic()) {
    if (!(kept_here & keeps_cell))
      lost.name("periodic cell");
    else if (!kit.boundary_conditions().current_box().is_given_by_its_parameters())
      // Files keep a cell as its lengths and angles: a turned cell comes back along the axes,
      // under atoms that stay turned, which is another crystal.
      lost.name("turn of the periodic cell (read back with a along x and b in the x-y plane)");
  }
  // Named only when the stored record names a crystal and the format would not write it back.
  if (!keeps_crystal_record_of_model() && Pdb_file::names_a_crystal(kit.crystal_record))
    lost.name("crystal cell and space group");
  if (!(kept_here & keeps_comment_line) && !kit.comment_line.is_blank()) lost.name("comment line");
  // Without keeps_aliases each nonblank alias is named on its own.
  if (!(kept_here & keeps_aliases)) {
    if (!kit.alias.is_blank()) lost.name("alias");
    if (!kit.short_alias.is_blank()) lost.name("short alias");
  }
  return lost.text();
}

Text Model_file::lost_by_saving(const Text& file_name) const {
  // The file's losses come first; an empty answer means the save loses nothing.
  const Text of_file = lost_by_rewriting(file_name);
  const Text of_model = not_kept();
  Text said;
  if (!of_file.is_blank())
    said = Text("Saving over ") + file_name + " drops what it holds that the save does not write back: " + of_file + ".";
  // A blank line separates the two parts when both are said.
  if (!of_model.is_blank())
    said = said + (said.is_blank() ? "" : "\n\n") + "The " + title() + " file " + file_name +
           " does not keep what the model has: " + of_model +
           ". The model keeps counting as unsaved work until a file keeps it.";
  return said;
}

// The name lives in the model's kit, so a prototype fails here through model().
Text Model_file::file_name() const { return model().kit().file_name; }

void Model_file::set_file_name(const Text& name) { model().kit().file_name = name; }

}  // namespace QV
