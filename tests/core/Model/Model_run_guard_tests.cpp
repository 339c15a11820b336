#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_detector.h"
#include "Atom_groups/Molecular_detector.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "ChemTools/Chemistry_link_impl.h"
#include "ChemTools/Micro_object_type.h"
#include "ChemTools/Model_force_field.h"
#include "Crystal_builder_impl.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Measures/Mass_center.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box_impl.h"
#include "Model/Cleaner.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model_fixture.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Model_digest.h"
#include "support/Flaw_description.h"
#include "support/Native_text.h"
#include "support/Program_tree.h"
#include "Util/Program_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const refusal =
    "A minimisation or simulation is running on the model: its atoms can not be changed until it ends.";

}  // namespace

// While a run holds the model (its busy count above 0), every operation that adds, removes or
// reloads atoms fails before it changes anything; the run's own moves still work.
class Model_run_guard : public km_test::Model_fixture {};

TEST_F(Model_run_guard, operations_that_change_the_atoms_refuse_while_a_run_holds_the_model) {
  build_sample();
  std::unique_ptr<QV::Model> other(model->clone());
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"remove_atom", [&] { model->remove_atom(model->atom(0)); }},
      {"clear", [&] { model->clear(); }},
      {"purge", [&] {
         model->atom(1).set_dead(true);
         model->purge();
       }},
      {"merge", [&] { model->merge(*other); }},
      {"multiply", [&] { model->multiply(1); }},
      {"add_atom", [&] {
         std::unique_ptr<QV::Atom> a(model->atom_prototype().clone(QV::Element("C")));
         model->add_atom(a.get());
         a.release();
       }},
      {"cleaner", [&] {
         QV::Cleaner cleaner(*model);
         cleaner.atoms.append(&model->atom(2));
         cleaner.clean();
       }},
      {"load_replacing", [&] { model->load_replacing("nowhere.pdb", "auto detect"); }},
      {"load", [&] { model->load("nowhere.pdb", "auto detect"); }},
      {"pull_on", [&] { model->pull_on("nowhere.pdb", "auto detect"); }},
  };
  model->kit().busy = 1;
  for (const auto& operation : operations) {
    const std::string before = elements();
    const int bonds = model->bond_count(), molecules = model->molecule_count();
    EXPECT_EQ(km_test::flaw_description(operation.second), refusal) << operation.first;
    EXPECT_EQ(elements(), before) << operation.first;
    EXPECT_EQ(model->bond_count(), bonds) << operation.first;
    EXPECT_EQ(model->molecule_count(), molecules) << operation.first;
    EXPECT_EQ(other->atom_count(), 11) << operation.first;
    EXPECT_TRUE(hints.empty()) << operation.first;
    model->atom(1).set_dead(false);
  }
  model->kit().busy = 0;
  model->remove_atom(model->atom(0));
  EXPECT_EQ(model->atom_count(), 10);
}

namespace {

// One operation that changes what the model holds, the words its refusal names it by, and what
// is set up for it before the run takes the model.
struct Change {
  const char* name;
  const char* what;
  std::function<void(QV::Model&)> make;
  std::function<void(QV::Model&)> prepare = [](QV::Model&) {};
};

// Every operation through which the window's commands and panels change a model's places,
// charges, elements, bonds, restraints, molecules or cell: the atoms' notifying moves (drags,
// the geometry and move panels, job results), charges (charges panel, job results), elements
// (free drawing), bonds and their orders (free drawing, Add hydrogen, Detect bonds), restraints
// (Restrain), molecules (Detect molecules), the force field (Assign FF types) and the crystal cell
// (crystal panel).
std::vector<Change> model_changes() {
  const QV::Vector_3D_impl x_axis(1, 0, 0), shift(0.5, -0.25, 1);
  return {
      {"set_x", "its atoms", [](QV::Model& m) { m.atom(0).set_x(m.atom(0).x() + 0.5); }},
      {"set_y", "its atoms", [](QV::Model& m) { m.atom(0).set_y(m.atom(0).y() + 0.5); }},
      {"set_z", "its atoms", [](QV::Model& m) { m.atom(0).set_z(m.atom(0).z() + 0.5); }},
      {"move_to", "its atoms", [](QV::Model& m) { m.atom(1).move_to(QV::Point_3D_impl(4, 5, 6), false); }},
      {"move_by", "its atoms", [=](QV::Model& m) { m.atom(1).move_by(shift, false); }},
      {"transform", "its atoms",
       [=](QV::Model& m) { m.atom(1).transform(x_axis, QV::Point_3D_impl(0, 0, -3), 0.5); }},
      {"set_charge", "its atoms", [](QV::Model& m) { m.atom(2).set_charge(-0.75); }},
      {"set_element", "its atoms", [](QV::Model& m) { m.atom(3).set_element(QV::Element("S")); }},
      {"model move", "its atoms", [=](QV::Model& m) { m.move(shift); }},
      {"model rotate", "its atoms", [=](QV::Model& m) { m.rotate(x_axis, 0.3); }},
      {"molecule move", "its atoms", [=](QV::Model& m) { m.molecule(1).move(shift); }},
      {"molecule rotate", "its atoms", [=](QV::Model& m) { m.molecule(0).rotate(x_axis, 0.3); }},
      {"mass centre move", "its atoms",
       [](QV::Model& m) { QV::Mass_center(m.molecule(1)).move_to(QV::Point_3D_impl(9, 9, 9)); }},
      {"new bond", "its atoms",
       [](QV::Model& m) { QV::Default_builder().add_bond(m, m.atom(0), m.atom(8), QV::Order(QV::Order::Single)); }},
      {"bond order", "its atoms", [](QV::Model& m) { m.bond(0).set_order(QV::Order(QV::Order::Double)); }},
      {"bond detection", "its atoms", [](QV::Model& m) { QV::Bond_detector::detect_bonds(m); },
       // The water's second hydrogen next to the chain's first N, bound to neither.
       [](QV::Model& m) { m.atom(10).set_position(m.atom(0).x() + 1.0, m.atom(0).y(), m.atom(0).z()); }},
      {"restraint", "its restraints",
       [](QV::Model& m) { QV::Default_builder().add_restraint(m, m.atom(0), m.atom(8), "Distance", 3, 10); }},
      {"detect molecules", "its molecules", [](QV::Model& m) { QV::Molecular_detector::detect(m); },
       // A bond from the chain to the water: one molecule to find.
       [](QV::Model& m) { QV::Default_builder().add_bond(m, m.atom(7), m.atom(8), QV::Order(QV::Order::Single)); }},
      {"force field (Settings > Assign FF types)", "its force field",
       [](QV::Model& m) { QV::set_force_field(m.kit(), "AMBER94"); }},
      {"cell lengths", "its cell",
       [](QV::Model& m) { QV::Crystal_builder_impl(m).set_lattice_parameters(21, 22, 23, 90, 90, 90); }},
      {"cell fitted", "its cell", [](QV::Model& m) { QV::Crystal_builder_impl(m).fit_cell_to_model(); }},
  };
}

// How many bonds each atom lists: a bond made and refused afterwards would stay listed there.
std::vector<int> bound_counts(const QV::Model& model) {
  std::vector<int> counts;
  for (int i = 0; i < model.atom_count(); ++i) counts.push_back(model.atom(i).bound_count());
  return counts;
}

}  // namespace

// While a run holds the model, each change operation fails before anything changes, naming the
// run and what may not change; the run's own results (written while it opens its writing scope)
// and, once it ends, everyone's go in.
TEST_F(Model_run_guard, every_change_operation_refuses_while_a_run_holds_the_model_and_takes_the_runs_own_writes) {
  // The force field comes from a copy of the shipped tables (a force field writes its "last"
  // copy beside them), and its name is saved, so counts, once the chemistry library's link is in.
  struct Chemistry {
    std::string tree = km_test::make_temp_folder("run_guard");
    std::string base = QV::Program_folders::base().c_str();
    Chemistry() {
      std::filesystem::create_directories(tree + "data");
      std::filesystem::copy(std::string(KM_SOURCE_DIR) + "/data/ForceField", tree + "data/ForceField",
                            std::filesystem::copy_options::recursive);
      QV::Program_folders::base() = tree.c_str();
      Micro_object_type::restart();
      QV::Chemistry_link_impl::install();
    }
    ~Chemistry() {
      QV::Chemistry_link::install(nullptr);
      Micro_object_type::restart();
      QV::Program_folders::base() = base.c_str();
      km_test::remove_tree(tree);
    }
  } chemistry;
  for (const Change& change : model_changes()) {
    SCOPED_TRACE(change.name);
    for (const std::string phase : {"held", "holder writing", "released"}) {
      SCOPED_TRACE(phase);
      model = std::unique_ptr<QV::Model>(QV::prototype<QV::Model>().clone());
      model->kit().attach(new km_test::Hint_record(hints), true);
      build_sample();
      model->kit().box().set_lattice_parameters(20, 20, 20, 90, 90, 90);
      model->kit().boundary_conditions().use_model_box();
      change.prepare(*model);
      hints.clear();
      const std::string before = km_test::native_text(*model);
      const std::uint64_t digest = QV::content_digest(*model);
      const std::vector<int> bound = bound_counts(*model);
      auto run = std::make_unique<QV::Model_kit::Run_hold>(model->kit(), "A minimisation");
      std::unique_ptr<QV::Model_kit::Run_hold::Writing> writing;
      if (phase == "holder writing") writing = std::make_unique<QV::Model_kit::Run_hold::Writing>(*run);
      if (phase == "released") run.reset();
      const std::string refusal = km_test::flaw_description([&] { change.make(*model); });
      writing.reset();
      run.reset();
      if (phase == "held") {
        EXPECT_EQ(refusal, std::string("A minimisation is running on the model: ") + change.what +
                               " can not be changed until it ends.");
        EXPECT_EQ(km_test::native_text(*model), before);
        EXPECT_EQ(QV::content_digest(*model), digest);
        EXPECT_EQ(bound_counts(*model), bound);
        EXPECT_TRUE(hints.empty());
      } else {
        EXPECT_EQ(refusal, "(nothing thrown)");
        EXPECT_NE(km_test::native_text(*model), before);
        EXPECT_NE(QV::content_digest(*model), digest);
      }
    }
  }
}
