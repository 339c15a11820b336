/*
 * Checks the kit each model carries: the defaults of a working kit against the bare prototype
 * form, builders and editors made once from what is filed in the prototype repository or installed
 * as makers, the order in which the kit releases what it holds, and strip. Several tests change
 * global state that outlives them: the interaction maker, the force-field maker, the installed
 * sequence-editor maker and the journal pointer. The fixture's destructor resets the first two and
 * the journal; tests that install an editor maker restore the working prototypes themselves. A
 * maker only affects kits made after it is set, so each test sets its makers first and then clones
 * the fixture's model.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Bond.h"
#include "Factory/Prototype_repository.h"
#include "Interaction/Composite_interaction.h"
#include "Model/Add_builder.h"
#include "Model/Crystal_builder.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Model.h"
#include "Model/Model_impl.h"
#include "Model/Model_interaction_factory.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Model/Sequence_editor.h"
#include "Atom_groups/Arbitrary_molecular_group.h"
#include "Add_builder_impl.h"
#include "Util/Flaw.h"
#include "Model_fixture.h"
#include "Storable/Chemistry_link.h"
#include "Simulations/MD_method.h"
#include "Simulations/MD_simulator.h"
#include "Simulations/Model_as_md_subject.h"
#include "Util/Any.h"
#include "support/Flaw_description.h"
#include "support/Test_chemistry.h"
#include "support/Recording_interaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using km_test::flaw_description;
using QV::Text;

namespace {

// The record that deletions write to; while it is null, note drops what it is given. A test points
// it at the fixture's record before anything that must be noted is made.
std::vector<std::string>* journal = nullptr;

void note(const std::string& what) {
  if (journal) journal->push_back(what);
}

// Interaction maker that builds a recording interaction on the journal; it dereferences the
// journal, so the journal must be set before any model is cloned with this maker installed.
QV::Interaction* recording_member(QV::Model&) { return new km_test::Recording_interaction(*journal, "member"); }

// A builder of class Base that remembers which model it was created for and notes "<tag> deleted"
// when destroyed. The copy filed as a prototype has no model; each create gives a new builder with
// the same tag, tied to the model passed in.
template <class Base>
class Recording_builder : public Base {
 public:
  explicit Recording_builder(const char* tag, QV::Model* model = nullptr) : tag_(tag), model_(model) {}
  ~Recording_builder() override { note(std::string(tag_) + " deleted"); }
  // Copies the tag pointer, not the text, so the tag must outlive every builder made from it; the
  // tests pass string literals.
  Base* create(QV::Model& model) const override { return new Recording_builder(tag_, &model); }
  QV::Model* recorded_model() const { return model_; }

 private:
  const char* tag_;
  QV::Model* model_;
};

// The kit only makes and keeps its add builder: the steering operations do nothing here.
class Idle_add_builder : public QV::Add_builder {
 public:
  void add_file(const char*, const char*) override {}
  void cancel() override {}
  void finish() override {}
  bool has_atoms() const override { return false; }
  bool overlap_allowed() const override { return true; }
  void set_overlap_allowed(bool) override {}
  void up() override {}
  void down() override {}
  void right() override {}
  void left() override {}
  void out() override {}
  void in() override {}
  void right_X() override {}
  void left_X() override {}
  void right_Y() override {}
  void left_Y() override {}
  void right_Z() override {}
  void left_Z() override {}
  double translation_increment() const override { return 0; }
  double rotation_increment() const override { return 0; }
  void set_translation_increment(double) override {}
  void set_rotation_increment(double) override {}
  void prune_addition(bool) override {}
  void move_current(bool) override {}
};

// The kit only makes and keeps its crystal builder; cloning goes through the recording create.
class Idle_crystal_builder : public QV::Crystal_builder {
 public:
  // Redeclared pure so clone goes through the derived create; a Recording_builder of this class
  // therefore clones into another recording builder tied to the given model.
  virtual Crystal_builder* create(QV::Model& model) const = 0;
  Crystal_builder* clone(QV::Model& model) const override { return create(model); }
  // Asking this builder for its model always throws a Text.
  QV::Model& model() const override { throw QV::Text("no model"); }
  const QV::Vector_3D& vector_a() const override { return zero_; }
  const QV::Vector_3D& vector_b() const override { return zero_; }
  const QV::Vector_3D& vector_c() const override { return zero_; }
  void set_lattice_parameters(double, double, double, double, double, double) override {}
  void set_lattice_vectors(const QV::Vector_3D&, const QV::Vector_3D&, const QV::Vector_3D&) override {}
  double length_a() const override { return 0; }
  double length_b() const override { return 0; }
  double length_c() const override { return 0; }
  double alpha() const override { return 0; }
  double beta() const override { return 0; }
  double gamma() const override { return 0; }
  // One copy along each axis, the same for b and c.
  int copies_a() const override { return 1; }
  int copies_b() const override { return 1; }
  int copies_c() const override { return 1; }
  void set_copies(int, int, int) override {}
  bool uses_PBC() const override { return false; }
  void set_use_PBC(bool) override {}
  bool show_border() const override { return true; }
  void apply() override {}
  void fractional_to_cartesian() override {}
  void fit_cell_to_model() override {}
  QV::Arbitrary_atom_group& copy_atoms() override { return group_; }

 private:
  QV::Vector_3D_impl zero_;
  QV::Arbitrary_atom_group group_;
};

// A listener that does nothing on hints; attached with ownership to a kit, its deletion shows in
// the journal as "listener deleted".
struct Noting_listener : QV::Command_1<QV::Model_event::Hint> {
  void execute(QV::Model_event::Hint) override {}
  ~Noting_listener() override { note("listener deleted"); }
};

// A stand-in for a force field: the core only holds the pointer and hands it to destroy.
int force_field_token = 0;
// The token is only used for its address; the pointer is never dereferenced here, and destroy_fake
// only writes a note.
QV::Force_field* fake_force_field() { return reinterpret_cast<QV::Force_field*>(&force_field_token); }
void destroy_fake(QV::Force_field*) { note("force field deleted"); }
// A maker that makes nothing, used to show that cloning a model then fails.
QV::Force_field* no_force_field() { return nullptr; }

class Model_kits : public km_test::Model_fixture {
 protected:
  // Resetting the makers keeps later tests from getting a force-field term or a force field they
  // did not ask for; clearing the journal stops notes reaching a record that is about to be
  // destroyed.
  ~Model_kits() override {
    QV::Model_interaction_factory::set_maker(nullptr);
    QV::Replica::set_maker(nullptr);
    journal = nullptr;
  }
  // Files a recording prototype of Base, under the Crystal_builder pointer type, in the
  // repository, which adopts it. Until something is filed, the kit's request fails with the
  // type-mismatch flaw the editors test checks first.
  template <class Base>
  void file_builder(const char* tag) {
    QV::Prototype_repository::instance().add(
        QV::Any(new QV::Any::Adopt_holder<QV::Crystal_builder*>(new Recording_builder<Base>(tag))));
  }
  // The same for the add builder, filed under the Add_builder pointer type.
  void file_add_builder(const char* tag) {
    QV::Prototype_repository::instance().add(
        QV::Any(new QV::Any::Adopt_holder<QV::Add_builder*>(new Recording_builder<Idle_add_builder>(tag))));
  }
  std::vector<std::string> record;
};

// The fixture's model was cloned with no interaction maker set, so the composite interaction has
// no member. The first simulator is current until set_current_simulator picks another by index.
TEST_F(Model_kits, a_working_kit_has_energy_terms_two_simulators_the_second_for_HMC_and_a_box) {
  QV::Model_kit& kit = model->kit();
  EXPECT_EQ(kit.file_name, Text("New.qvl"));
  EXPECT_TRUE(kit.comment_line.is_blank());
  EXPECT_STREQ(kit.boundary_conditions().type().c_str(), "Vacuum");
  EXPECT_EQ(&kit.box(), &kit.box());
  ASSERT_TRUE(kit.has_interactions());
  EXPECT_EQ(kit.interactions().member(), nullptr);  // no interaction maker registered
  EXPECT_TRUE(kit.interactions().use_member);
  EXPECT_TRUE(kit.interactions().use_terms);
  EXPECT_EQ(kit.second_simulator().method_name(), Text("HMC"));
  EXPECT_EQ(kit.first_simulator().method_name(), Text("rRESPA 4"));
  EXPECT_EQ(&kit.current_simulator(), &kit.first_simulator());
  kit.set_current_simulator(1);
  EXPECT_EQ(&kit.current_simulator(), &kit.second_simulator());
  // Only indices 0 and 1 name a simulator; 2 is rejected with a flaw.
  EXPECT_EQ(flaw_description([&] { kit.set_current_simulator(2); }), "No such simulator.");
  EXPECT_EQ(kit.busy, 0);
  EXPECT_FALSE(kit.replica().has_force_field());
  // new_md_subject hands over a new subject, so the test owns and deletes it.
  std::unique_ptr<QV::Model_as_md_subject> subject(kit.new_md_subject());
  EXPECT_EQ(&subject->model(), model.get());
}

TEST_F(Model_kits, the_prototype_form_has_no_energy_terms_simulators_or_rigid_body) {
  // A model built straight from the kit prototype gets the bare kit: no file name, no
  // interactions, no simulators, no rigid body.
  QV::Model_impl bare(QV::Model_kit::prototype);
  QV::Model_kit& kit = bare.kit();
  EXPECT_TRUE(kit.file_name.is_blank());
  EXPECT_FALSE(kit.has_interactions());
  EXPECT_FALSE(kit.has_rigid_body());
  EXPECT_EQ(flaw_description([&] { kit.interactions(); }), "No composite interaction.");
  EXPECT_EQ(flaw_description([&] { kit.current_simulator(); }), "No simulator.");
  // The second simulator fails the same way as the current one.
  EXPECT_THROW(kit.second_simulator(), QV::Flaw);
}

TEST_F(Model_kits, the_registered_interaction_maker_gives_each_new_kit_its_force_field_term) {
  // The journal is set before the maker, since recording_member writes to it as soon as a clone
  // calls it.
  journal = &record;
  QV::Model_interaction_factory::set_maker(recording_member);
  // Only kits made after set_maker get the member; the fixture's own model, made earlier, keeps
  // none.
  std::unique_ptr<QV::Model> other(model->clone());
  ASSERT_NE(other->kit().interactions().member(), nullptr);
  EXPECT_NE(dynamic_cast<km_test::Recording_interaction*>(other->kit().interactions().member()), nullptr);
}

TEST_F(Model_kits, editors_and_the_scratch_group_are_made_once_on_first_request) {
  EXPECT_EQ(flaw_description([&] { model->kit().crystal_builder(); }),
            "'class QV::Crystal_builder *' and 'void' are different types.");
  file_builder<Idle_crystal_builder>("crystal builder");
  file_add_builder("add builder");
  QV::Crystal_builder& crystal = model->kit().crystal_builder();
  EXPECT_EQ(&model->kit().crystal_builder(), &crystal);
  // The cast holds because the kit's builder came from Recording_builder::create, which recorded
  // the model it was made for.
  EXPECT_EQ(static_cast<Recording_builder<Idle_crystal_builder>&>(crystal).recorded_model(), model.get());
  QV::Add_builder& add = model->kit().add_builder();
  EXPECT_EQ(&model->kit().add_builder(), &add);
  EXPECT_EQ(static_cast<Recording_builder<Idle_add_builder>&>(add).recorded_model(), model.get());
  EXPECT_EQ(&model->kit().arbitrary_group(), &model->kit().arbitrary_group());
  EXPECT_EQ(model->kit().arbitrary_group().atom_count(), 0);

  // Making the sequence editor adds exactly one listener to the kit; asking again reuses it and
  // adds none.
  const int listeners = model->kit().listener_count();
  EXPECT_FALSE(model->kit().has_sequence_editor());
  QV::Sequence_editor& editor = model->kit().sequence_editor();
  EXPECT_EQ(&model->kit().sequence_editor(), &editor);
  EXPECT_EQ(model->kit().listener_count(), listeners + 1);
  EXPECT_EQ(editor.chains().molecule_count(), 0);
}

// Counts the chain renewals of each hint; made by the maker the test installs.
class Counting_editor : public QV::Sequence_editor {
 public:
  // Counts by hint value; the purge test reads the changed and moved entries.
  void renew_chains(QV::Model_event::Hint hint) override { ++renewals[hint]; }
  const QV::Molecular_group& chains() const override { return none; }
  void start_chain(const QV::Text&) override {}
  int insert_residue(int, int, const QV::Text&) override { return 0; }
  void join_residues(QV::Residue&, QV::Residue&, double) override {}
  int renewals[3] = {0, 0, 0};
  QV::Arbitrary_molecular_group none;
};

TEST_F(Model_kits, purge_makes_the_sequence_editor_and_has_it_renew_its_chains) {
  // The installed maker applies to models cloned after it, so the clone comes second.
  QV::Sequence_editor::install([](QV::Model&) -> QV::Sequence_editor* { return new Counting_editor; });
  std::unique_ptr<QV::Model> other(model->clone());
  EXPECT_FALSE(other->kit().has_sequence_editor());
  // The purge itself brings the editor into being and has it renew its chains once, with the
  // changed hint only.
  other->purge();
  ASSERT_TRUE(other->kit().has_sequence_editor());
  auto& editor = static_cast<Counting_editor&>(other->kit().sequence_editor());
  EXPECT_EQ(editor.renewals[QV::Model_event::changed], 1);
  EXPECT_EQ(editor.renewals[QV::Model_event::moved], 0);
  other.reset();
  // The editor maker is global state, so the working one is put back before the next test.
  QV::install_build_prototypes();  // the working editor again
}

// With no maker installed the purge still succeeds; only an explicit request for the editor
// throws.
TEST_F(Model_kits, without_an_installed_editor_a_purge_goes_on_and_asking_for_one_fails) {
  QV::Sequence_editor::install(nullptr);
  std::unique_ptr<QV::Model> other(model->clone());
  other->purge();
  EXPECT_FALSE(other->kit().has_sequence_editor());
  EXPECT_THROW(other->kit().sequence_editor(), QV::Flaw);
  other.reset();
  QV::install_build_prototypes();
}

// Everything the kit releases writes a note. The record is cleared before the reset, so it holds
// only the deletions, in the order the kit makes them: add builder, crystal builder, interaction
// member, listener, force field.
TEST_F(Model_kits, the_kit_releases_its_members_in_reverse_order_of_construction) {
  file_builder<Idle_crystal_builder>("crystal builder");
  file_add_builder("add builder");
  journal = &record;
  QV::Model_interaction_factory::set_maker(recording_member);
  const QV::Replica::Force_field_maker maker{fake_force_field, destroy_fake};
  QV::Replica::set_maker(&maker);
  std::unique_ptr<QV::Model> other(model->clone());
  // Set back to null straight after the clone, so no other clone made during the test gets a force
  // field from this maker.
  QV::Replica::set_maker(nullptr);
  // With the true argument the kit keeps the listener and deletes it with the rest.
  other->kit().attach(new Noting_listener, true);
  other->kit().crystal_builder();
  other->kit().sequence_editor();
  other->kit().add_builder();
  record.clear();
  other.reset();
  EXPECT_EQ(record, (std::vector<std::string>{"add builder deleted", "crystal builder deleted", "member deleted",
                                              "listener deleted", "force field deleted"}));
}

// A null force field breaks the invariant of the Own holding it, and the clone fails with that
// flaw. The delete runs only if the clone succeeds.
TEST_F(Model_kits, a_force_field_maker_that_makes_nothing_stops_the_model) {
  const QV::Replica::Force_field_maker maker{no_force_field, destroy_fake};
  QV::Replica::set_maker(&maker);
  EXPECT_EQ(flaw_description([&] { delete model->clone(); }),
            "class QV::Own<class QV::Force_field> invariant violation: not initialized.");
}

// Trace: atoms C, C, Na bonded 0-1 give nothing to strip. strip(false) reports that once as info;
// strip(true) adds no report. Adding C at index 3 with a dummy bond 1-3 and giving Na type "0"
// lets strip remove Na and the dummy bond, leaving CCC with only 0-1.
TEST_F(Model_kits, strip_removes_type_0_atoms_and_dummy_bonds_or_says_there_is_nothing) {
  QV::Atom& a = atom("C");
  QV::Atom& b = atom("C", 1.5);
  QV::Atom& lone = atom("Na", 5);
  bond(a, b);
  model->kit().strip(false);
  EXPECT_EQ(user->reports, (std::vector<std::string>{"info: There is nothing to strip."}));
  model->kit().strip(true);
  EXPECT_EQ(user->reports.size(), 1u);
  EXPECT_EQ(model->atom_count(), 3);

  QV::Atom& c = atom("C", 3);
  bond(b, c, 'y');  // Dummy
  lone.kit().set_mot_type_name("0");
  model->kit().strip(false);
  EXPECT_EQ(user->reports.size(), 1u);
  EXPECT_EQ(elements(), "CCC");
  EXPECT_EQ(bonds_of(*model), (std::vector<std::string>{"0-1"}));
}

// The test chemistry lists "0" as a type name. After multiply(1) the four atoms are C, Na, C, Na;
// the copied Na and the original with its name cleared both carry only the index, so strip must
// look the name up through the chemistry link. It then removes both silently, leaving CC.
TEST_F(Model_kits, strip_finds_type_0_by_the_list_name_of_an_atom_that_keeps_only_the_index) {
  km_test::Test_chemistry chemistry;
  chemistry.mot_types.push_back("0");
  QV::Chemistry_link::install(&chemistry);
  atom("C");
  QV::Atom& dummy = atom("Na", 5);
  dummy.kit().set_mot_type("0");
  model->multiply(1);  // the copies keep the type index, not the name
  model->atom(1).kit().set_mot_type_name("");
  model->kit().strip(false);
  // The link is removed while the local chemistry it points at still exists.
  QV::Chemistry_link::install(nullptr);
  EXPECT_TRUE(user->reports.empty());
  EXPECT_EQ(elements(), "CC");
}

}  // namespace
