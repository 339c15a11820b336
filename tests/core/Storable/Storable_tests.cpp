#include "Storable_fixture.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Model_file.h"
#include "Storable/Pull_on_builder.h"
#include "Storable/Quelvane_file.h"
#include "Storable/Storable.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

using km_test::flaw_description;

class Storables : public km_test::Storable_fixture {
 protected:
  QV::Storable& storable() { return model->kit().storable(); }
  // The sample model saved under Work/sample.qvl; returns the path.
  std::string saved_sample() {
    build_sample();
    const std::string p = path("Work/sample.qvl");
    EXPECT_TRUE(storable().save(p.c_str(), "auto detect"));
    return p;
  }
};

TEST_F(Storables, detection_looks_at_the_file_names_extension_only) {
  struct Case {
    const char* text;
    const char* title;
    const char* extension;
  };
  const Case cases[] = {
      {"C:\\data\\1ABC.QVL", "Quelvane", ".qvl"},
      {"model.pdb.qvl", "Quelvane", ".qvl"},
      {"/home/me/trial.qvl/model.pdb", "unknown", ""},
      {"work\\trial.qvl\\model", "unknown", ""},
      {"/runs/v1.2/model.qvl", "Quelvane", ".qvl"},
      {"Quelvane (*.qvl)", "Quelvane", ".qvl"},
      {"model", "unknown", ""},
  };
  for (const Case& c : cases) {
    QV::Text extension;
    EXPECT_STREQ(QV::Storable::detect_format(c.text, &extension).c_str(), c.title) << c.text;
    EXPECT_STREQ(extension.c_str(), c.extension) << c.text;
  }
}

TEST_F(Storables, a_new_model_is_native_and_unnamed_until_saved) {
  EXPECT_FALSE(storable().is_named());
  EXPECT_STREQ(storable().file_type().title().c_str(), "Quelvane");
  saved_sample();
  EXPECT_TRUE(storable().is_named());
  EXPECT_STREQ(storable().file_name().c_str(), path("Work/sample.qvl").c_str());
}

TEST_F(Storables, save_takes_the_extension_from_a_filter_text_and_reports_the_name_written) {
  build_sample();
  QV::Text written;
  EXPECT_TRUE(storable().save(path("Work/model.xyz").c_str(), "Quelvane (*.qvl)", &written));
  EXPECT_STREQ(written.c_str(), path("Work/model.qvl").c_str());
  EXPECT_TRUE(std::filesystem::exists(path("Work/model.qvl")));
  EXPECT_TRUE(storable().save(path("Work/plain").c_str(), "Quelvane (*.qvl)", &written));
  EXPECT_STREQ(written.c_str(), path("Work/plain.qvl").c_str());
  EXPECT_TRUE(user->reports.empty());
}

TEST_F(Storables, save_failures_are_reported_and_never_pass_for_saved) {
  build_sample();
  QV::Text written("untouched");
  EXPECT_FALSE(storable().save(path("Work/model").c_str(), "auto detect", &written));
  EXPECT_EQ(user->reports.back(), "error: Can not detect type of file " + path("Work/model") + ".\nFile does not saved.");
  EXPECT_STREQ(model->kit().file_name.c_str(), path("Work/model").c_str());

  // The output can not be opened: the folder does not exist.
  const std::string missing = path("No/such/folder/model.qvl");
  EXPECT_FALSE(storable().save(missing.c_str(), "auto detect", &written));
  EXPECT_EQ(user->reports.back().rfind("error: Can not save file " + missing + ".\nFile type - Quelvane.\n\nSystem: Can not open file " + missing, 0), 0u)
      << user->reports.back();
  EXPECT_STREQ(written.c_str(), "untouched");
  // A name the native format refuses.
  EXPECT_FALSE(storable().save(path("Work/model.QVL").c_str(), "auto detect"));
  EXPECT_NE(user->reports.back().find("is a wrong file name."), std::string::npos);
  EXPECT_FALSE(storable().write(false));  // the model's name is still the refused one
}

TEST_F(Storables, a_file_that_can_not_be_read_leaves_the_model_as_it_was) {
  build_sample();
  model->load_replacing(path("Work/absent.qvl").c_str(), "auto detect");
  model->load_replacing(path("Work/sample.txt").c_str(), "auto detect");
  EXPECT_EQ(elements(), "NCCONCCOOHH");
  EXPECT_STREQ(model->kit().file_name.c_str(), "New.qvl");
  EXPECT_EQ(user->reports, (std::vector<std::string>{"error: Cannot open file " + path("Work/absent.qvl"),
                                                     "error: Can not detect format of file '" + path("Work/sample.txt") + "'."}));
}

TEST_F(Storables, a_load_adds_to_the_model_keeps_its_type_and_writes_one_timing_record) {
  const std::string p = saved_sample();
  model->load(p.c_str(), "Quelvane");
  EXPECT_EQ(elements(), "NCCONCCOOHHNCCONCCOOHH");
  EXPECT_EQ(model->bond_count(), 18);
  for (int i = 0; i < model->atom_count(); ++i) EXPECT_EQ(model->atom(i).kit().number(), -1);
  const std::string record = read(path("Report/Storable.txt"));
  EXPECT_TRUE(std::regex_match(record, std::regex(std::regex_replace(p, std::regex("[.]"), "[.]") +
                                                  "     [0-9.e+-]+ sec, bonds [0-9.e+-]+ sec, molecules [0-9.e+-]+ sec[.]\n\n")))
      << record;
  model->load(p.c_str(), "auto detect");
  EXPECT_EQ(lines_of(read(path("Report/Storable.txt"))).size(), 2u);  // emptied, not appended to
  EXPECT_EQ(hints, (std::vector<int>{0, 0}));
}

TEST_F(Storables, pulling_a_file_on_moves_the_existing_atoms_and_adds_none) {
  const std::string p = saved_sample();
  QV::Model& moved = other_model();
  moved.load_replacing(p.c_str(), "auto detect");
  for (int i = 0; i < moved.atom_count(); ++i) moved.atom(i).set_position(100 + i, 0, 0);
  QV::Order order;
  moved.bond(0).set_order(QV::Order('t'));
  moved.pull_on(p.c_str(), "auto detect");
  ASSERT_EQ(moved.atom_count(), model->atom_count());
  EXPECT_EQ(moved.bond_count(), model->bond_count());
  EXPECT_EQ(moved.molecule_count(), 2);
  EXPECT_EQ(moved.joint_count(), 4);
  for (int i = 0; i < moved.atom_count(); ++i) {
    EXPECT_NEAR(moved.atom(i).x(), model->atom(i).x(), 1e-5);
    EXPECT_NEAR(moved.atom(i).y(), model->atom(i).y(), 1e-5);
  }
  EXPECT_EQ(moved.bond(0).order(order).letter(), 's');
  EXPECT_TRUE(user->reports.empty() || user->reports.back().rfind("status", 0) == 0);
}

TEST_F(Storables, pulling_a_models_own_file_back_lists_each_member_once) {
  const std::string p = saved_sample();
  model->pull_on(p.c_str(), "auto detect");
  model->pull_on(p.c_str(), "auto detect");
  ASSERT_EQ(model->residue_count(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(indices(*model, model->residue(i)), (i == 0 ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{4, 5, 6, 7}));
    ASSERT_EQ(model->residue(i).joint_count(), 2);
    EXPECT_EQ(&model->residue(i).joint(0), &model->joint(2 * i));
    EXPECT_EQ(&model->residue(i).joint(1), &model->joint(2 * i + 1));
  }
  ASSERT_EQ(model->molecule_count(), 2);
  EXPECT_EQ(indices(*model, model->molecule(0)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(model->molecule(0).residue_count(), 2);
  EXPECT_EQ(model->joint_count(), 4);
  EXPECT_EQ(model->bond_count(), 9);
}

TEST_F(Storables, a_pull_on_stops_at_the_first_atom_that_does_not_fit) {
  const std::string fewer = write("Work/two.qvl", "@Table Atoms\nt\nn\n1 N 5 5 5 0 - 0\n2 C 6 6 6 0 - 0\n3 C 7 7 7 0 - 0\n@End\n");
  const std::string wrong = write("Work/wrong.qvl", "@Table Atoms\nt\nn\n1 N 5 5 5 0 - 0\n2 C 6 6 6 0 - 0\n3 O 7 7 7 0 - 0\n@End\n");
  build_sample();
  const double x2 = model->atom(2).x();
  model->pull_on(wrong.c_str(), "auto detect");
  EXPECT_DOUBLE_EQ(model->atom(1).x(), 6);
  EXPECT_DOUBLE_EQ(model->atom(2).x(), x2);
  EXPECT_EQ(user->reports.at(0), "error: File " + wrong + "\nis broken at line 6:\nPull on diffetent elements.");
  model->pull_on(fewer.c_str(), "auto detect");
  EXPECT_DOUBLE_EQ(model->atom(2).x(), 7);
  EXPECT_EQ(model->atom_count(), 11);

  QV::Model& small = other_model();
  small.load_replacing(fewer.c_str(), "auto detect");
  user->reports.clear();
  small.pull_on(path("Work/sample.qvl").c_str(), "auto detect");  // not there yet
  storable().save(path("Work/sample.qvl").c_str(), "auto detect");
  user->reports.clear();
  small.pull_on(path("Work/sample.qvl").c_str(), "auto detect");
  EXPECT_NE(user->reports.at(0).find("Pull on more atoms than number of atoms in model."), std::string::npos);
}

TEST_F(Storables, a_file_with_restraints_can_not_be_pulled_on) {
  const std::string p = write("Work/r.qvl",
                              "@Table Atoms\nt\nn\n1 N 5 5 5 0 - 0\n2 C 6 6 6 0 - 0\n"
                              "@Table Restraints\nt\nn\n1 2 D 1.5 10\n@End\n");
  build_sample();
  EXPECT_EQ(flaw_description([&] { model->pull_on(p.c_str(), "Quelvane"); }), "Fix me");
}

}  // namespace
