#include "Chemistry_shell.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Add_builder_impl.h"
#include "Crystal_builder_impl.h"
#include "Failure_report.h"
#include "Model/Box.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Atom/Point_3D.h"
#include "Module_base.h"
#include "Model/Model_impl.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Model/Sequence_editor.h"
#include "Model/Torsion_setter.h"
#include "Panel_sequence.h"
#include "Panel_sequence_editor.h"
#include "Project/Project.h"
#include "Storable/Quelvane_file.h"
#include "Util/Text.h"
#include "support/Hint_action.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using QV::Panel_sequence;
using QV::Panel_sequence_editor;

class Chain_panels : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    Chemistry_shell::SetUp();
    fs::copy(fs::path(KM_SOURCE_DIR) / "data/Repository", root() + "data/Repository",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The fine types the residue files name, read as the program's start-up reads them.
    QV::install_build_prototypes();
    try {
      QV::Module_base::instance().install();
    } catch (...) {
      FAIL() << QV::failure_in_hand().c_str();
    }
  }
  void TearDown() override {
    delete Panel_sequence::existing();
    delete Panel_sequence_editor::existing();
    Chemistry_shell::TearDown();
  }
  static QV::Model& new_model() {
    QV::New_model command("Chain");
    command.execute();
    return QV::Project::instance().current_model();
  }
  static void click_item(QListWidget* list, const char* text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text;
    list->setCurrentItem(items.front());
    emit list->itemClicked(items.front());
  }
  static QToolButton* residue_button(Panel_sequence_editor& panel, const char* name) {
    for (QToolButton* button : panel.widget_Residues->findChildren<QToolButton*>())
      if (button->text() == name) return button;
    return nullptr;
  }
  std::string repository(const char* folder) const { return root() + "data/Repository/" + folder + "/"; }
  std::string warnings() const { return window().warn->toPlainText().toStdString(); }
};

TEST_F(Chain_panels, a_chain_built_through_the_panels_equals_the_sequence_editors_own) {
  QV::Model& model = new_model();
  Panel_sequence& sequence = Panel_sequence::instance();
  Panel_sequence_editor& chains = Panel_sequence_editor::instance();
  click_item(chains.listWidget_Chain_type, "- Amino Acids");
  chains.listWidget_Conformational_type->setCurrentItem(
      chains.listWidget_Conformational_type->findItems("alpha-helix", Qt::MatchExactly).front());
  ASSERT_TRUE(chains.spinBox_Conformation_N->isEnabled());
  EXPECT_EQ(chains.label_Conformations_range->text().toStdString(), "of 1");
  ASSERT_EQ(chains.tableWidget_Conformation->rowCount(), 3);
  EXPECT_EQ(chains.tableWidget_Conformation->item(1, 1)->text().toStdString(), "-57");

  // Three residues with the buttons (each built at once), then eight typed and applied.
  for (const char* name : {"Alanine", "Glycine", "Serine"}) {
    QToolButton* button = residue_button(chains, name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }
  EXPECT_TRUE(sequence.textEdit->toPlainText().isEmpty());
  sequence.checkBox_Auto_apply->setChecked(false);
  sequence.textEdit->setPlainText("VLK d\nEFTW");
  sequence.pushButton_Apply->click();
  EXPECT_TRUE(warnings().empty()) << warnings();
  EXPECT_TRUE(sequence.textEdit->toPlainText().isEmpty());

  // The same residues and conformation through the engine alone.
  QV::Model_impl reference;
  QV::Sequence_editor& editor = reference.kit().sequence_editor();
  QV::Model_impl scratch;
  QV::Quelvane_file conformation(scratch);
  conformation.read(QV::Text((repository("- Amino Acids") + "alpha-helix.conf").c_str()));
  QV::Torsion_setter helix;
  for (const auto& t : conformation.torsions()) helix.add_torsion_type(t.type, t.angle, t.residue);
  const char* files[] = {"Alanine", "Glycine", "Serine", "Valine", "Leucine", "Lysine",
                         "Aspartic acid", "Glutamic acid", "Phenylalanine", "Threonine", "Tryptophan"};
  bool first = true;
  for (const char* name : files) {
    const QV::Text file((repository("- Amino Acids") + name + ".qvl").c_str());
    int n = 0;
    if (first) {
      editor.start_chain(file);
      n = reference.molecule(0).residue_count() - 1;
      first = false;
    } else {
      const int c = reference.molecule(0).residue_count();
      n = c - 1 + editor.insert_residue(0, c - 1, file);
    }
    helix.apply_to_residue(reference, reference.molecule(0), n - 1, 0);
  }

  ASSERT_EQ(model.residue_count(), reference.residue_count());
  EXPECT_GE(model.residue_count(), 10);
  for (int i = 0; i < model.residue_count(); ++i)
    EXPECT_EQ(std::string(model.residue(i).name().c_str()), reference.residue(i).name().c_str()) << i;
  ASSERT_EQ(model.atom_count(), reference.atom_count());
  for (int i = 0; i < model.atom_count(); ++i) {
    const QV::Atom &a = model.atom(i), &b = reference.atom(i);
    EXPECT_EQ(a.element(), b.element()) << i;
    EXPECT_NEAR(a.x(), b.x(), 1e-6) << i;
    EXPECT_NEAR(a.y(), b.y(), 1e-6) << i;
    EXPECT_NEAR(a.z(), b.z(), 1e-6) << i;
  }
  ASSERT_EQ(model.bond_count(), reference.bond_count());
  auto index = [](QV::Model& m, const QV::Atom& a) {
    for (int i = 0; i < m.atom_count(); ++i)
      if (&m.atom(i) == &a) return i;
    return -1;
  };
  for (int i = 0; i < model.bond_count(); ++i) {
    QV::Order o1, o2;
    EXPECT_EQ(index(model, model.bond(i).atom(0)), index(reference, reference.bond(i).atom(0))) << i;
    EXPECT_EQ(index(model, model.bond(i).atom(1)), index(reference, reference.bond(i).atom(1))) << i;
    EXPECT_EQ(model.bond(i).order(o1), reference.bond(i).order(o2)) << i;
  }
  EXPECT_EQ(model.molecule_count(), 1);
}

TEST_F(Chain_panels, a_chain_is_announced_once_however_long_and_its_cell_holds_the_whole_chain) {
  QV::install_crystal_builder_prototype();  // as the Build menu does at start-up
  QV::Model& model = new_model();
  Panel_sequence& sequence = Panel_sequence::instance();
  Panel_sequence_editor& chains = Panel_sequence_editor::instance();
  click_item(chains.listWidget_Chain_type, "- Amino Acids");
  sequence.checkBox_Auto_apply->setChecked(false);
  int announced = 0;
  model.kit().attach(new km_test::Hint_action([&](QV::Model_event::Hint hint) {
                       if (hint == QV::Model_event::changed) ++announced;
                     }),
                     true);
  // Each change announcement refreshes the display of the whole model: one per build, whatever
  // its length, keeps a build linear in its residues.
  const struct {
    const char* text;
    int residues;
  } builds[] = {{"AGSV", 4}, {"ACDEFGHIKLMNPQRSTVWYACDEFGHIKLMNPQRSTVWY", 40}};
  int residues = 2;  // the caps
  for (const auto& b : builds) {
    announced = 0;
    sequence.textEdit->setPlainText(b.text);
    sequence.pushButton_Apply->click();
    residues += b.residues;
    EXPECT_EQ(model.residue_count(), residues) << b.text;
    EXPECT_EQ(announced, 1) << b.text;
    EXPECT_TRUE(sequence.isEnabled());
    EXPECT_TRUE(chains.isEnabled());
  }
  EXPECT_TRUE(warnings().empty()) << warnings();
  EXPECT_EQ(model.kit().busy, 0);

  // The cell of the new model is fitted around the whole chain, not its first residue.
  const QV::Box& box = model.kit().box();
  const double low[3] = {box.origin().x(), box.origin().y(), box.origin().z()};
  const double high[3] = {low[0] + box.a_length(), low[1] + box.b_length(), low[2] + box.c_length()};
  for (int i = 0; i < model.atom_count(); ++i) {
    const double p[3] = {model.atom(i).x(), model.atom(i).y(), model.atom(i).z()};
    for (int k = 0; k < 3; ++k) {
      ASSERT_GE(p[k], low[k]) << "atom " << i << " axis " << k;
      ASSERT_LE(p[k], high[k]) << "atom " << i << " axis " << k;
    }
  }
}

TEST_F(Chain_panels, the_residue_buttons_show_their_names_whole) {
  new_model();
  window().show();
  Panel_sequence::instance().show_panel();
  Panel_sequence_editor& chains = Panel_sequence_editor::instance();
  chains.show_panel();
  click_item(chains.listWidget_Chain_type, "- Amino Acids");
  QCoreApplication::processEvents();
  int buttons = 0;
  for (QToolButton* button : chains.widget_Residues->findChildren<QToolButton*>()) {
    ++buttons;
    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
  }
  EXPECT_EQ(buttons, 20);
}

TEST_F(Chain_panels, aliases_go_into_the_text_as_plain_words_and_unknown_ones_stop_the_build) {
  const std::string folder = repository("- Test");
  fs::create_directories(folder);
  // A residue file whose short alias looks like markup.
  std::string alanine = km_test::whole_file(repository("- Amino Acids") + "Alanine.qvl");
  const auto at = alanine.find("@Short_alias  A");
  ASSERT_NE(at, std::string::npos);
  alanine.replace(at, 15, "@Short_alias  <b>A</b>");
  write_file("data/Repository/- Test/Alanine.qvl", alanine);
  write_file("data/Repository/- Test/Glycine.qvl", km_test::whole_file(repository("- Amino Acids") + "Glycine.qvl"));

  new_model();
  Panel_sequence& sequence = Panel_sequence::instance();
  Panel_sequence_editor& chains = Panel_sequence_editor::instance();
  click_item(chains.listWidget_Chain_type, "- Test");
  EXPECT_FALSE(chains.spinBox_Conformation_N->isEnabled());
  sequence.checkBox_Auto_apply->setChecked(false);
  residue_button(chains, "Alanine")->click();
  EXPECT_EQ(sequence.textEdit->toPlainText().toStdString(), "<b>A</b>");
  // Aliases are one word each, written with a blank around them in "Alias" mode.
  sequence.comboBox_Alias->setCurrentText("Alias");
  residue_button(chains, "Glycine")->click();
  EXPECT_EQ(sequence.textEdit->toPlainText().toStdString(), "<b>A</b> Gly ");

  sequence.textEdit->setPlainText("Gly\tGly");
  sequence.pushButton_Apply->click();
  EXPECT_NE(warnings().find("Alias for '"), std::string::npos) << warnings();  // the tab shows as a blank
  EXPECT_NE(warnings().find("Gly' was not found."), std::string::npos) << warnings();
  EXPECT_EQ(sequence.textEdit->toPlainText().toStdString(), "Gly\tGly");
  EXPECT_EQ(QV::Project::instance().current_model().atom_count(), 0);
}

}  // namespace
