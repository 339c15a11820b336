#include "Sequence_editor_impl.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Residue_impl.h"
#include "Event/Command.h"
#include "IO/Logger.h"
#include "IO/User.h"
#include "Model/Builder.h"
#include "Model/Cleaner.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_impl.h"
#include "Model/Model_kit.h"
#include "Storable/Chemistry_link.h"
#include "Util/Text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace QV {

namespace {

double stub_to_terminal(const Joint& joint) {
  const Atom& s = joint.stub();
  const Atom& t = joint.terminal();
  return std::sqrt((s.x() - t.x()) * (s.x() - t.x()) + (s.y() - t.y()) * (s.y() - t.y()) +
                   (s.z() - t.z()) * (s.z() - t.z()));
}

// The residue that holds the atom, or null for an atom of no residue.
Residue* residue_of(Atom& atom) {
  Residue* r = atom.kit().residue();
  return r == &Residue_impl::prototype() ? nullptr : r;
}

void mark_residue_of(Cleaner& cleaner, Atom& atom) {
  if (Residue* r = residue_of(atom)) cleaner.residues.append(r);
}

// The bond between the stub atom and the terminal atom of the joint, when there is one.
void mark_stub_bond(Cleaner& cleaner, Joint& joint) {
  Atom& stub = joint.stub();
  int at = -1;
  if (stub.is_bound_to(joint.terminal(), &at)) cleaner.bonds.append(&stub.bond(at));
}

// Every joint of the residue whose directional atom was the old atom gets the new one.
void redirect(Residue& residue, const Atom& old, Atom& atom) {
  for (int i = 0; i < residue.joint_count(); ++i) {
    Joint& j = residue.joint(i);
    if (j.has_atoms() && &j.directional() == &old) j.set_third_atom(atom);
  }
}

// A molecule lists its residues in the order of their first atoms, and the atoms of an inserted
// residue come last: the atoms of the residues that follow it along the chain are listed again
// after its own, so the chain's residues read in their order along it.
void list_after(Residue& left, const std::vector<Residue*>& following) {
  if (left.atom_count() == 0) return;
  Molecule* chain = left.atom(0).kit().molecule();
  if (chain == nullptr || chain == &Molecule_impl::prototype()) return;
  for (Residue* r : following)
    for (int i = 0; i < r->atom_count(); ++i) {
      Atom& a = r->atom(i);
      if (a.kit().molecule() != chain) continue;
      chain->remove_atom(a);
      chain->add_atom(a);
    }
  chain->rebuild_residues();
}

// The residue is a cap of the kind the file's trailing cap is: of its name, or of its comment
// when the names differ by the residue they close (a 3' end of another base, say).
bool closes_chains_as(const Residue& residue, const Residue& trailing_cap) {
  if (residue.name() == trailing_cap.name()) return true;
  return !trailing_cap.comment().is_blank() && residue.comment() == trailing_cap.comment();
}

// The joint's stub atom lies in the residue: the joint joins its residue to that one.
bool joins_to(Joint& joint, Residue& residue) {
  if (!joint.has_atoms()) return false;
  Residue* r = residue_of(joint.stub());
  return r == &residue;
}

// The residue is a form of the other: its name is the other's with an end letter (DAN, DA3 for
// DA), as the force field names a residue's blocks at chain ends. An acetyl or N-methyl cap is a
// group of its own.
bool is_form_of(const Residue& form, const Residue& residue) {
  const Text& f = form.name();
  const Text& r = residue.name();
  return r.size() > 0 && f.size() == r.size() + 1 && std::equal(r.c_str(), r.c_str() + r.size(), f.c_str());
}

// The residue's last joint has its stub among the residue's own atoms: an end atom (a 3'
// hydrogen, say) that marks where the next residue's terminal atom goes and leaves when one is
// joined there. Such a residue ends the chain open; it is no cap.
Atom* end_atom(Residue& residue) {
  if (residue.joint_count() == 0 || !residue.second_joint().has_atoms()) return nullptr;
  Atom& stub = residue.second_joint().stub();
  return residue_of(stub) == &residue ? &stub : nullptr;
}

// Lays the joint's end atom where the partner's terminal atom goes, as the file's own joint of
// that kind has it: at its stub's distance and angle from the terminal and directional atoms, in
// the plane the end atom makes with them (so the torsion the end atom stands in is kept).
void lay_like(Joint& joint, const Joint& model) {
  const Atom& t = joint.terminal();
  const Atom& d = joint.directional();
  Atom& s = joint.stub();
  const double u[3] = {d.x() - t.x(), d.y() - t.y(), d.z() - t.z()};
  const double w[3] = {s.x() - t.x(), s.y() - t.y(), s.z() - t.z()};
  const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
  if (uu < 1e-12) return;
  const double along = (w[0] * u[0] + w[1] * u[1] + w[2] * u[2]) / uu;
  double v[3] = {w[0] - along * u[0], w[1] - along * u[1], w[2] - along * u[2]};
  const double vv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // An end atom on the line of the other two gives no plane: it stays where it is.
  if (vv < 1e-6) return;
  const Atom& ms = model.stub();
  const Atom& mt = model.terminal();
  const Atom& md = model.directional();
  const double a[3] = {md.x() - mt.x(), md.y() - mt.y(), md.z() - mt.z()};
  const double b[3] = {ms.x() - mt.x(), ms.y() - mt.y(), ms.z() - mt.z()};
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  if (la < 1e-6 || lb < 1e-6) return;
  const double c = std::max(-1.0, std::min(1.0, (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb)));
  const double sn = std::sqrt(1 - c * c);
  const double lu = std::sqrt(uu);
  double p[3];
  for (int k = 0; k < 3; ++k) p[k] = lb * (c * u[k] / lu + sn * v[k] / vv);
  s.set_x(t.x() + p[0]);
  s.set_y(t.y() + p[1]);
  s.set_z(t.z() + p[2]);
}

// The form a residue takes when its open 3' end is joined: the residue alone (N) becomes a 5'
// end, a 3' end a residue inside the chain. Blank for a residue of no such form.
Text joined_form(const Text& name) {
  if (name.size() < 2) return Text();
  const char last = name.c_str()[name.size() - 1];
  const std::string stem(name.c_str(), name.size() - 1);
  if (last == 'N') return Text((stem + "5").c_str());
  if (last == '3') return Text(stem.c_str());
  return Text();
}

// The charges the residue files carry: the repository's files are typed under this force field.
const char* const file_charges = "AMBER94";

// Gives the residue the name and the fine types (with their charges) of its form with the 3' end
// joined. Types the registry does not know stay as they were.
void close_end(Residue& residue) {
  const Text form = joined_form(residue.name());
  if (form.is_blank()) return;
  Chemistry_link& link = Chemistry_link::installed();
  const std::string old_prefix = std::string(residue.name().c_str()) + "_";
  for (int i = 0; i < residue.atom_count(); ++i) {
    Atom& a = residue.atom(i);
    const std::string type = a.kit().fine_type().c_str();
    if (type.compare(0, old_prefix.size(), old_prefix) != 0) continue;
    const Text renamed((std::string(form.c_str()) + "_" + type.substr(old_prefix.size())).c_str());
    if (!link.fine_type_exists(renamed)) continue;
    a.kit().set_fine_type_id(link.fine_type_id(renamed));
    double charge = 0;
    if (link.fine_type_number(renamed, file_charges, charge)) a.set_charge(charge);
  }
  residue.set_name(form);
  residue.set_alias(form);
}

}  // namespace

Sequence_editor_impl::Sequence_editor_impl(Model& model)
    : model_(&model),
      listener_(new Command_template_1<Sequence_editor_impl, Model_event::Hint>(this, &Sequence_editor_impl::renew_chains)) {
  model.kit().attach(listener_, true);
  renew_chains(Model_event::changed);
}

Sequence_editor_impl::~Sequence_editor_impl() {
  try {
    model_->kit().attach(listener_, false);
  } catch (...) {
    Logger::write_record("The sequence editor could not detach its model listener.\n");
  }
}

Text Sequence_editor_impl::name() const {
  static const Text name("Sequence editor");
  return name;
}

void Sequence_editor_impl::renew_chains(Model_event::Hint hint) {
  if (hint != Model_event::changed) return;
  chains_ = Arbitrary_molecular_group();
  for (int i = 0; i < model_->molecule_count(); ++i) {
    Molecule& m = model_->molecule(i);
    if (m.residue_count() > 0) chains_.add(m);
  }
}

void Sequence_editor_impl::read_residue_file(const Text& file, Model_impl& scratch) {
  scratch.set_atom_prototype(model_->atom_prototype().clone());
  scratch.set_bond_prototype(model_->bond_prototype().clone());
  // As prototypes the clones are no atoms of the model and are never drawn.
  scratch.atom_prototype().kit().visuals().show(false);
  scratch.bond_prototype().kit().visuals().show(false);
  scratch.load(file, "auto detect");
}

void Sequence_editor_impl::start_chain(const Text& file) {
  Model_impl scratch(Model_kit::scratch);
  read_residue_file(file, scratch);
  // A leading cap that is the residue's own form alone (a nucleotide with both ends open) is the
  // chain of that one residue: the rest of the file is there to join it inside a chain.
  if (scratch.residue_count() >= 3 && is_form_of(scratch.residue(0), scratch.residue(1)) && end_atom(scratch.residue(0))) {
    Cleaner rest(scratch);
    for (int k = 1; k < scratch.residue_count(); ++k) rest.residues.append(&scratch.residue(k));
    rest.clean();
  }
  model_->merge(scratch);
  renew_chains(Model_event::changed);
}

int Sequence_editor_impl::refuse(const Text& message) {
  User::instance().error(message);
  stop();
  return 0;
}

void Sequence_editor_impl::connect(Residue& left, Residue& right, double length) {
  Joint& a = left.second_joint();
  Joint& b = right.first_joint();
  Atom& sa = a.stub();
  Atom& ta = a.terminal();
  Atom& sb = b.stub();
  Atom& tb = b.terminal();
  a.connect(b, length);
  a.set_first_atom(tb);
  redirect(left, sa, tb);
  b.set_first_atom(ta);
  redirect(right, sb, ta);
}

void Sequence_editor_impl::bond(Atom& a, Atom& b) {
  std::unique_ptr<Bond> bond(model_->bond_prototype().create(a, b, Order::from_name("Single")));
  model_->add_bond(bond.release());
}

void Sequence_editor_impl::join_residues(Residue& left, Residue& right, double length) {
  Atom& ta = left.second_joint().terminal();
  Atom& tb = right.first_joint().terminal();
  connect(left, right, length);
  bond(ta, tb);
}

// Detection's walk from the chain's first atom meets the atoms of a residue joined at the chain's
// end in the order of a walk from its terminal atom, the only way in: appending them in that
// order, and their residues in the order of their first atoms, lists the chain as detecting the
// molecules would, without walking the chain itself.
void Sequence_editor_impl::take_into_chain(Molecule& chain, Atom& start) {
  const Molecule* const none = &Molecule_impl::prototype();
  const Residue* const no_residue = &Residue_impl::prototype();
  const int first = chain.atom_count();
  std::vector<Molecule*> left;  // the molecules the atoms leave
  std::vector<Atom*> queue;
  auto take = [&](Atom& a) {
    Molecule* m = a.kit().molecule();
    if (m != nullptr && m != none && std::find(left.begin(), left.end(), m) == left.end()) left.push_back(m);
    chain.add_atom(a);
    queue.push_back(&a);
  };
  take(start);
  for (std::size_t front = 0; front < queue.size(); ++front) {
    Atom& a = *queue[front];
    for (int b = 0, n = a.bound_count(); b < n; ++b)
      if (a.bound(b).kit().molecule() != &chain) take(a.bound(b));
  }
  for (Molecule* m : left) {
    m->drop_departed_atoms();
    if (m->atom_count() == 0) delete model_->release_molecule(*m);
  }
  std::vector<Residue*> added;
  for (int i = first; i < chain.atom_count(); ++i) {
    Residue* r = chain.atom(i).kit().residue();
    if (r == nullptr || r == no_residue || std::find(added.begin(), added.end(), r) != added.end()) continue;
    added.push_back(r);
    chain.add_residue(*r);
  }
}

int Sequence_editor_impl::insert_residue(int chain, int residue, const Text& file) {
  start();
  // The user kept another editor that is in the middle of its job: nothing is read.
  if (Editor::current() != this) return 0;
  if (chains_.molecule_count() == 0)
    return refuse(Text("There is no chain to insert the residue into: start a chain first."));
  chain = std::max(0, std::min(chain, chains_.molecule_count() - 1));
  Molecule& molecule = chains_.molecule(chain);

  // The file is read and its leading cap taken off in a model of its own, so that the work of
  // a residue added at a chain's end follows the residue, not the chain.
  Model_impl scratch(Model_kit::scratch);
  read_residue_file(file, scratch);
  const int added = scratch.residue_count();
  if (added < 3)
    // No residue proper between two caps: nothing of the file reaches the model.
    return refuse(Text("The file ") + file + " adds " + Text(added) +
                  " residues; a residue file holds a leading cap, the residue and a trailing cap.");

  residue = std::max(0, std::min(residue, molecule.residue_count() - 1));
  bool capped = false;
  // A residue of one joint after the first is the chain's closing cap when it is the kind of
  // residue the file closes chains with; a residue proper that lost its right neighbour (a
  // deleted cap) has one joint too, and is no cap to replace.
  // A file whose trailing cap is its residue's own end form closes no chain with a cap: its
  // chains end open, and a residue of one joint there is a nucleotide that lost its neighbour.
  const bool open_ended = is_form_of(scratch.residue(added - 1), scratch.residue(1));
  if (!open_ended && residue > 0 && molecule.residue(residue).joint_count() == 1 && end_atom(molecule.residue(residue)) == nullptr &&
      closes_chains_as(molecule.residue(residue), scratch.residue(added - 1))) {
    --residue;
    capped = true;
  }
  Residue& left = molecule.residue(residue);
  Residue& right = scratch.residue(1);
  Residue* next = residue + 1 < molecule.residue_count() ? &molecule.residue(residue + 1) : nullptr;
  // Refused here, nothing of the file reaches the model.
  if (left.joint_count() == 0 || right.joint_count() == 0)
    return refuse(left.joint_count() == 0 ? "No joints in left residue." : "No joints in right residue.");
  if (residue > 0 && left.joint_count() == 1 && joins_to(left.first_joint(), molecule.residue(residue - 1)))
    return refuse(Text("Residue ") + Text(Builder::residue_number(*model_, left)) + " (" + left.name() +
                  ") has no joint on its right side (its neighbour there was deleted): no residue can be joined "
                  "after it.");
  if (next != nullptr && next->joint_count() == 0) next = nullptr;

  Joint& l = left.second_joint();
  Joint& r1 = right.first_joint();
  Joint& r2 = right.second_joint();
  const double length1 = std::max(stub_to_terminal(l), stub_to_terminal(r1));
  const double length2 = next != nullptr ? std::max(stub_to_terminal(r2), stub_to_terminal(next->first_joint())) : 0;

  Residue& end_form = scratch.residue(added - 1);
  Atom* const open_end = next == nullptr ? end_atom(left) : nullptr;
  if (open_end != nullptr && open_ended && end_form.joint_count() > 0 && right.joint_count() > 1) {
    // The chain ends open (its last residue holds its end atom) and the file's trailing cap is
    // the residue's own end form: that form goes on, in place of the end atom, and the residue
    // before it takes its form inside the chain. The end atom is laid where the file's residue
    // has its partner, so the link gets the file's length and angle.
    Joint& r = end_form.first_joint();
    lay_like(l, r2);
    const double length = std::max(stub_to_terminal(l), stub_to_terminal(r));
    Atom& ta = l.terminal();
    Atom& tb = r.terminal();
    Cleaner rest(scratch);
    for (int k = 0; k < added - 1; ++k) rest.residues.append(&scratch.residue(k));
    connect(left, end_form, length);
    rest.clean();
    close_end(left);
    Array_of_ref<Residue> no_residues;
    Array_of_ref<Atom> gone;
    gone.append(open_end);
    model_->kit().selection().clear_picked();
    model_->remove(no_residues, gone);
    model_->merge(scratch);
    bond(ta, tb);
    if (ta.kit().molecule() == &molecule) take_into_chain(molecule, tb);
    else model_->detect_molecules();
  } else if (capped || next == nullptr) {
    // The new residue goes on its left side only and the file's trailing cap closes the chain.
    // Whatever stood where the new residue's terminal atom goes leaves: the chain's closing cap,
    // or else a stub atom of left that belongs to no residue of its own or is left's end atom.
    Atom& left_stub = l.stub();
    Atom& ta = l.terminal();
    Atom& tb = r1.terminal();
    Array_of_ref<Residue> old_cap;
    Array_of_ref<Atom> old_stub;
    if (!capped && (residue_of(left_stub) == nullptr || &left_stub == open_end)) old_stub.append(&left_stub);
    else if (capped && residue_of(left_stub) != nullptr) old_cap.append(residue_of(left_stub));
    Cleaner new_cap(scratch);
    mark_residue_of(new_cap, r1.stub());
    connect(left, right, length1);
    new_cap.clean();
    model_->kit().selection().clear_picked();
    model_->remove(old_cap, old_stub);
    model_->merge(scratch);
    bond(ta, tb);
    if (ta.kit().molecule() == &molecule) take_into_chain(molecule, tb);
    else model_->detect_molecules();
  } else {
    model_->merge(scratch);
    // The residues after `left`, which follow the new one.
    std::vector<Residue*> following;
    for (int k = residue + 1; k < molecule.residue_count(); ++k) following.push_back(&molecule.residue(k));
    Cleaner caps(*model_);
    mark_residue_of(caps, r1.stub());
    mark_residue_of(caps, r2.stub());
    Cleaner bonds(*model_);
    mark_stub_bond(bonds, l);
    mark_stub_bond(bonds, r1);
    join_residues(left, right, length1);
    bonds.clean();
    join_residues(right, *next, length2);
    caps.clean();
    model_->detect_molecules();
    if (!following.empty()) list_after(left, following);
  }
  renew_chains(Model_event::changed);
  stop();
  return added - 2;
}

void install_sequence_editor() {
  Sequence_editor::install([](Model& model) -> Sequence_editor* { return new Sequence_editor_impl(model); });
}

}  // namespace QV
