/*
 * Forwards each Model operation to the target model and returns its result, with no logic of its
 * own. The default constructor aims at the No_model singleton, so target_ starts non-null;
 * invariant() checks that it stays so. Because every call goes through target_ at call time,
 * set_target redirects every later call at once. Work done before the switch stays with the old
 * target.
 */
#include "Model/Model_proxy.h"

#include "Model/No_model.h"

namespace QV {

// The null model stands in until set_target is called, so calls made before then still reach a
// model.
Model_proxy::Model_proxy() : target_(&No_model::instance()) {}

Model_proxy::Model_proxy(Model& target) : target_(&target) {}

// set_target takes a reference, so target_ can only become null if a null reference is passed in.
bool Model_proxy::invariant() const { return target_ != nullptr; }

int Model_proxy::atom_count() const { return target_->atom_count(); }
const Atom& Model_proxy::atom(int i) const { return target_->atom(i); }
Atom& Model_proxy::atom(int i) { return target_->atom(i); }
int Model_proxy::bond_count() const { return target_->bond_count(); }
const Bond& Model_proxy::bond(int i) const { return target_->bond(i); }
Bond& Model_proxy::bond(int i) { return target_->bond(i); }
int Model_proxy::molecule_count() const { return target_->molecule_count(); }
const Molecule& Model_proxy::molecule(int i) const { return target_->molecule(i); }
Molecule& Model_proxy::molecule(int i) { return target_->molecule(i); }
int Model_proxy::residue_count() const { return target_->residue_count(); }
const Residue& Model_proxy::residue(int i) const { return target_->residue(i); }
Residue& Model_proxy::residue(int i) { return target_->residue(i); }
// The target has no residue-only purge, so this runs the target's full purge.
void Model_proxy::purge_residues() { target_->purge(); }
int Model_proxy::joint_count() const { return target_->joint_count(); }
const Joint& Model_proxy::joint(int i) const { return target_->joint(i); }
Joint& Model_proxy::joint(int i) { return target_->joint(i); }

// The new proxy shares the target pointer. Deleting either proxy leaves the target alone, and each
// proxy can be retargeted on its own.
Model* Model_proxy::clone() const { return new Model_proxy(*target_); }
void Model_proxy::multiply(int n, Expanded_atom_group* group) { target_->multiply(n, group); }
void Model_proxy::remove_atom(Atom& atom) { target_->remove_atom(atom); }
void Model_proxy::close() { target_->close(); }
void Model_proxy::clear() { target_->clear(); }
void Model_proxy::forget() { target_->forget(); }
void Model_proxy::purge() { target_->purge(); }
void Model_proxy::remove(const Array_of_ref<Residue>& residues, const Array_of_ref<Atom>& atoms) { target_->remove(residues, atoms); }
// The kit is the target's, so listeners, busy counts and run holds set through a proxy act on the
// target model itself.
const Model_kit& Model_proxy::kit() const { return target_->kit(); }
Model_kit& Model_proxy::kit() { return target_->kit(); }
void Model_proxy::merge(Model& other) { target_->merge(other); }
void Model_proxy::move(const Vector_3D& v) { target_->move(v); }
void Model_proxy::rotate(const Vector_3D& axis, double angle) { target_->rotate(axis, angle); }
Atom& Model_proxy::atom_prototype() { return target_->atom_prototype(); }
void Model_proxy::set_atom_prototype(Atom* atom) { target_->set_atom_prototype(atom); }
const Atom& Model_proxy::atom_by_id(const ID& id) const { return target_->atom_by_id(id); }
Atom& Model_proxy::atom_by_id(const ID& id) { return target_->atom_by_id(id); }
// The target, not the proxy, receives the new atom; any ownership the call implies is the
// target's.
void Model_proxy::add_atom(Atom* atom) { target_->add_atom(atom); }
Bond& Model_proxy::bond_prototype() { return target_->bond_prototype(); }
void Model_proxy::set_bond_prototype(Bond* bond) { target_->set_bond_prototype(bond); }
void Model_proxy::add_bond(Bond* bond) { target_->add_bond(bond); }
void Model_proxy::detect_molecules() { target_->detect_molecules(); }
void Model_proxy::add_molecule(Molecule* molecule) { target_->add_molecule(molecule); }
Molecule* Model_proxy::release_molecule(Molecule& molecule) { return target_->release_molecule(molecule); }
int Model_proxy::delete_empty_molecules() { return target_->delete_empty_molecules(); }
void Model_proxy::add_residue(Residue* residue) { target_->add_residue(residue); }
void Model_proxy::reserved() { target_->reserved(); }
Joint& Model_proxy::joint_by_local_id(const Text& id) { return target_->joint_by_local_id(id); }
void Model_proxy::add_joint(Joint* joint) { target_->add_joint(joint); }
bool Model_proxy::write(Text_output& out) { return target_->write(out); }
// The default arguments are the proxy's own declared defaults. They apply when called through a
// Model_proxy and are passed on to the target as given.
bool Model_proxy::save(const Text& file_name, const Text& format, Text* format_used, int option) {
  return target_->save(file_name, format, format_used, option);
}
// load, load_replacing and pull_on all forward unchanged; which one clears or merges is decided by
// the target.
void Model_proxy::load_replacing(const Text& file_name, const Text& format) {
  target_->load_replacing(file_name, format);
}
void Model_proxy::load(const Text& file_name, const Text& format) { target_->load(file_name, format); }
void Model_proxy::pull_on(const Text& file_name, const Text& format) { target_->pull_on(file_name, format); }
void Model_proxy::clear_names() { target_->clear_names(); }

}  // namespace QV
