/*
 * Keeps a molecular model as five owning lists of atoms, bonds, molecules, residues and joints,
 * and carries out the edits that must keep those lists consistent with each other. Each way of
 * taking objects out (remove_atom, purge, remove, clear and the destructor) lets go of bonds and
 * the other dependents before the atoms they name. remove_atom, purge and remove send their atoms
 * through delete_atoms, which also updates the selection, energy terms, rigid-body joints and
 * removal listeners. clone and multiply go through copy, which numbers the source's objects and
 * rebuilds them in an empty target; multiply then merges that target in. Many changing calls first
 * refuse while the kit is running, and structural edits end by notifying listeners with a
 * Model_event hint.
 */
#include "Model/Model_impl.h"
#include "Storable/Storable.h"

#include "Atom_groups/Molecular_detector.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Expanded_atom_group.h"
#include "Atom_groups/Group_index.h"
#include "Atom_groups/ID.h"
#include "Atom_groups/Molecular_detector.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Residue_impl.h"
#include "Factory/Prototype_repository.h"
#include "Interaction/Composite_interaction.h"
#include "Model/Joint.h"
#include "Model/Owner_impl.h"
#include "Model/Sequence_editor.h"
#include "Model/Visual_style.h"
#include "Project/Project.h"
#include "Util/Flaw.h"
#include "memory/Freed_memory.h"

#include <algorithm>
#include <memory>

namespace QV {

namespace {

// Fails with a message naming the kind of object when given null; otherwise hands the pointer back
// so it can be used inline, as in atoms_.append(required(atom, "atom")).
template <class T>
T* required(T* object, const char* what) {
  if (object == nullptr) QV_FLAW(Text("A model can not take a null ") + what + ".");
  return object;
}

// Compares addresses, so only this very atom counts, not an equal one.
bool joins(const Bond& bond, const Atom& atom) {
  for (int i = 0; i < bond.atom_count(); ++i)
    if (&bond.atom(i) == &atom) return true;
  return false;
}

bool has_dead_atom(const Bond& bond) {
  for (int i = 0; i < bond.atom_count(); ++i)
    if (bond.atom(i).is_dead()) return true;
  return false;
}

// A joint without atoms stands on nothing; otherwise any one of its three atoms, compared by
// address, is enough.
bool stands_on(const Joint& joint, const Atom& atom) {
  return joint.has_atoms() && (&joint.stub() == &atom || &joint.terminal() == &atom || &joint.directional() == &atom);
}

bool stands_on_dead_atom(const Joint& joint) {
  return joint.has_atoms() && (joint.stub().is_dead() || joint.terminal().is_dead() || joint.directional().is_dead());
}

// A residue can only drop what is marked dead. To drop exactly the doomed entries, entries marked
// dead earlier (still waiting for a purge) are revived for the moment and marked again after.
template <class T, class Count, class At, class Drop>
void drop_exactly(const std::vector<T*>& doomed, Count count, At at, Drop drop) {
  // Example: the residue lists A (marked dead earlier), B and C, and doomed is {B}. A is revived,
  // B is marked, drop() removes only B, and A is marked dead again to wait for purge.
  std::vector<T*> waiting;
  const int n = count();
  for (int i = 0; i < n; ++i) {
    T& item = at(i);
    if (item.is_dead() && std::find(doomed.begin(), doomed.end(), &item) == doomed.end()) {
      waiting.push_back(&item);
      item.set_dead(false);
    }
  }
  for (T* item : doomed) item->set_dead(true);
  drop();
  for (T* item : waiting) item->set_dead(true);
}

}  // namespace

// The default model is the working form.
Model_impl::Model_impl() : Model_impl(Model_kit::working) {}

// Each model holds clones of the repository's prototypes, so set_atom_prototype and
// set_bond_prototype replace only this model's copies.
Model_impl::Model_impl(Model_kit::Form kit_form) : kit_(*this, kit_form) {
  atom_prototype_ = Own<Atom>(prototype<Atom>().clone());
  bond_prototype_ = Own<Bond>(prototype<Bond>().clone());
}

// A bond leaves its atoms when it is deleted, so every bond goes while its atoms still exist.
Model_impl::~Model_impl() {
  // Joints, residues and molecules name atoms too, so they are also cleared before the atoms.
  joints_.clear();
  residues_.clear();
  molecules_.clear();
  bonds_.clear();
  atoms_.clear();
  bond_prototype_.reset();
  atom_prototype_.reset();
}

// Each accessor checks i against the list's size through checked_group_index, which gets the group
// and element names for its message, before indexing.
const Atom& Model_impl::atom(int i) const { return atoms_.at(checked_group_index(i, atoms_.size(), "model", "atoms")); }
Atom& Model_impl::atom(int i) { return atoms_.at(checked_group_index(i, atoms_.size(), "model", "atoms")); }
const Bond& Model_impl::bond(int i) const { return bonds_.at(checked_group_index(i, bonds_.size(), "model", "bonds")); }
Bond& Model_impl::bond(int i) { return bonds_.at(checked_group_index(i, bonds_.size(), "model", "bonds")); }
const Molecule& Model_impl::molecule(int i) const {
  return molecules_.at(checked_group_index(i, molecules_.size(), "model", "molecules"));
}
Molecule& Model_impl::molecule(int i) {
  return molecules_.at(checked_group_index(i, molecules_.size(), "model", "molecules"));
}
const Residue& Model_impl::residue(int i) const {
  return residues_.at(checked_group_index(i, residues_.size(), "model", "residues"));
}
Residue& Model_impl::residue(int i) {
  return residues_.at(checked_group_index(i, residues_.size(), "model", "residues"));
}
const Joint& Model_impl::joint(int i) const {
  return joints_.at(checked_group_index(i, joints_.size(), "model", "joints"));
}
Joint& Model_impl::joint(int i) { return joints_.at(checked_group_index(i, joints_.size(), "model", "joints")); }

namespace {

// Deletes the residue after its atoms and joints that still name it have been given the
// placeholder residue, so that none of them keeps pointing at it.
void delete_residue(Residue* residue) {
  // The placeholder is the residue prototype, which is never deleted here.
  Residue& placeholder = Residue_impl::prototype();
  for (int i = 0; i < residue->atom_count(); ++i) {
    Atom_kit& kit = residue->atom(i).kit();
    // An atom whose kit already names another residue keeps it; only links back to this residue
    // are replaced.
    if (kit.residue() == residue) kit.set_residue(&placeholder);
  }
  for (int i = 0; i < residue->joint_count(); ++i)
    if (&residue->joint(i).residue() == residue) residue->joint(i).set_residue(placeholder);
  delete residue;
}

}  // namespace

// The molecules drop the deleted residues too.
void Model_impl::purge_residues() {
  // The dead residues leave the list before deletion; the molecules purge theirs while the
  // residues still exist, so none is left listing a deleted one.
  std::vector<Residue*> doomed = residues_.take_if([](Residue& r) { return r.is_dead(); });
  if (doomed.empty()) return;
  for (int i = 0; i < molecules_.size(); ++i) molecules_.at(i).purge_residues();
  for (Residue* r : doomed) delete_residue(r);
}

// Negative when the atom is not in this model, as remove_atom relies on.
int Model_impl::index_of_atom(const Atom& atom) const { return atoms_.index_of(&atom); }

Model* Model_impl::clone() const {
  // unique_ptr deletes the new model if copy fails partway.
  std::unique_ptr<Model_impl> copy(new Model_impl);
  // const_cast because copy writes atom numbers, residue and molecule IDs and joint local IDs onto
  // the source.
  Model_impl::copy(const_cast<Model_impl&>(*this), *copy, 1, nullptr);
  return copy.release();
}

// Example: a model of 3 atoms multiplied with n = 2 gets 6 new atoms appended, 9 in all; the
// original 3 stay.
void Model_impl::multiply(int n, Expanded_atom_group* group) {
  kit_.refuse_change_while_running();
  std::unique_ptr<Model_impl> copies(new Model_impl);
  // The copies are built in an empty scratch model so that copy's offsets start at zero.
  copy(*this, *copies, n, group);
  // merge makes the scratch model forget its objects, so its destruction deletes only its own
  // prototypes and kit.
  merge(*copies);
}

namespace {

// The number the copy gave a source atom; an object that refers to an atom outside the source
// fails instead of being joined to some other atom of the copy.
int number_in(const Array_of_own<Atom>& atoms, const Atom& atom) {
  // p is the number copy gave the atom; the address check catches an atom of another model whose
  // number happens to fall in range, say 2 in a five-atom source where atoms_.at(2) is a different
  // atom.
  const int p = atom.kit().number();
  if (p < 0 || p >= atoms.size() || &atoms.at(p) != &atom) QV_FLAW("The model refers to an atom it does not hold.");
  return p;
}

}  // namespace

void Model_impl::copy(Model_impl& source, Model_impl& target, int n, Expanded_atom_group* group) {
  source.copying_ = true;
  const int atom_total = source.atoms_.size();
  const int joint_total = source.joints_.size();

  // Atoms are numbered from 0 so that number_in finds each one's place; residue IDs start at 1 and
  // molecule IDs at 0.
  for (int i = 0; i < atom_total; ++i) source.atoms_.at(i).kit().set_number(i);
  for (int i = 0; i < source.residues_.size(); ++i) source.residues_.at(i).set_ID(Text(i + 1));
  for (int i = 0; i < source.molecules_.size(); ++i) source.molecules_.at(i).set_ID(Text(i));

  target.set_atom_prototype(source.atom_prototype().clone());
  // The target's prototypes are clones of the source's, with their visuals hidden.
  target.atom_prototype().kit().visuals().show(false);
  target.set_bond_prototype(source.bond_prototype().clone());
  target.bond_prototype().kit().visuals().show(false);

  // The style given to each copied bond that already has visuals.
  const Visual_style ball_and_stick(2);
  for (int k = 0; k < n; ++k) {
    // Offsets of copy k in the target, valid only because the target starts empty. Example: 4
    // atoms and n = 3 put copy 2's atoms at places 8 to 11.
    const int a = k * atom_total;
    const int j = k * joint_total;

    for (int i = 0; i < atom_total; ++i) {
      Atom* atom = source.atoms_.at(i).clone();
      target.add_atom(atom);
      if (group) group->add(*atom);
    }

    for (int i = 0; i < source.bonds_.size(); ++i) {
      const Bond& from = source.bonds_.at(i);
      const int p = number_in(source.atoms_, from.atom(0));
      const int q = number_in(source.atoms_, from.atom(1));
      Order order;
      from.order(order);
      // The target's bond prototype makes the bond between the copies of the source bond's atoms,
      // with the source bond's order.
      Bond* bond = target.bond_prototype().create(target.atom(a + p), target.atom(a + q), order);
      target.add_bond(bond);
      // Only bonds that already have visuals are shown and restyled; the rest get none made here.
      if (Visual_bond_composite* visuals = bond->kit().existing_visuals()) {
        visuals->show(true);
        visuals->set_style(ball_and_stick);
        visuals->renew();
      }
    }

    for (int i = 0; i < joint_total; ++i) {
      Joint& from = source.joints_.at(i);
      // The source joint's local ID becomes its place, which is how the residue pass below finds
      // each joint's copy.
      from.set_local_ID(Text(i));
      Joint* joint = new Joint(target.atom(a + number_in(source.atoms_, from.stub())),
                               target.atom(a + number_in(source.atoms_, from.terminal())),
                               target.atom(a + number_in(source.atoms_, from.directional())));
      target.add_joint(joint);
      // Copy k's joints get local IDs j + i, unique across copies: with 2 joints, copy 1 has "2"
      // and "3".
      joint->set_local_ID(Text(j + i));
    }

    for (int i = 0; i < source.residues_.size(); ++i) {
      const Residue& from = source.residues_.at(i);
      // The residue is cloned from the repository's prototype, not the source; only the name,
      // short name, alias and comment that are set carry over.
      Residue* residue = prototype<Residue>().clone();
      target.add_residue(residue);
      if (from.has_name()) residue->set_name(from.name());
      if (from.has_short()) residue->set_short(from.short_name());
      if (from.has_alias()) residue->set_alias(from.alias());
      if (from.has_comment()) residue->set_comment(from.comment());
      for (int m = 0; m < from.atom_count(); ++m)
        residue->add_atom(target.atom(a + number_in(source.atoms_, from.atom(m))));
      for (int m = 0; m < from.joint_count(); ++m) {
        const Joint& joint = from.joint(m);
        const int local = joint.local_ID().to_int();
        // The local ID must be in range and lead back to this very joint; otherwise the residue
        // names a joint this model does not hold.
        if (local < 0 || local >= joint_total || &source.joints_.at(local) != &joint)
          QV_FLAW("A residue of the model refers to a joint the model does not hold.");
        residue->add_joint(target.joint(j + local));
      }
    }

    for (int i = 0; i < source.molecules_.size(); ++i) {
      const Molecule& from = source.molecules_.at(i);
      Molecule* molecule = prototype<Molecule>().clone();
      target.add_molecule(molecule);
      // Molecules are given only atoms; their residues come from rebuild_residues, not from the
      // source molecule's list.
      for (int m = 0; m < from.atom_count(); ++m)
        molecule->add_atom(target.atom(a + number_in(source.atoms_, from.atom(m))));
      molecule->rebuild_residues();
    }
  }
  source.copying_ = false;
}

void Model_impl::remove_atom(Atom& atom) {
  kit_.refuse_change_while_running();
  // Fails when the atom is not held by this model.
  if (index_of_atom(atom) < 0) QV_FLAW("No such reference.");

  // Bonds on the atom are deleted first, while it still exists.
  for (Bond* bond : bonds_.take_if([&atom](Bond& b) { return joins(b, atom); })) delete bond;

  // Each residue drops exactly these joints; joints marked dead earlier stay listed for purge.
  // Then the joints are deleted.
  const std::vector<Joint*> joints = joints_.take_if([&atom](Joint& j) { return stands_on(j, atom); });
  if (!joints.empty()) {
    for (int i = 0; i < residues_.size(); ++i) {
      Residue& r = residues_.at(i);
      drop_exactly(
          joints, [&r] { return r.joint_count(); }, [&r](int k) -> Joint& { return r.joint(k); },
          [&r] { r.purge_joints(); });
    }
    for (Joint* joint : joints) delete joint;
  }

  for (int i = 0; i < molecules_.size(); ++i) {
    Molecule& m = molecules_.at(i);
    // Going from the end, a removal does not shift the entries still to be checked.
    for (int k = m.atom_count() - 1; k >= 0; --k)
      if (&m.atom(k) == &atom) m.remove_atom(atom);
  }
  // The residues drop exactly this atom, as they did the joints.
  const std::vector<Atom*> doomed{&atom};
  for (int i = 0; i < residues_.size(); ++i) {
    Residue& r = residues_.at(i);
    drop_exactly(
        doomed, [&r] { return r.atom_count(); }, [&r](int k) -> Atom& { return r.atom(k); },
        [&r] { r.purge_atoms(); });
  }
  // A one-element list is already in pointer order.
  delete_atoms({&atom});
  kit_.notify(Model_event::changed);
}

void Model_impl::delete_atoms(const std::vector<const Atom*>& sorted) {
  if (sorted.empty()) return;
  Selection& selection = kit_.selection();
  // The header's list of holders is handled in this order, before the atoms are taken out and
  // deleted.
  for (const Atom* a : sorted) selection.forget_atom(*a);
  if (kit_.has_interactions()) kit_.interactions().remove_terms_on(sorted);
  if (kit_.has_rigid_body()) kit_.rigid_body().remove_joints_on(sorted);
  std::vector<Atom*> taken;
  // Only atoms this model holds are taken. Example: atoms [A, B, C, D] and sorted {B, D} give
  // places {1, 3} and leave [A, C].
  const std::vector<int> places = atoms_.take_listed(sorted, taken);
  for (Atom* a : taken) delete a;
  // The places are those before removal, ascending, and are reported after the atoms are deleted.
  report_removed_atoms(*this, places);
}

void Model_impl::close() {
  // The project hands back the model it removed, which is this one; after the delete nothing may
  // touch a member.
  Model* me = Project::instance().remove_model(*this);
  delete me;
  // What its atoms, bonds and views held goes back to the system, not only to the pools and heap.
  release_freed_memory();
}

void Model_impl::clear() {
  kit_.refuse_change_while_running();
  // Picked atoms are dropped before any atom goes.
  kit_.selection().clear_picked();
  // The added energy terms (restraints, springs) and the rigid-body joints name atoms about to go.
  if (kit_.has_interactions()) kit_.interactions().remove_all();
  if (kit_.has_rigid_body()) kit_.rigid_body().clear();
  // The places 0 to n-1 are recorded before the lists empty; 3 atoms give {0, 1, 2}.
  std::vector<int> places(atoms_.size());
  for (int i = 0; i < atoms_.size(); ++i) places[i] = i;
  // Same order as the destructor: what names atoms goes before the atoms.
  joints_.clear();
  residues_.clear();
  molecules_.clear();
  bonds_.clear();
  atoms_.clear();
  // Told as any removal is, so that nothing goes on naming the atoms by their places.
  report_removed_atoms(*this, places);
  kit_.notify(Model_event::changed);
}

// The lists empty without deleting anything; merge calls this on the model it took the objects
// from, so that model no longer deletes them.
void Model_impl::forget() {
  atoms_.forget();
  bonds_.forget();
  molecules_.forget();
  residues_.forget();
  joints_.forget();
}

void Model_impl::delete_dead_bonds() {
  // Dead bonds and bonds on a dead atom are taken out and deleted in one pass.
  for (Bond* bond : bonds_.take_if([](Bond& b) { return b.is_dead() || has_dead_atom(b); })) delete bond;
}

// Whatever depends on a dead object dies with it; bonds go before their atoms.
void Model_impl::purge() {
  kit_.refuse_change_while_running();
  // A dead molecule takes its residues and atoms with it: they are marked dead for the passes
  // below, then the molecule is deleted.
  for (Molecule* m : molecules_.take_if([](Molecule& m) { return m.is_dead(); })) {
    for (int i = 0; i < m->residue_count(); ++i) m->residue(i).set_dead(true);
    for (int i = 0; i < m->atom_count(); ++i) m->atom(i).set_dead(true);
    delete m;
  }

  // A dead residue marks its joints and atoms dead.
  for (int i = 0; i < residues_.size(); ++i) {
    Residue& r = residues_.at(i);
    if (r.is_alive()) continue;
    for (int k = 0; k < r.joint_count(); ++k) r.joint(k).set_dead(true);
    for (int k = 0; k < r.atom_count(); ++k) r.atom(k).set_dead(true);
  }

  delete_dead_bonds();

  // A joint on any dead atom dies.
  for (int i = 0; i < joints_.size(); ++i) {
    Joint& joint = joints_.at(i);
    if (stands_on_dead_atom(joint)) joint.set_dead(true);
  }

  // Every residue drops its dead joints and atoms; one left without atoms is marked dead and
  // deleted below.
  for (int i = 0; i < residues_.size(); ++i) {
    Residue& r = residues_.at(i);
    r.purge_joints();
    r.purge_atoms();
    if (r.atom_count() == 0) r.set_dead(true);
  }

  // The test also changes each molecule: it drops its dead residues and atoms, and only the ones
  // left empty are taken out and deleted.
  for (Molecule* m : molecules_.take_if([](Molecule& m) {
         m.purge_residues();
         m.purge_atoms();
         if (m.atom_count() == 0) return true;
         m.purge_residues();
         return false;
       }))
    delete m;

  // delete_residue moves the atoms still naming the residue onto the placeholder; the atoms are
  // deleted only after.
  for (Residue* r : residues_.take_if([](Residue& r) { return r.is_dead(); })) delete_residue(r);
  for (Joint* j : joints_.take_if([](Joint& j) { return j.is_dead(); })) delete j;
  std::vector<const Atom*> dead;
  for (int i = 0; i < atoms_.size(); ++i)
    if (atoms_.at(i).is_dead()) dead.push_back(&atoms_.at(i));
  // delete_atoms needs ascending pointer order for its binary search.
  std::sort(dead.begin(), dead.end());
  delete_atoms(dead);

  // The residue chains may have lost members: the sequence editor renews them at once. Without
  // the building library there is no editor to make.
  if (kit_.has_sequence_editor() || Sequence_editor::installed()) kit_.sequence_editor().renew_chains(Model_event::changed);
  kit_.notify(Model_event::changed);
}

namespace {

// Keeps first-seen order and drops repeats, so an atom reached through two residues is handled
// once.
template <class T>
void add_once(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

// The same deletions as purge, found from the doomed objects instead of by passes over the model:
// bonds through their atoms, residues and molecules through the atoms' kits. Only joints have no
// way back to the atoms they stand on, so their pointers are compared, without visiting the atoms.
void Model_impl::remove(const Array_of_ref<Residue>& residues, const Array_of_ref<Atom>& atoms) {
  kit_.refuse_change_while_running();
  const Residue* const no_residue = &Residue_impl::prototype();
  const Molecule* const no_molecule = &Molecule_impl::prototype();
  std::vector<Residue*> dead_residues;
  std::vector<Atom*> dead_atoms;
  std::vector<Joint*> dead_joints;
  for (int i = 0; i < residues.size(); ++i) {
    Residue& r = *residues.pointer(i);
    add_once(dead_residues, &r);
    for (int k = 0; k < r.atom_count(); ++k) add_once(dead_atoms, &r.atom(k));
    for (int k = 0; k < r.joint_count(); ++k) add_once(dead_joints, &r.joint(k));
  }
  for (int i = 0; i < atoms.size(); ++i) add_once(dead_atoms, atoms.pointer(i));
  // With no residues and no atoms there is nothing to do and no notification.
  if (dead_residues.empty() && dead_atoms.empty()) return;

  // A sorted copy makes the doomed test a binary search and is the order delete_atoms needs.
  std::vector<const Atom*> sorted(dead_atoms.begin(), dead_atoms.end());
  std::sort(sorted.begin(), sorted.end());
  auto doomed = [&sorted](const Atom& a) { return std::binary_search(sorted.begin(), sorted.end(), &a); };
  for (int i = 0, n = joints_.size(); i < n; ++i) {
    Joint& j = joints_.at(i);
    if (j.has_atoms() && (doomed(j.stub()) || doomed(j.terminal()) || doomed(j.directional())))
      add_once(dead_joints, &j);
  }
  std::vector<Bond*> dead_bonds;
  // Each bond on a doomed atom is found through the atom's own bond list.
  for (Atom* a : dead_atoms)
    for (int i = 0, n = a->bound_count(); i < n; ++i) add_once(dead_bonds, &a->bond(i));

  // Marked dead first so that purge_joints and purge_atoms in the residues below drop them.
  for (Residue* r : dead_residues) r->set_dead(true);
  for (Atom* a : dead_atoms) a->set_dead(true);
  for (Joint* j : dead_joints) j->set_dead(true);

  // The living residues that list a doomed atom or joint drop it; one left without atoms goes.
  std::vector<Residue*> touched;
  for (Atom* a : dead_atoms) {
    Residue* r = a->kit().residue();
    // Residues already doomed, the placeholder and null are skipped; each touched residue is
    // purged once.
    if (r != nullptr && r != no_residue && r->is_alive()) add_once(touched, r);
  }
  for (Joint* j : dead_joints)
    if (&j->residue() != no_residue && j->residue().is_alive()) add_once(touched, &j->residue());
  for (Residue* r : touched) {
    r->purge_joints();
    r->purge_atoms();
    if (r->atom_count() == 0) {
      r->set_dead(true);
      // Only living residues were touched, so one that empties here is not yet in the list.
      dead_residues.push_back(r);
    }
  }

  // The molecules drop the doomed atoms and residues; one left without atoms goes.
  std::vector<Molecule*> molecules;
  for (Atom* a : dead_atoms) {
    Molecule* m = a->kit().molecule();
    if (m == nullptr || m == no_molecule) continue;
    // The atom leaves its molecule one at a time; the molecule is remembered for the residue pass.
    m->remove_atom(*a);
    add_once(molecules, m);
  }
  for (Molecule* m : molecules) {
    for (Residue* r : dead_residues) m->remove_residue(*r);
    // take answers false for a molecule this model does not list, and then nothing is deleted.
    if (m->atom_count() == 0 && molecules_.take(m)) delete m;
  }

  // Bonds go while their atoms still exist, residues while their atoms still name them.
  for (Bond* b : dead_bonds)
    if (bonds_.take(b)) delete b;
  for (Residue* r : dead_residues)
    if (residues_.take(r)) delete_residue(r);
  for (Joint* j : dead_joints)
    if (joints_.take(j)) delete j;
  delete_atoms(sorted);

  if (kit_.has_sequence_editor() || Sequence_editor::installed()) kit_.sequence_editor().renew_chains(Model_event::changed);
  kit_.notify(Model_event::changed);
}

void Model_impl::merge(Model& other) {
  kit_.refuse_change_while_running();
  // Merging into itself would add each object to the list that already holds it.
  if (&other == this) QV_FLAW("A model can not be merged into itself.");
  // Room is reserved first so the lists grow at most once each.
  atoms_.reserve_more(other.atom_count());
  bonds_.reserve_more(other.bond_count());
  residues_.reserve_more(other.residue_count());
  molecules_.reserve_more(other.molecule_count());
  // add_atom also points each atom's owner record at this model.
  for (int i = 0; i < other.atom_count(); ++i) add_atom(&other.atom(i));
  for (int i = 0; i < other.bond_count(); ++i) add_bond(&other.bond(i));
  for (int i = 0; i < other.residue_count(); ++i) add_residue(&other.residue(i));
  for (int i = 0; i < other.molecule_count(); ++i) add_molecule(&other.molecule(i));
  for (int i = 0; i < other.joint_count(); ++i) add_joint(&other.joint(i));
  kit_.selection().take_over(other.kit().selection());
  // The other model keeps no pointers to what this one now owns.
  other.forget();
  kit_.notify(Model_event::changed);
}

void Model_impl::move(const Vector_3D& v) {
  // Listeners hear one moved hint after all atoms have moved, not one per atom.
  for (int i = 0; i < atoms_.size(); ++i) atoms_.at(i).move_by(v, false);
  kit_.notify(Model_event::moved);
}

void Model_impl::rotate(const Vector_3D& axis, double angle) {
  // The rotation axis passes through the origin.
  const Point_3D_impl origin(0, 0, 0);
  for (int i = 0; i < atoms_.size(); ++i) atoms_.at(i).transform(axis, origin, angle);
  kit_.notify(Model_event::moved);
}

// The model owns the given atom from here on.
void Model_impl::set_atom_prototype(Atom* atom) { atom_prototype_ = Own<Atom>(atom); }

void Model_impl::set_bond_prototype(Bond* bond) { bond_prototype_ = Own<Bond>(bond); }

const Atom& Model_impl::atom_by_id(const ID& id) const {
  // A linear search; fails when no atom has the ID.
  for (int i = 0; i < atoms_.size(); ++i)
    if (atoms_.at(i).id() == id) return atoms_.at(i);
  const_cast<Model_kit&>(kit_).notify(Model_event::moved);
  QV_FLAW("No atom with such ID.");
}

Atom& Model_impl::atom_by_id(const ID& id) {
  for (int i = 0; i < atoms_.size(); ++i)
    if (atoms_.at(i).id() == id) return atoms_.at(i);
  QV_FLAW("No atom with such ID.");
}

void Model_impl::add_atom(Atom* atom) {
  kit_.refuse_change_while_running();
  // The atom is checked for null before the owner record is set.
  atoms_.append(required(atom, "atom"));
  atom->set_owner_record(&atom_owner_);
}

void Model_impl::add_bond(Bond* bond) {
  kit_.refuse_change_while_running();
  bonds_.append(required(bond, "bond"));
}

void Model_impl::detect_molecules() { Molecular_detector::detect(*this); }

void Model_impl::add_molecule(Molecule* molecule) { molecules_.append(required(molecule, "molecule")); }

// The caller owns the molecule afterwards; fails when this model does not list it.
Molecule* Model_impl::release_molecule(Molecule& molecule) {
  if (!molecules_.take(&molecule)) QV_FLAW("No such reference.");
  return &molecule;
}

// Example: with 2 empty molecules among 5, both are deleted, 3 remain and 2 is returned.
int Model_impl::delete_empty_molecules() {
  const std::vector<Molecule*> empty = molecules_.take_if([](Molecule& m) { return m.atom_count() == 0; });
  for (Molecule* m : empty) delete m;
  return static_cast<int>(empty.size());
}

void Model_impl::add_residue(Residue* residue) { residues_.append(required(residue, "residue")); }

void Model_impl::reserved() { QV_FLAW("Fix me"); }

// A linear search over the local IDs, such as copy sets; fails naming the ID when none matches.
Joint& Model_impl::joint_by_local_id(const Text& id) {
  for (int i = 0; i < joints_.size(); ++i)
    if (joints_.at(i).local_ID() == id) return joints_.at(i);
  QV_FLAW(Text("No joint with local ID '") + id + "'.");
}

void Model_impl::add_joint(Joint* joint) { joints_.append(required(joint, "joint")); }

bool Model_impl::write(Text_output& out) { return kit_.storable().write(out); }

bool Model_impl::save(const Text& file_name, const Text& format, Text* format_used, int option) {
  // Any nonzero option is passed on as true.
  return kit_.storable().save(file_name, format, format_used, option != 0);
}

// load_replacing, load and pull_on each refuse while running, leave the file work to the kit's
// storable and then notify changed.
void Model_impl::load_replacing(const Text& file_name, const Text& format) {
  kit_.refuse_change_while_running();
  kit_.storable().open(file_name, format);
  kit_.notify(Model_event::changed);
}

void Model_impl::load(const Text& file_name, const Text& format) {
  kit_.refuse_change_while_running();
  kit_.storable().load(file_name, format, false);
  kit_.notify(Model_event::changed);
}

void Model_impl::pull_on(const Text& file_name, const Text& format) {
  kit_.refuse_change_while_running();
  kit_.storable().pull_on(file_name, format);
  kit_.notify(Model_event::changed);
}

// Every atom's name is set to an empty Text and every molecule's IDs are cleared.
void Model_impl::clear_names() {
  for (int i = 0; i < atoms_.size(); ++i) atoms_.at(i).set_name(Text(""));
  for (int i = 0; i < molecules_.size(); ++i) molecules_.at(i).clear_IDs();
}

}  // namespace QV
