/*
 * Checks that the installed chemistry link, fed the shipped fine-type table, gives a water model
 * the types and charges of a named force field, and that the force field's name survives a save
 * and reopen. Each test starts with prototypes registered, the fine-type registry restarted, the
 * link installed and the table read, in that order. Teardown uninstalls the link and restarts the
 * registry, so nothing carries over to the next test.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "ChemTools/Chemistry_link_impl.h"
#include "ChemTools/Fine_type.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Quelvane_file.h"
#include "support/Chem_data_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The chemistry library's own link over the shipped force fields and fine-type table: what a
// native file says about force fields must reach the models of the product, not only a test
// double.
class Chemistry_links : public km_test::Chem_data_fixture {
 protected:
  void SetUp() override {
    Chem_data_fixture::SetUp();
    QV::register_default_prototypes();
    QV::Fine_type::restart();
    QV::Chemistry_link_impl::install();
    std::unique_ptr<QV::Model> table(new_model());
    QV::Quelvane_file reader(*table);
    reader.set_builder(new QV::Default_builder);
    // The table is read into a scratch model that is then dropped; only what the read registers is
    // kept.
    reader.read((root() + "data/ForceField/FineType.qvl").c_str());
    // Drops the reports the table read made, so a test sees only its own.
    user.reports.clear();
  }
  void TearDown() override {
    QV::Chemistry_link::install(nullptr);
    QV::Fine_type::restart();
    Chem_data_fixture::TearDown();
  }

  static QV::Model* new_model() { return QV::prototype<QV::Model>().clone(); }

  // One water: O, H, H with the shipped fine types.
  static void add_water(QV::Model& m) {
    QV::Default_builder build;
    const char* types[] = {"HOH_OW", "HOH_HW1", "HOH_HW2"};
    const char* elements[] = {"O", "H", "H"};
    // Hydrogen 2 lies at sqrt(0.24² + 0.927²) ≈ 0.9576 from the oxygen. The H-O-H angle has cosine
    // -0.24 / 0.9576 ≈ -0.25, which is about 104.5°.
    const double x[] = {0, 0.9572, -0.24};
    const double y[] = {0, 0, 0.927};
    for (int i = 0; i < 3; ++i) {
      // Only atoms are added here, with no bonds. Each atom gets its element, its position and its
      // fine type.
      QV::Atom& a = build.add_atom(m, QV::Element(elements[i]));
      a.set_position(x[i], y[i], 0);
      a.kit().set_fine_type(types[i]);
    }
  }

  static QV::Chemistry_link& link() { return QV::Chemistry_link::installed(); }
};

TEST_F(Chemistry_links, a_force_field_set_on_a_model_is_named_saved_and_opened_again) {
  std::unique_ptr<QV::Model> water(new_model());
  add_water(*water);
  // A model that was never given a force field has an empty name.
  EXPECT_STREQ(link().force_field_name(*water).c_str(), "");
  link().set_force_field(*water, "OPLS");
  EXPECT_STREQ(link().force_field_name(*water).c_str(), "OPLS");
  // Setting the force field types each atom by its fine type and assigns its charge: HOH_OW
  // becomes OW with -0.82 under OPLS.
  EXPECT_STREQ(water->atom(0).kit().mot_type().c_str(), "OW");
  EXPECT_DOUBLE_EQ(water->atom(0).charge(), -0.82);

  const std::string file = root() + "Work/water.qvl";
  ASSERT_TRUE(water->save(file.c_str(), "auto detect"));
  // The saved text must carry the force field as its own directive line, with two blanks after the
  // keyword.
  EXPECT_NE(read_file(file).find("\n@Force_field  OPLS\n"), std::string::npos);

  std::unique_ptr<QV::Model> back(new_model());
  // The reopened model must match the saved one atom by atom: fine type, force-field type and
  // charge.
  back->load_replacing(file.c_str(), "auto detect");
  ASSERT_EQ(back->atom_count(), 3);
  EXPECT_STREQ(link().force_field_name(*back).c_str(), "OPLS");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(back->atom(i).kit().fine_type().c_str(), water->atom(i).kit().fine_type().c_str());
    EXPECT_STREQ(back->atom(i).kit().mot_type().c_str(), water->atom(i).kit().mot_type().c_str());
    EXPECT_DOUBLE_EQ(back->atom(i).charge(), water->atom(i).charge());
  }
}

TEST_F(Chemistry_links, a_file_naming_a_force_field_types_its_atoms_by_that_one) {
  const struct {
    const char* force_field;
    double oxygen, hydrogen;
  } cases[] = {{"OPLS", -0.82, 0.41}, {"AMBER94", -0.834, 0.417}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.force_field);
    // The file names the force field, gives every atom a charge of 0 and a fine type, and bonds
    // the oxygen to both hydrogens.
    const std::string file = write_file("Work/named.qvl", std::string("@Force_field ") + c.force_field +
                                                              "\n@Table Atoms\nstr\nID Element X Y Z Q Type\n"
                                                              "1 O 0 0 0 0 HOH_OW\n2 H 0.96 0 0 0 HOH_HW1\n"
                                                              "3 H -0.24 0.93 0 0 HOH_HW2\n@Table Bonds\nstr\nID1 ID2\n"
                                                              "1 2\n1 3\n@End\n");
    std::unique_ptr<QV::Model> m(new_model());
    m->load_replacing(file.c_str(), "auto detect");
    ASSERT_EQ(m->atom_count(), 3);
    EXPECT_STREQ(link().force_field_name(*m).c_str(), c.force_field);
    // A type index of 0 would mean the atom got no force-field type on reading.
    for (int i = 0; i < 3; ++i) EXPECT_NE(m->atom(i).kit().mot_type_index(), 0) << i;
    // The charges are the ones the file holds; assigning the types again gives the force field's.
    EXPECT_DOUBLE_EQ(m->atom(0).charge(), 0);
    EXPECT_DOUBLE_EQ(m->atom(2).charge(), 0);
    // Assigning the same force field again replaces the file's zero charges with the force field's
    // values.
    link().set_force_field(*m, c.force_field);
    EXPECT_DOUBLE_EQ(m->atom(0).charge(), c.oxygen);
    EXPECT_DOUBLE_EQ(m->atom(2).charge(), c.hydrogen);
  }
}

}  // namespace
