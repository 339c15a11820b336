#include "Chemistry_shell.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Add_builder_impl.h"
#include "Crystal_builder_impl.h"
#include "Failure_report.h"
#include "Model/Box.h"
#include "Model/Cleaner.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Atom/Point_3D.h"
#include "Module_base.h"
#include "Model/Model_impl.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Model/Sequence_editor.h"
#include "Model/Torsion_setter.h"
#include "Panel_free_drawing.h"
#include "Panel_sequence.h"
#include "Panel_sequence_editor.h"
#include "Project/Project.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Quelvane_file.h"
#include "Util/Text.h"
#include "support/Hint_action.h"
#include "support/Installed.h"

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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
    delete QV::Panel_free_drawing::existing();
    Chemistry_shell::TearDown();
  }
  static QV::Model& new_model() {
    QV::New_model command("Chain");
    command.execute();
    return QV::Project::instance().current_model();
  }
  // A new model with the chain typed into the sequence panel and applied; nothing is warned of.
  QV::Model& typed_chain(const std::string& typed) {
    QV::Model& model = new_model();
    Panel_sequence& sequence = Panel_sequence::instance();
    sequence.checkBox_Auto_apply->setChecked(false);
    sequence.textEdit->setPlainText(typed.c_str());
    sequence.pushButton_Apply->click();
    EXPECT_TRUE(warnings().empty()) << warnings();
    return model;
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
  std::string status() const { return plain(window().status_label->text()); }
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
  EXPECT_EQ(chains.tableWidget_Conformation->item(1, 1)->text().toStdString(), "-63.8");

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
    // The join to the new residue takes its torsion at once.
    helix.apply_joint_to_residue(reference, reference.molecule(0), n, 0);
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

// The residue numbers of a PDB file's ATOM and HETATM records, by residue name, in file order.
std::multimap<std::string, int> pdb_residues(const std::string& path) {
  std::multimap<std::string, int> found;
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) {
    if (line.rfind("ATOM", 0) != 0 && line.rfind("HETATM", 0) != 0) continue;
    const std::string key = line.substr(17, 10);
    if (key == last) continue;
    last = key;
    std::string name = line.substr(17, 4);
    name.erase(name.find_last_not_of(' ') + 1);
    found.emplace(name, std::stoi(line.substr(22, 4)));
  }
  return found;
}

// The numbers that follow each "word " in the text ("Pro 6 ... from residue 2").
std::vector<int> numbers_after(const std::string& text, const std::string& word) {
  std::vector<int> found;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    found.push_back(std::atoi(text.c_str() + at + word.size()));
  return found;
}

// A regular alpha-helix has no room for a proline after three helical residues: the build says so
// in the Warn tab, naming each proline and the residue it lies on by the numbers the saved file
// gives them, in a model of the chain alone and in one whose chain follows another; the same
// chain as a strand has no such contact.
TEST_F(Chain_panels, a_helix_build_names_the_prolines_it_puts_on_an_earlier_residue_as_the_saved_file_numbers_them) {
  Panel_sequence& sequence = Panel_sequence::instance();
  Panel_sequence_editor& chains = Panel_sequence_editor::instance();
  click_item(chains.listWidget_Chain_type, "- Amino Acids");
  // A chain of its own, saved, to stand before the built one.
  fs::create_directories(root() + "Work");
  const std::string before = root() + "Work/before.qvl";
  {
    new_model();
    chains.listWidget_Conformational_type->setCurrentItem(
        chains.listWidget_Conformational_type->findItems("beta-strand", Qt::MatchExactly).front());
    sequence.checkBox_Auto_apply->setChecked(false);
    sequence.textEdit->setPlainText("GGG");
    sequence.pushButton_Apply->click();
    ASSERT_TRUE(QV::Project::instance().current_model().save(before.c_str(), "auto detect"));
  }
  struct Case {
    const char* conformation;
    int chains_before;
  };
  for (const Case& c : {Case{"alpha-helix", 0}, Case{"alpha-helix", 2}, Case{"beta-strand", 0}}) {
    SCOPED_TRACE(std::string(c.conformation) + " after " + std::to_string(c.chains_before) + " chains");
    window().warn->clear();
    QV::Model& model = new_model();
    for (int k = 0; k < c.chains_before; ++k) model.load(before.c_str(), "auto detect");
    const int residues_before = model.residue_count();
    ASSERT_EQ(residues_before, 5 * c.chains_before);
    chains.listWidget_Conformational_type->setCurrentItem(
        chains.listWidget_Conformational_type->findItems(c.conformation, Qt::MatchExactly).front());
    sequence.checkBox_Auto_apply->setChecked(false);
    // The typed residues grow the last chain the model holds: its numbers along the chain are
    // not the file's.
    ASSERT_EQ(model.molecule_count(), c.chains_before);
    sequence.textEdit->setPlainText("AAAAPAAAGPA");
    sequence.pushButton_Apply->click();
    QV::Model& built = QV::Project::instance().current_model();
    const std::string warned = warnings();
    if (std::string(c.conformation) != "alpha-helix") {
      // (The strand's proline phi lies in its ring, which the build reports on its own.)
      EXPECT_EQ(warned.find("proline"), std::string::npos) << warned;
      continue;
    }
    EXPECT_NE(warned.find("no room for a proline"), std::string::npos) << warned;
    EXPECT_NE(status().find("Prolines crowded"), std::string::npos) << status();
    // The saved file's numbers of the prolines built here, and of every residue.
    const std::string saved = root() + "Work/built.pdb";
    ASSERT_TRUE(built.save(saved.c_str(), "auto detect"));
    const std::multimap<std::string, int> file = pdb_residues(saved);
    std::vector<int> prolines;
    std::map<int, std::string> name_of;
    for (const auto& [name, number] : file) {
      name_of[number] = name;
      if (name == "PRO") prolines.push_back(number);
    }
    std::sort(prolines.begin(), prolines.end());
    // Both prolines follow three or more helical residues.
    ASSERT_EQ(prolines.size(), 2u);
    std::vector<int> named = numbers_after(warned, "Pro ");
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, prolines) << warned;
    // Each lies on a residue two to five before it in the file.
    const std::vector<int> pro = numbers_after(warned, "Pro "), on = numbers_after(warned, "from residue ");
    ASSERT_EQ(on.size(), pro.size()) << warned;
    for (std::size_t k = 0; k < on.size(); ++k) {
      EXPECT_TRUE(name_of.count(on[k]) == 1 && name_of[on[k]] != "PRO") << on[k];
      EXPECT_GE(pro[k] - on[k], 2) << warned;
      EXPECT_LE(pro[k] - on[k], 5) << warned;
    }
    // And the message says how it numbers them.
    EXPECT_NE(warned.find("numbered as a saved PDB file numbers them: from 1"), std::string::npos) << warned;
  }
}

// A residue after which nothing can be joined is named by the number the saved file gives it, in a
// chain of its own and in one that follows another chain in the model.
TEST_F(Chain_panels, a_refused_insertion_names_the_residue_as_the_saved_file_numbers_it) {
  Panel_sequence_editor& chains = Panel_sequence_editor::instance();
  click_item(chains.listWidget_Chain_type, "- Amino Acids");
  fs::create_directories(root() + "Work");
  const std::string before = root() + "Work/before.qvl";
  new_model();
  residue_button(chains, "Glycine")->click();
  ASSERT_TRUE(QV::Project::instance().current_model().save(before.c_str(), "auto detect"));
  for (const int chains_before : {0, 2}) {
    SCOPED_TRACE(std::to_string(chains_before) + " chains before");
    window().warn->clear();
    QV::Model& model = new_model();
    // The residues go on the last chain the model holds: with two, it follows the first.
    for (int k = 0; k < chains_before; ++k) model.load(before.c_str(), "auto detect");
    // A histidine appended last, with the closing cap deleted and then its neighbour on the
    // right: the chain's last residue has no joint on its right side.
    for (const char* name : {"Alanine", "Histidine"}) residue_button(chains, name)->click();
    QV::Molecule& chain = model.molecule(model.molecule_count() - 1);
    ASSERT_EQ(std::string(chain.residue(chain.residue_count() - 1).name().c_str()), "NME");
    {
      QV::Residue& cap = chain.residue(chain.residue_count() - 1);
      QV::Cleaner cleaner(model);
      for (int i = 0; i < cap.atom_count(); ++i) cleaner.atoms.append(&cap.atom(i));
    }
    const std::string saved = root() + "Work/refused.pdb";
    ASSERT_TRUE(model.save(saved.c_str(), "auto detect"));
    const std::multimap<std::string, int> file = pdb_residues(saved);
    // The file names the histidine by its alias.
    ASSERT_EQ(file.count("HIS"), 1u);
    const int his = file.find("HIS")->second;
    residue_button(chains, "Alanine")->click();
    EXPECT_NE(warnings().find("Residue " + std::to_string(his) + " (HIE) has no joint on its right side"),
              std::string::npos)
        << warnings();
  }
}

// A strand typed into the sequence panel has one nucleotide per letter, in the typed order, and a
// phosphate between each two: its 5' end is a hydroxyl, as GROMACS's 5' nucleotides (DA5 ...) are.
TEST_F(Chain_panels, a_typed_dna_strand_has_one_nucleotide_per_letter_and_a_phosphate_between_each_two) {
  Panel_sequence_editor& chains = Panel_sequence_editor::instance();
  click_item(chains.listWidget_Chain_type, "- B-DNA");
  for (const std::string typed : {"GATTACAGCTTAGGC", "T"}) {
    SCOPED_TRACE(typed);
    QV::Model& model = typed_chain(typed);
    ASSERT_EQ(model.molecule_count(), 1);
    // A nucleotide is a residue with a base (every base holds nitrogen); its letter is its name's
    // second (DA, DA5, DA3: A).
    std::string built;
    int phosphates = 0;
    QV::Molecule& strand = model.molecule(0);
    for (int r = 0; r < strand.residue_count(); ++r) {
      QV::Residue& residue = strand.residue(r);
      bool base = false;
      for (int i = 0; i < residue.atom_count(); ++i) {
        base = base || residue.atom(i).element() == "N";
        if (residue.atom(i).element() == "P") ++phosphates;
      }
      if (base) built += residue.name().c_str()[1];
    }
    EXPECT_EQ(built, typed);
    EXPECT_EQ(phosphates, static_cast<int>(typed.size()) - 1);
  }
}

// The sugar-phosphate atoms of a nucleotide, by their PDB names; the two free phosphate oxygens
// are one kind ("OP"), since files name them either way round.
const char* const backbone_atoms[] = {"P", "OP", "O5'", "C5'", "C4'", "O4'", "C3'", "O3'", "C2'", "C1'"};

std::string backbone_kind(std::string name) {
  if (name == "OP1" || name == "OP2" || name == "O1P" || name == "O2P") return "OP";
  for (const char* kind : backbone_atoms)
    if (name == kind) return name;
  return "";
}

struct Place {
  double x, y, z;
};

double apart(const Place& a, const Place& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

using Nucleotide = std::vector<std::pair<std::string, Place>>;  // backbone kind, place

// The shortest distance between each two backbone kinds of neighbouring nucleotides (the first
// kind in the 5' one) over the linked steps of a real structure's first model; empty when the
// file is missing.
std::map<std::pair<std::string, std::string>, double> closest_in_real_steps(const std::string& path) {
  std::map<std::pair<std::string, std::string>, double> closest;
  FILE* in = popen(("gzip -dc '" + path + "' 2>/dev/null").c_str(), "r");
  if (in == nullptr) return closest;
  std::vector<std::string> order;
  std::map<std::string, Nucleotide> nucleotides;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, in) != nullptr) {
    const std::string line = buffer;
    if (line.rfind("ENDMDL", 0) == 0) break;
    if (line.rfind("ATOM  ", 0) != 0 || line.size() < 54 || (line[16] != ' ' && line[16] != 'A')) continue;
    std::string name = line.substr(12, 4);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    const std::string kind = backbone_kind(name);
    if (kind.empty()) continue;
    const std::string key = line.substr(21, 6);
    if (nucleotides.find(key) == nucleotides.end()) order.push_back(key);
    nucleotides[key].push_back({kind, {std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)), std::stod(line.substr(46, 8))}});
  }
  pclose(in);
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    const Nucleotide &a = nucleotides[order[i]], &b = nucleotides[order[i + 1]];
    bool linked = false;  // O3' to the next P
    for (const auto& [ka, pa] : a)
      for (const auto& [kb, pb] : b) linked = linked || (ka == "O3'" && kb == "P" && apart(pa, pb) < 1.8);
    if (!linked) continue;
    for (const auto& [ka, pa] : a)
      for (const auto& [kb, pb] : b) {
        auto at = closest.emplace(std::make_pair(ka, kb), apart(pa, pb)).first;
        at->second = std::min(at->second, apart(pa, pb));
      }
  }
  return closest;
}

// A B-DNA strand built through the panels has its neighbouring nucleotides no nearer one another
// than a real B-DNA has them: each two sugar-phosphate atoms of neighbours are at least as far
// apart as the closest such pair in the lac operator DNA of 1LCD (python-biopython-doc).
TEST_F(Chain_panels, a_built_dna_strand_has_its_neighbouring_sugars_as_far_apart_as_a_real_b_dna) {
  const auto real = closest_in_real_steps("/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.pdb.gz");
  if (real.empty()) KM_SKIP_MISSING("the biopython test corpus (python-biopython-doc) is missing");
  ASSERT_GE(real.size(), 90u);
  Panel_sequence_editor& chains = Panel_sequence_editor::instance();
  click_item(chains.listWidget_Chain_type, "- B-DNA");
  for (const std::string typed : {"CGTAGCATTGAC", "AAAAGGGGCCCCTTTTA"}) {
    SCOPED_TRACE(typed);
    QV::Model& model = typed_chain(typed);
    ASSERT_EQ(model.molecule_count(), 1);
    QV::Molecule& strand = model.molecule(0);
    ASSERT_EQ(strand.residue_count(), int(typed.size()));
    // Each nucleotide's backbone atoms by their fine types' atom names ("DA_C1p" is C1').
    std::vector<Nucleotide> built;
    QV::Chemistry_link& link = QV::Chemistry_link::installed();
    for (int r = 0; r < strand.residue_count(); ++r) {
      built.emplace_back();
      for (int i = 0; i < strand.residue(r).atom_count(); ++i) {
        const QV::Atom& a = strand.residue(r).atom(i);
        std::string name = link.fine_type_name(a.kit().fine_type_id()).c_str();
        name = name.substr(name.find('_') + 1);
        std::replace(name.begin(), name.end(), 'p', '\'');
        const std::string kind = backbone_kind(name);
        if (!kind.empty()) built.back().push_back({kind, {a.x(), a.y(), a.z()}});
      }
    }
    // Pairs in contact (within 4.5 A): atoms farther apart do not touch, whatever the real
    // structure has there.
    int contacts = 0;
    for (std::size_t r = 0; r + 1 < built.size(); ++r)
      for (const auto& [ka, pa] : built[r])
        for (const auto& [kb, pb] : built[r + 1]) {
          const auto found = real.find({ka, kb});
          if (found == real.end() || apart(pa, pb) >= 4.5) continue;
          ++contacts;
          EXPECT_GE(apart(pa, pb), found->second - 0.05) << ka << " of nucleotide " << r + 1 << " and " << kb << " of the next";
        }
    // The links themselves (O3' to P and its neighbours) are contacts of every step.
    EXPECT_GT(contacts, 5 * int(built.size() - 1));
  }
}

std::vector<std::string> residue_names(QV::Model& model) {
  std::vector<std::string> names;
  for (int i = 0; i < model.molecule(0).residue_count(); ++i) names.push_back(model.molecule(0).residue(i).name().c_str());
  return names;
}

// Appending after a chain whose closing cap was deleted keeps the last residue; an insertion the
// editor refuses leaves the model as it was.
TEST_F(Chain_panels, appending_after_a_deleted_cap_keeps_the_last_residue_and_a_refused_insertion_changes_nothing) {
  QV::Model& model = new_model();
  Panel_sequence_editor& chains = Panel_sequence_editor::instance();
  click_item(chains.listWidget_Chain_type, "- Amino Acids");
  for (const char* name : {"Alanine", "Cysteine", "Histidine"}) residue_button(chains, name)->click();
  ASSERT_EQ(residue_names(model), (std::vector<std::string>{"ACE", "ALA", "CYS", "HIE", "NME"}));
  {
    // The closing cap selected, expanded to its residue and deleted, as Edit > Delete does.
    QV::Residue& cap = model.molecule(0).residue(4);
    QV::Cleaner cleaner(model);
    for (int i = 0; i < cap.atom_count(); ++i) cleaner.atoms.append(&cap.atom(i));
  }
  ASSERT_EQ(residue_names(model), (std::vector<std::string>{"ACE", "ALA", "CYS", "HIE"}));
  const int atoms = model.atom_count();
  residue_button(chains, "Alanine")->click();
  EXPECT_EQ(residue_names(model), (std::vector<std::string>{"ACE", "ALA", "CYS", "HIE"}));
  EXPECT_EQ(model.atom_count(), atoms);
  // The histidine is the fourth residue, as a saved file numbers it.
  EXPECT_NE(warnings().find("Residue 4 (HIE) has no joint on its right side"), std::string::npos) << warnings();

  // The histidine's backbone N deleted: it has no joint left, and the insertion is refused.
  window().warn->clear();
  {
    QV::Residue& his = model.molecule(0).residue(3);
    ASSERT_EQ(his.joint_count(), 1);
    QV::Cleaner cleaner(model);
    cleaner.atoms.append(&his.first_joint().terminal());
  }
  const int left = model.atom_count();
  const int bonds = model.bond_count(), molecules = model.molecule_count(), residues = model.residue_count();
  residue_button(chains, "Alanine")->click();
  EXPECT_NE(warnings().find("No joints in left residue."), std::string::npos) << warnings();
  EXPECT_EQ(model.atom_count(), left);
  EXPECT_EQ(model.bond_count(), bonds);
  EXPECT_EQ(model.molecule_count(), molecules);
  EXPECT_EQ(model.residue_count(), residues);
}

bool is_hydrogen(const QV::Atom& a) { return a.element() == QV::Element("H"); }

double angle_at(const QV::Atom& a, const QV::Atom& centre, const QV::Atom& b) {
  const double u[3] = {a.x() - centre.x(), a.y() - centre.y(), a.z() - centre.z()};
  const double v[3] = {b.x() - centre.x(), b.y() - centre.y(), b.z() - centre.z()};
  return std::acos((u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (std::hypot(u[0], u[1], u[2]) * std::hypot(v[0], v[1], v[2]))) *
         180 / M_PI;
}

// What the hydrogens of one heavy atom look like, independent of their order and of a turn of
// the group about its bonds: their number, lengths, the angles each heavy neighbour makes with
// them (sorted per neighbour) and the angles between them.
struct Hydrogen_group {
  int count = 0;
  std::vector<double> lengths, to_neighbours, between;
};

Hydrogen_group group_of(const QV::Atom& x) {
  Hydrogen_group g;
  std::vector<const QV::Atom*> h, heavy;
  for (int i = 0; i < x.bound_count(); ++i) (is_hydrogen(x.bound(i)) ? h : heavy).push_back(&x.bound(i));
  g.count = static_cast<int>(h.size());
  for (const QV::Atom* a : h) g.lengths.push_back(std::hypot(a->x() - x.x(), a->y() - x.y(), a->z() - x.z()));
  for (const QV::Atom* q : heavy) {
    std::vector<double> angles;
    for (const QV::Atom* a : h) angles.push_back(angle_at(*q, x, *a));
    std::sort(angles.begin(), angles.end());
    g.to_neighbours.insert(g.to_neighbours.end(), angles.begin(), angles.end());
  }
  for (std::size_t i = 0; i < h.size(); ++i)
    for (std::size_t k = i + 1; k < h.size(); ++k) g.between.push_back(angle_at(*h[i], x, *h[k]));
  std::sort(g.between.begin(), g.between.end());
  return g;
}

// The twenty-residue chain with its caps, its hydrogens removed and completed again: every
// residue gets its hydrogens back at the lengths and angles of the residue files (pdb2gmx's
// hydrogens relaxed under amber94), apart from two charged groups the neutral valence rule can
// not see and the thiol's angle.
TEST_F(Chain_panels, hydrogens_removed_and_added_again_come_back_in_number_and_geometry) {
  fs::copy(fs::path(KM_SOURCE_DIR) / "data/Kernels", root() + "data/Kernels",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  QV::Model& model = new_model();
  QV::Sequence_editor& editor = model.kit().sequence_editor();
  const char* files[] = {"Alanine", "Arginine", "Asparagine", "Aspartic acid", "Cysteine", "Glutamic acid",
                         "Glutamine", "Glycine", "Histidine", "Isoleucine", "Leucine", "Lysine", "Methionine",
                         "Phenylalanine", "Proline", "Serine", "Threonine", "Tryptophan", "Tyrosine", "Valine"};
  editor.start_chain(QV::Text((repository("- Amino Acids") + files[0] + ".qvl").c_str()));
  for (const char* name : files) {
    if (name == files[0]) continue;
    const int c = model.molecule(0).residue_count();
    ASSERT_EQ(editor.insert_residue(0, c - 1, QV::Text((repository("- Amino Acids") + name + ".qvl").c_str())), 1) << name;
  }
  ASSERT_EQ(model.residue_count(), 22);
  std::vector<QV::Atom*> heavy;
  std::vector<Hydrogen_group> built;
  int hydrogens = 0;
  for (int i = 0; i < model.atom_count(); ++i) {
    if (is_hydrogen(model.atom(i))) {
      ++hydrogens;
      continue;
    }
    heavy.push_back(&model.atom(i));
    built.push_back(group_of(model.atom(i)));
  }
  EXPECT_EQ(hydrogens, 164);

  QV::Panel_free_drawing& panel = QV::Panel_free_drawing::instance();
  panel.pushButton_Remove_hydrogen->click();
  ASSERT_EQ(model.atom_count(), static_cast<int>(heavy.size()));
  panel.pushButton_Add_hydrogen->click();
  EXPECT_TRUE(warnings().empty()) << warnings();

  std::map<std::string, int> short_of;  // residue: hydrogens missing after the completion
  for (std::size_t i = 0; i < heavy.size(); ++i) {
    const QV::Atom& x = *heavy[i];
    const Hydrogen_group now = group_of(x), was = built[i];
    const std::string where = std::string(x.kit().residue()->alias().c_str()) + " " + x.element().symbol() + " " +
                              std::to_string(i);
    if (now.count != was.count) {
      short_of[x.kit().residue()->alias().c_str()] += was.count - now.count;
      continue;
    }
    for (std::size_t k = 0; k < now.lengths.size(); ++k) EXPECT_NEAR(now.lengths[k], was.lengths[0], 0.02) << where;
    if (x.element() == QV::Element("S")) continue;  // thiols bend to 96 degrees, the rule places 109.5
    ASSERT_EQ(now.to_neighbours.size(), was.to_neighbours.size()) << where;
    // The files' five-ring hydrogens lean out of the ring's plane (relaxed without impropers) and
    // so stand 6 degrees from the in-plane bisector the completion takes.
    for (std::size_t k = 0; k < now.to_neighbours.size(); ++k) EXPECT_NEAR(now.to_neighbours[k], was.to_neighbours[k], 7) << where;
    for (std::size_t k = 0; k < now.between.size(); ++k) EXPECT_NEAR(now.between[k], was.between[k], 5) << where;
  }
  // Lysine's NH3+ and arginine's second NH2 (guanidinium +) count as neutral nitrogens.
  EXPECT_EQ(short_of, (std::map<std::string, int>{{"Arg", 1}, {"Lys", 1}}));
}

}  // namespace
