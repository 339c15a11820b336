/*
 * Checks that start_chemistry wires the chemistry library into the model code. It installs a
 * Chemistry_link_impl and sets the Replica and Model_interaction_factory makers. It also lets
 * Atom_impl judge backbone atoms by the Name mapping of their fine type. The fixture clears these
 * hooks around each test so that no test sees a connection left over from another.
 */
#include "Atom/Atom_impl.h"
#include "ChemTools/Chemistry_link_impl.h"
#include "ChemTools/Chemistry_start.h"
#include "ChemTools/Fine_type.h"
#include "Model/Model_interaction_factory.h"
#include "Model/Replica.h"
#include "support/Engine_prototypes.h"

#include <gtest/gtest.h>

using QV::Atom_impl;

// Each test starts with the chemistry library not connected and an empty fine-type registry,
// and disconnects it again afterwards.
class Chemistry_start : public km_test::Engine_prototypes {
 protected:
  Chemistry_start() { disconnect(); }
  ~Chemistry_start() override { disconnect(); }
  // Clears what start_chemistry sets up and empties the fine-type registry, so the "not connected
  // yet" check starts from a known state.
  static void disconnect() {
    QV::Chemistry_link::install(nullptr);
    QV::Replica::set_maker(nullptr);
    QV::Model_interaction_factory::set_maker(nullptr);
    Atom_impl::set_fine_type_name_lookup(nullptr);
    QV::Fine_type::restart();
  }
};

TEST_F(Chemistry_start, connects_the_model_files_and_the_model_kits_to_the_chemistry_library) {
  QV::start_chemistry();
  EXPECT_NE(dynamic_cast<QV::Chemistry_link_impl*>(&QV::Chemistry_link::installed()), nullptr);
  EXPECT_NE(QV::Replica::maker(), nullptr);
  // The factory maker is checked through the value set_maker returns while nullptr is installed.
  EXPECT_NE(QV::Model_interaction_factory::set_maker(nullptr), nullptr);
}

TEST_F(Chemistry_start, lets_atoms_of_the_backbone_fine_types_count_as_backbone) {
  for (const char* type : {"ALA_CA", "ALA_C", "ALA_N", "ALA_O", "ALA_CB"}) QV::Fine_type::add(type);
  QV::Fine_type::map("ALA_CA", "C_alpha", QV::Fine_type::no_number, "Name");
  QV::Fine_type::map("ALA_C", "C_amide", QV::Fine_type::no_number, "Name");
  QV::Fine_type::map("ALA_N", "N_amide", QV::Fine_type::no_number, "Name");
  QV::Fine_type::map("ALA_O", "O_amide", QV::Fine_type::no_number, "Name");
  Atom_impl atom{QV::Element("C")};
  atom.kit().set_fine_type_id(QV::Fine_type::id("ALA_CA"));
  // ALA_CA already maps to C_alpha, yet is_backbone stays false until start_chemistry installs the
  // fine-type name lookup.
  EXPECT_FALSE(atom.is_backbone());  // not connected yet

  QV::start_chemistry();
  const struct {
    const char* type;
    bool backbone;
  } cases[] = {{"ALA_CA", true}, {"ALA_C", true}, {"ALA_N", true}, {"ALA_O", false}, {"ALA_CB", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    atom.kit().set_fine_type_id(QV::Fine_type::id(c.type));
    EXPECT_EQ(atom.is_backbone(), c.backbone);
  }
  // A type the registry does not know is no backbone type, and asking does not fail.
  atom.kit().set_fine_type_id(999);
  // Id 999 was never registered.
  EXPECT_NO_THROW(EXPECT_FALSE(atom.is_backbone()));
}
