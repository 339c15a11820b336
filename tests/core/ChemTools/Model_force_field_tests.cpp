#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "ChemTools/Fine_type.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Event/Command.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "core/ChemTools/Force_field_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using QV::Atom;
using QV::Text;
namespace Fine_type = QV::Fine_type;

namespace {

struct Hints : QV::Command_1<QV::Model_event::Hint> {
  explicit Hints(std::vector<int>& to) : to_(&to) {}
  void execute(QV::Model_event::Hint hint) override { to_->push_back(hint); }
  std::vector<int>* to_;
};

// A model of four atoms and fine types mapped under the synthetic force field "Tiny":
//   "t_c" -> CT with charge -0.18, "t_h" -> HC without a charge, "t_x" mapped only under
//   "Other", and one atom without a fine type.
class Model_force_fields : public km_test::Force_field_fixture {
 protected:
  void SetUp() override {
    Force_field_fixture::SetUp();
    Fine_type::restart();
    QV::register_default_prototypes();
    definition("Tiny", "");
    definition("Other", "");
    Fine_type::add("t_c");
    Fine_type::add("t_h");
    Fine_type::add("t_x");
    Fine_type::map("t_c", "CT", -0.18, "Tiny");
    Fine_type::map("t_h", "HC", Fine_type::no_number, "Tiny");
    Fine_type::map("t_x", "OW", -0.8, "Other");
    model.reset(QV::prototype<QV::Model>().clone());
    model->kit().attach(new Hints(hints), true);
    c = &add("C", "t_c", 0.5);
    h = &add("H", "t_h", 0.25);
    x = &add("O", "t_x", 0.75);
    plain = &add("N", nullptr, 0.125);
  }
  void TearDown() override {
    model.reset();
    Fine_type::restart();
    Force_field_fixture::TearDown();
  }
  Atom& add(const char* element, const char* fine_type, double charge) {
    QV::Default_builder builder;
    Atom& a = builder.add_atom(*model, QV::Element(element));
    if (fine_type) a.kit().set_fine_type_id(Fine_type::id(fine_type));
    a.set_charge(charge);
    return a;
  }

  std::unique_ptr<QV::Model> model;
  std::vector<int> hints;
  Atom *c = nullptr, *h = nullptr, *x = nullptr, *plain = nullptr;
};

TEST_F(Model_force_fields, atoms_get_their_types_masses_charges_and_induction_quantities_and_hint_2_once) {
  QV::set_force_field(model->kit(), "Tiny");

  EXPECT_EQ(QV::force_field(model->kit()).name, Text("Tiny"));
  EXPECT_EQ(c->kit().mot_type_name(), Text("CT"));
  EXPECT_EQ(c->kit().mot_type_index(), CT);
  EXPECT_DOUBLE_EQ(c->mass(), 12.01);
  EXPECT_DOUBLE_EQ(c->charge(), -0.18);             // the mapping's charge
  EXPECT_DOUBLE_EQ(c->kit().induction_quantity(), -0.18);
  EXPECT_EQ(h->kit().mot_type_name(), Text("HC"));
  EXPECT_EQ(h->kit().mot_type_index(), HC);
  EXPECT_DOUBLE_EQ(h->mass(), 1.008);
  EXPECT_DOUBLE_EQ(h->charge(), 0.25);              // no charge in the mapping: kept
  EXPECT_DOUBLE_EQ(h->kit().induction_quantity(), 0.25);
  // No mapping under this force field, and no fine type: untouched.
  for (Atom* a : {x, plain}) {
    EXPECT_FALSE(a->kit().has_mot_type());
    EXPECT_DOUBLE_EQ(a->kit().mass_override(), 0);
    EXPECT_DOUBLE_EQ(a->kit().induction_quantity(), 0);
  }
  EXPECT_DOUBLE_EQ(x->charge(), 0.75);
  EXPECT_DOUBLE_EQ(plain->charge(), 0.125);
  // The per-type table gains one marker entry for each type met.
  const auto& table = QV::force_field(model->kit()).type_charges;
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.at(CT), QV::Force_field::no_charge);
  EXPECT_EQ(table.at(HC), QV::Force_field::no_charge);
  EXPECT_EQ(hints, (std::vector<int>{QV::Model_event::force_field}));
}

TEST_F(Model_force_fields, a_second_force_field_replaces_the_first_and_types_by_its_own_name) {
  QV::set_force_field(model->kit(), "Tiny");
  QV::set_force_field(model->kit(), "Other");
  EXPECT_EQ(QV::force_field(model->kit()).name, Text("Other"));
  EXPECT_EQ(x->kit().mot_type_name(), Text("OW"));
  EXPECT_DOUBLE_EQ(x->mass(), 15.9994);
  EXPECT_DOUBLE_EQ(x->charge(), -0.8);
  EXPECT_EQ(c->kit().mot_type_name(), Text("CT"));  // no mapping under "Other": as it was
  EXPECT_EQ(QV::force_field(model->kit()).type_charges.size(), 1u);
}

// An atom read with a type name and no fine type (as from a HyperChem file) is typed by that
// name when the list knows it; an unknown name leaves it untyped, with its name kept.
TEST_F(Model_force_fields, an_atom_typed_by_name_only_takes_the_index_of_that_name) {
  plain->kit().set_mot_type_name("HC");
  x->kit().set_mot_type_name("ZZ");
  QV::set_force_field(model->kit(), "Other");
  EXPECT_EQ(plain->kit().mot_type_index(), HC);
  EXPECT_DOUBLE_EQ(plain->charge(), 0.125);
  EXPECT_EQ(x->kit().mot_type_name(), Text("OW"));  // its fine type's mapping wins
  QV::Atom& loose = add("O", nullptr, 0);
  loose.kit().set_mot_type_name("ZZ");
  QV::set_force_field(model->kit(), "Tiny");
  EXPECT_EQ(loose.kit().mot_type_index(), 0);
  EXPECT_EQ(loose.kit().mot_type_name(), Text("ZZ"));
}

TEST_F(Model_force_fields, while_suspended_nothing_is_announced) {
  model->kit().suspended = 1;
  QV::set_force_field(model->kit(), "Tiny");
  EXPECT_TRUE(hints.empty());
  EXPECT_EQ(c->kit().mot_type_name(), Text("CT"));
}

TEST_F(Model_force_fields, kits_hold_a_default_force_field_once_registered_and_none_before) {
  EXPECT_FALSE(model->kit().replica().has_force_field());
  EXPECT_EQ(km_test::flaw_description([&] { QV::force_field(model->kit()); }), "No force field.");
  definition("default", "");
  QV::register_model_force_field();
  std::unique_ptr<QV::Model> other(QV::prototype<QV::Model>().clone());
  QV::Replica::set_maker(nullptr);
  EXPECT_TRUE(other->kit().replica().has_force_field());
}

}  // namespace
