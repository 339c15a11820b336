#ifndef QV_MODEL_MODEL_KIT_H
#define QV_MODEL_MODEL_KIT_H

#include "Event/Command.h"
#include "Event/Event.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box_impl.h"
#include "Model/Model_event.h"
#include "Model/Model_view_composite.h"
#include "Model/Replica.h"
#include "Model/Rigid_body.h"
#include "Model/Selection.h"
#include "Util/DbC.h"
#include "Util/Own.h"
#include "Util/Text.h"

namespace QV {

class Add_builder;
class Arbitrary_atom_group;
class Composite_interaction;
class Crystal_builder;
class MD_simulator;
class Model;
class Storable;
class Model_as_md_subject;
class Sequence_editor;

// The per-model services every model carries by value: its header texts and file name, its force
// field, its change listeners, its windows, its energy terms, the picked atoms, two simulators,
// the periodic box with the boundary conditions, the rigid-body description and the busy count.
// Members are built in declaration order and destroyed in reverse, so that nothing outlives what
// it refers to; a member that fails to build takes down those built before it.
class Model_kit : public DbC {
 public:
  using Listener = Command_1<Model_event::Hint>;

  // The working form has the file name "New.qvl", its energy terms (with the model's standard
  // interaction as their force-field term), two simulators, the second one set to "HMC", and an
  // empty rigid body. The prototype form, which only the registered model prototype carries, has
  // an empty file name and none of the energy terms, simulators or rigid body. The scratch form
  // holds what a file read gives until it is handed to the model it was read for: energy terms
  // without a force-field term (for the file's restraints), a rigid body, no simulators and no
  // force field.
  enum Form { working, prototype, scratch };

  explicit Model_kit(Model& model, Form form = working);
  ~Model_kit() override;
  Model_kit(const Model_kit&) = delete;
  Model_kit& operator=(const Model_kit&) = delete;

  const Model& model() const { return *model_; }
  Model& model() { return *model_; }

  // add: appends the listener, owned from now on (null is refused). Otherwise deletes that
  // same listener, found by identity; one not attached fails with "No such reference.".
  // A listener detached while the listeners run is deleted after they have run.
  void attach(Listener* listener, bool add);
  int listener_count() const;
  // Runs every listener in attachment order with the hint, unless suspended is set.
  void notify(Model_event::Hint hint);

  Model_view_composite& views() { return views_; }
  const Model_view_composite& views() const { return views_; }
  // Takes the window's view over.
  void add_view(Model_view* view) { views_.add(view); }

  Selection& selection() { return selection_; }
  const Selection& selection() const { return selection_; }

  // Made on first request and kept: the builders from the repository's Crystal_builder* and
  // Add_builder* entries (a missing entry fails), and the sequence editor (from the installed
  // maker; none installed fails).
  Crystal_builder& crystal_builder();
  Sequence_editor& sequence_editor();
  Add_builder& add_builder();
  bool has_sequence_editor() const { return sequence_editor_.is_valid(); }
  // The scratch atom group of the coordinate reader, made on first request.
  Arbitrary_atom_group& arbitrary_group();
  // A new MD subject over the whole model; the caller owns it.
  Model_as_md_subject* new_md_subject();

  // Removes, in one purge, the atoms whose micro-object type is "0" and the Dummy bonds. When
  // there is none and quiet is false the user is told "There is nothing to strip.".
  void strip(bool quiet);

  // The model's own periodic cell, made on first request.
  Box_impl& box();
  Boundary_conditions& boundary_conditions() { return boundary_conditions_; }
  const Boundary_conditions& boundary_conditions() const { return boundary_conditions_; }
  // Fails in the prototype form, which has none.
  Rigid_body& rigid_body() const { return rigid_body_(); }
  bool has_rigid_body() const { return rigid_body_.is_valid(); }

  // The model's force field (see Replica).
  Replica& replica() { return replica_; }
  const Replica& replica() const { return replica_; }

  // The model's energy terms; a kit without them fails with "No composite interaction.".
  Composite_interaction& interactions();
  bool has_interactions() const { return interactions_.is_valid(); }

  // Molecular dynamics and hybrid Monte Carlo; the current one is the first until changed. A kit
  // without simulators fails.
  MD_simulator& first_simulator() const { return first_simulator_(); }
  MD_simulator& second_simulator() const { return second_simulator_(); }
  MD_simulator& current_simulator() const;
  // Whether the kit has its two simulators (the working form).
  bool has_simulators() const { return first_simulator_.is_valid(); }
  // Makes the first (0) or the second (1) simulator current.
  void set_current_simulator(int which);

  Text short_alias;
  Text alias;
  Text comment_line;
  // "New.qvl" until the model is saved or read.
  Text file_name;
  // The CRYST1 record of the PDB file the model was read from, as read (whatever its space
  // group); empty when the file gave none.
  Text crystal_record;

 private:
  Model* model_;
  Replica replica_;
  Event<Listener> listeners_;

 public:
  // While not 0 no change is announced.
  unsigned char suspended = 0;

 private:
  Model_view_composite views_;
  Own<Composite_interaction> interactions_;
  Selection selection_;
  Own<Crystal_builder> crystal_builder_;
  Own<Sequence_editor> sequence_editor_;
  Own<Add_builder> add_builder_;
  Own<MD_simulator> first_simulator_;
  Own<MD_simulator> second_simulator_;
  MD_simulator* current_simulator_;
  Own<Box_impl> box_;
  Boundary_conditions boundary_conditions_;
  Own<Rigid_body> rigid_body_;
  Own<Arbitrary_atom_group> scratch_group_;

 public:
  // Raised by a simulator or a minimisation for the length of a run on the model: the model's
  // window does not close and its atoms are not added, removed or reloaded while it is above 0.
  int busy = 0;
  // What holds the model ("A minimisation"), for the messages that refuse a change meanwhile;
  // null when the holder gave no name.
  const char* run_name = nullptr;
  // The run that holds the model, as the refusals name it: "A minimisation", or "A minimisation
  // or simulation" when the holder gave no name.
  Text running() const;
  // Fails, before anything changes, while a run holds the model (busy above 0) and is not
  // writing its own results into it (Run_hold::Writing): the run keeps the places, charges and
  // atoms it works on. `what` names what may not change ("its atoms"). Every operation that
  // changes what the model holds asks this first (the atoms' notifying moves, charges and
  // elements through their owner record; adding and removing atoms and bonds; bond orders;
  // restraints; the crystal cell), so that every route to a change is refused alike.
  void refuse_change_while_running(const char* what = "its atoms") const;

  // Holds busy above 0 for its scope under a name ("An energy calculation"). A command that
  // keeps the window alive while it computes (the busy clock lets the user act meanwhile) takes
  // one, so that the model it works on is neither closed nor changed under it.
  class Run_hold {
   public:
    Run_hold(Model_kit& kit, const char* name) : kit_(kit), previous_(kit.run_name) {
      ++kit_.busy;
      kit_.run_name = name;
    }
    ~Run_hold() {
      --kit_.busy;
      kit_.run_name = previous_;
    }
    Run_hold(const Run_hold&) = delete;
    Run_hold& operator=(const Run_hold&) = delete;

    // The holder's own results going into the model it holds: while one lives the model takes
    // changes. It spans the writing only, never anything that lets the window's events run, so
    // that no other route reaches the model meanwhile.
    class Writing {
     public:
      explicit Writing(Run_hold& hold) : kit_(hold.kit_) { ++kit_.writing_; }
      ~Writing() { --kit_.writing_; }
      Writing(const Writing&) = delete;
      Writing& operator=(const Writing&) = delete;

     private:
      Model_kit& kit_;
    };

   private:
    Model_kit& kit_;
    const char* previous_;
  };

  // The storage part: reads and writes the model's files.
  Storable& storable() { return storable_(); }

 private:
  Own<Storable> storable_;
  // How many Run_hold::Writing scopes are open.
  int writing_ = 0;
};

}  // namespace QV

#endif
