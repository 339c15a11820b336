/*
 * Builds and serves the per-model services of one model. The constructor uses the Form to decide
 * which parts exist. The builders and the scratch group are made on first request and then kept,
 * and box() works the same way. Listeners are attached, counted and run through the kit, and
 * notify stays silent while suspended is not 0. The interactions and simulator accessors fail when
 * the form left those parts out. refuse_change_while_running reads busy, writing_ and run_name,
 * which Run_hold and its Writing scope raise and restore.
 */
#include "Model/Model_kit.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Interaction/Composite_interaction.h"
#include "Model/Add_builder.h"
#include "Model/Cleaner.h"
#include "Model/Crystal_builder.h"
#include "Model/Sequence_editor.h"
#include "Simulations/Model_as_md_subject.h"
#include "Model/Model.h"
#include "Model/Model_interaction_factory.h"
#include "Model/Rigid_body_impl.h"
#include "Simulations/MD_simulator_impl.h"
#include "Storable/Storable.h"
#include "Util/Flaw.h"

namespace QV {

// Members start in declaration order, not in the order written here. box_ is declared before
// boundary_conditions_, so box() finds an empty but constructed Own and fills it.
// current_simulator_ comes after first_simulator_, so it can point into it.
Model_kit::Model_kit(Model& model, Form form)
    : file_name(form == prototype ? "" : "New.qvl"),
      model_(&model),
      replica_(*this, form != scratch),
      views_(model),
      interactions_(form != prototype ? new Composite_interaction : nullptr),
      selection_(model),
      first_simulator_(form == working ? new MD_simulator_impl(model) : nullptr),
      second_simulator_(form == working ? new MD_simulator_impl(model) : nullptr),
      current_simulator_(form == working ? &first_simulator_() : nullptr),
      boundary_conditions_(box()),
      rigid_body_(form != prototype ? new Rigid_body_impl : nullptr),
      storable_(new Storable(model)) {
  // The prototype and scratch forms stop here. They get no force-field term and no HMC method.
  if (form != working) return;
  // Checked as they are used: each of these must exist in a working kit.
  interactions_();
  first_simulator_();
  second_simulator_();
  rigid_body_();
  // The energy terms' force-field member is the model's standard interaction, built by the factory
  // for this model.
  interactions_().set_member(Model_interaction_factory::make(model));
  // Only the second simulator is switched to HMC; the first keeps the method it was built with.
  second_simulator_().set_method("HMC");
}

Model_kit::~Model_kit() = default;

// current_simulator_ is null unless the form was working, so any other kit fails here.
MD_simulator& Model_kit::current_simulator() const {
  if (current_simulator_ == nullptr) QV_FLAW("No simulator.");
  return *current_simulator_;
}

// For example, 1 makes the second simulator current, and 2 or -1 fails before current_simulator_
// is touched.
void Model_kit::set_current_simulator(int which) {
  if (which != 0 && which != 1) QV_FLAW("No such simulator.");
  current_simulator_ = which == 0 ? &first_simulator_() : &second_simulator_();
}

// Only the add path refuses null; a detach is handed to the listener list as given.
void Model_kit::attach(Listener* listener, bool add) {
  if (!add) {
    listeners_.detach(listener);
    return;
  }
  if (listener == nullptr) QV_FLAW("A model listener can not be null.");
  listeners_.attach(listener);
}

// Slots whose pointer is null are skipped, so the count can be lower than listeners_.size().
int Model_kit::listener_count() const {
  int n = 0;
  for (int i = 0; i < listeners_.size(); ++i)
    if (listeners_.pointer(i)) ++n;
  return n;
}

void Model_kit::notify(Model_event::Hint hint) {
  // A hint raised while suspended is dropped, not queued for later.
  if (suspended != 0) return;
  listeners_.fire(hint);
}

Box_impl& Model_kit::box() {
  if (!box_.is_valid()) box_ = Own<Box_impl>(new Box_impl);
  return box_();
}

Crystal_builder& Model_kit::crystal_builder() {
  if (!crystal_builder_.is_valid()) crystal_builder_ = Own<Crystal_builder>(QV::prototype<Crystal_builder>().clone(*model_));
  return crystal_builder_();
}

Sequence_editor& Model_kit::sequence_editor() {
  if (!sequence_editor_.is_valid()) sequence_editor_ = Own<Sequence_editor>(Sequence_editor::make(*model_));
  return sequence_editor_();
}

Add_builder& Model_kit::add_builder() {
  if (!add_builder_.is_valid()) add_builder_ = Own<Add_builder>(QV::prototype<Add_builder>().create(*model_));
  return add_builder_();
}

Arbitrary_atom_group& Model_kit::arbitrary_group() {
  if (!scratch_group_.is_valid()) scratch_group_ = Own<Arbitrary_atom_group>(new Arbitrary_atom_group);
  return scratch_group_();
}

Model_as_md_subject* Model_kit::new_md_subject() { return new Model_as_md_subject(*model_); }

// Atoms and bonds are only collected during the scan and removed afterwards in one clean. Removing
// them inside the loops would shift the indices still being read.
void Model_kit::strip(bool quiet) {
  Cleaner cleaner(*model_);
  for (int i = 0, n = model_->atom_count(); i < n; ++i) {
    Atom& atom = model_->atom(i);
    if (atom.kit().mot_type() == "0") cleaner.atoms.append(&atom);
  }
  Order order;
  for (int i = 0, n = model_->bond_count(); i < n; ++i) {
    Bond& bond = model_->bond(i);
    if (bond.order(order) == Order::Dummy) cleaner.bonds.append(&bond);
  }
  // The message needs both lists empty and quiet false. clean() still runs afterwards either way.
  if (cleaner.atoms.size() == 0 && cleaner.bonds.size() == 0 && !quiet) User::instance().info("There is nothing to strip.");
  cleaner.clean();
}

// For example, if run_name is null while busy is 1, refusals name "A minimisation or simulation".
Text Model_kit::running() const { return run_name ? run_name : "A minimisation or simulation"; }

void Model_kit::refuse_change_while_running(const char* what) const {
  // For example, busy 1 with writing_ 0 fails with "A minimisation is running on the model: its
  // atoms can not be changed until it ends." With writing_ 1, or with busy 0, it returns quietly.
  if (busy > 0 && writing_ == 0) QV_FLAW(running() + " is running on the model: " + what + " can not be changed until it ends.");
}

Composite_interaction& Model_kit::interactions() {
  if (!interactions_.is_valid()) QV_FLAW("No composite interaction.");
  return interactions_();
}

}  // namespace QV
