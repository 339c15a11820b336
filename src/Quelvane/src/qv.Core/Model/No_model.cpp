/*
 * Answers for a model that holds nothing. Every operation first calls the virtual hook. Counts
 * answer 0, write and save answer false, clone answers null, and changes do nothing. Each request
 * for an element, a lookup or a prototype ends in nothing(), which fails through QV_FLAW with a
 * message naming what was asked for. The one instance and its placeholder kit are function-local
 * statics made on first request. The kit is built from that instance, so asking for the kit also
 * brings the instance into being.
 */
#include "Model/No_model.h"

#include "Model/Model_kit.h"
#include "Util/Flaw.h"

namespace QV {

namespace {

// The kit the null model answers with: one process-wide placeholder, made on first request.
// What is attached to it stays with it; nothing is ever announced through it.
Model_kit& placeholder_kit() {
  // Built from the null model itself and the prototype argument; as a static local it is made
  // once, and every kit() call of either constness returns this same object.
  static Model_kit kit(No_model::instance(), Model_kit::prototype);
  return kit;
}

}  // namespace

No_model& No_model::instance() {
  // A function-local static, made once on the first call; the private constructor keeps any other
  // null model from being made.
  static No_model the_null_model;
  return the_null_model;
}

No_model::~No_model() = default;

// Fails with a message such as "The null model has no atoms."; being noreturn, it lets the
// reference-returning methods below end without a return statement.
void No_model::nothing(const char* what) const { QV_FLAW(Text("The null model has no ") + what + "."); }

bool No_model::invariant() const {
  // Always holds, as there is no content that could break it.
  hook();
  return true;
}

int No_model::atom_count() const {
  hook();
  return 0;
}

const Atom& No_model::atom(int) const {
  hook();
  nothing("atoms");
}

Atom& No_model::atom(int) {
  hook();
  nothing("atoms");
}

int No_model::bond_count() const {
  hook();
  return 0;
}

const Bond& No_model::bond(int) const {
  hook();
  nothing("bonds");
}

Bond& No_model::bond(int) {
  hook();
  nothing("bonds");
}

int No_model::molecule_count() const {
  hook();
  return 0;
}

const Molecule& No_model::molecule(int) const {
  hook();
  nothing("molecules");
}

Molecule& No_model::molecule(int) {
  hook();
  nothing("molecules");
}

int No_model::residue_count() const {
  hook();
  return 0;
}

const Residue& No_model::residue(int) const {
  hook();
  nothing("residues");
}

Residue& No_model::residue(int) {
  hook();
  nothing("residues");
}

void No_model::purge_residues() { hook(); }

int No_model::joint_count() const {
  hook();
  return 0;
}

const Joint& No_model::joint(int) const {
  hook();
  nothing("joints");
}

Joint& No_model::joint(int) {
  hook();
  nothing("joints");
}

Model* No_model::clone() const {
  hook();
  return nullptr;
}

void No_model::multiply(int, Expanded_atom_group*) { hook(); }
void No_model::remove_atom(Atom&) { hook(); }
void No_model::close() { hook(); }
void No_model::clear() { hook(); }
void No_model::forget() { hook(); }
void No_model::purge() { hook(); }
void No_model::remove(const Array_of_ref<Residue>&, const Array_of_ref<Atom>&) { hook(); }

const Model_kit& No_model::kit() const {
  hook();
  return placeholder_kit();
}

Model_kit& No_model::kit() {
  hook();
  return placeholder_kit();
}

void No_model::merge(Model&) { hook(); }
void No_model::move(const Vector_3D&) { hook(); }
void No_model::rotate(const Vector_3D&, double) { hook(); }

Atom& No_model::atom_prototype() {
  hook();
  nothing("atom prototype");
}

void No_model::set_atom_prototype(Atom*) { hook(); }

const Atom& No_model::atom_by_id(const ID&) const {
  hook();
  nothing("atoms");
}

Atom& No_model::atom_by_id(const ID&) {
  hook();
  nothing("atoms");
}

void No_model::add_atom(Atom*) { hook(); }

Bond& No_model::bond_prototype() {
  hook();
  nothing("bond prototype");
}

void No_model::set_bond_prototype(Bond*) { hook(); }
void No_model::add_bond(Bond*) { hook(); }
void No_model::detect_molecules() { hook(); }
void No_model::add_molecule(Molecule*) { hook(); }

// Fails like the lookups, so no molecule is ever handed back to the caller's ownership.
Molecule* No_model::release_molecule(Molecule&) {
  hook();
  nothing("molecules");
}

int No_model::delete_empty_molecules() {
  hook();
  return 0;
}

void No_model::add_residue(Residue*) { hook(); }
void No_model::reserved() { hook(); }

Joint& No_model::joint_by_local_id(const Text&) {
  hook();
  nothing("joints");
}

void No_model::add_joint(Joint*) { hook(); }

// Writes nothing and answers false, so a caller sees a failed write rather than an empty one.
bool No_model::write(Text_output&) {
  hook();
  return false;
}

bool No_model::save(const Text&, const Text&, Text*, int) {
  hook();
  return false;
}

void No_model::load_replacing(const Text&, const Text&) { hook(); }
void No_model::load(const Text&, const Text&) { hook(); }
void No_model::pull_on(const Text&, const Text&) { hook(); }
void No_model::clear_names() { hook(); }

}  // namespace QV
