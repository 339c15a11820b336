#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Model/Cleaner.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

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
