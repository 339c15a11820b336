#include "Chemistry_shell.h"

#include "Add_builder_impl.h"
#include "Atom/Atom.h"
#include "Panel_geometry.h"
#include "Model/Selection.h"
#include "Model/Default_builder.h"
#include "Model/Box_impl.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Boundary_conditions.h"
#include "Interaction/Composite_interaction.h"
#include "Atom_groups/Order.h"
#include "Atom/Element.h"
#include "Atom/Atom_kit.h"
#include "Atom/Atom_impl.h"
#include "ChemTools/Chemistry_start.h"
#include "ChemTools/Force_field.h"
#include "Dialog_choose.h"
#include "Energy/AMBER_energy.h"
#include "Factory/Prototype_repository.h"
#include "Failure_report.h"
#include "Model/Add_builder.h"
#include "Model/Model.h"
#include "Model/New_model.h"
#include "Model/Model_interaction_factory.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Module_analyse.h"
#include "Module_base.h"
#include "Module_edit.h"
#include "Module_project.h"
#include "Module_Qt.h"
#include "Module_energy.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Module_free_drawing.h"
#include "Panel_add_model.h"
#include "Panel_free_drawing.h"
#include "Project/Project.h"
#include "Qt_file_commands.h"
#include "Qt_interface.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Model_file.h"
#include "Atom/Hyperchem_attributes.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Residue.h"
#include "Interaction/Distance_restraint.h"
#include "Energy_reports.h"
#include "Model/Box.h"
#include "Storable/Storable.h"
#include "support/Cell_parameter.h"
#include "support/Installed.h"

#include <functional>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QCoreApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTabBar>
#include <QTextBrowser>
#include <QTimer>
#include <QRadioButton>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const peptide = "/usr/share/pymol/data/demo/pept.pdb";

// The shell with the File and energy menus, the shipped force fields and display parameters;
// file dialogs are answered with the next of `choices` (file, filter), or cancelled.
class File_commands : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    Chemistry_shell::SetUp();
    QV::Current_folder::shared_folder = QString::fromStdString(root() + "Work");
    QV::Module_base::instance().install();
    QV::Module_energy::instance().install();
    answer_dialogs([this](QDialog& d) {
      if (auto* box = qobject_cast<QMessageBox*>(&d)) {
        boxes.push_back(plain(box->windowTitle()) + ": " + plain(box->text()));
        waiting_at_boxes.push_back(QApplication::overrideCursor() != nullptr);
        if (box_answers.empty()) return int(QMessageBox::Ok);
        const int answer = box_answers.front();
        box_answers.erase(box_answers.begin());
        return answer;
      }
      auto* dialog = qobject_cast<QFileDialog*>(&d);
      if (!dialog) {
        ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
        return int(QDialog::Rejected);
      }
      captions.push_back(dialog->windowTitle().toStdString());
      filters.push_back(dialog->nameFilters());
      offered.push_back(plain(dialog->selectedFiles().value(0)));
      if (choices.empty()) return int(QDialog::Rejected);
      const auto choice = choices.front();
      choices.erase(choices.begin());
      dialog->selectNameFilter(QString::fromStdString(choice.second));
      dialog->selectFile(QString::fromStdString(choice.first));
      return int(QDialog::Accepted);
    });
  }
  void TearDown() override {
    QV::Current_folder::same_folder = true;
    QV::Current_folder::with_comments = false;
    Chemistry_shell::TearDown();
  }
  // The line of the filter list that starts with the title.
  static std::string filter_of(const QStringList& list, const char* title) {
    for (const QString& line : list)
      if (line.startsWith(title)) return line.toStdString();
    return "";
  }
  // A copy of the peptide in the tree's Work folder: the commands may write where they read.
  std::string peptide_copy() const {
    const std::string copy = root() + "Work/pept.pdb";
    fs::copy_file(peptide, copy, fs::copy_options::overwrite_existing);
    return copy;
  }
  // Lets the events the last command posted run.
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  static void close_models() {
    QV::Project& project = QV::Project::instance();
    while (project.model_count() > 0) project.model(0).close();
    settle();
  }
  // File > Open of the file under the "Any files" filter; the model it opened, or the current one.
  QV::Model& open_any(const std::string& file) {
    choices.push_back({file, "Any files           (*.*)"});
    trigger("&Open");
    return QV::Project::instance().current_model();
  }
  std::string tab_text() const { return plain(window().window_tab_bar->tabText(window().window_tab_bar->currentIndex())); }
  std::string status() const { return plain(window().status_label->text()); }

  std::vector<std::pair<std::string, std::string>> choices;
  std::vector<std::string> captions;
  std::vector<QStringList> filters;
  std::vector<std::string> offered;  // the file each dialog had selected when it came up
  std::vector<std::string> boxes;    // message boxes shown: "title: text"
  std::vector<int> box_answers;      // the buttons that answer the next boxes; Ok when none is left
  std::vector<bool> waiting_at_boxes;  // whether a cursor of the program's own was on over each box
};

// Notes, at each paint event a widget gets, whether the program's wait cursor is on.
class Cursor_at_paints : public QObject {
 public:
  std::vector<bool> waiting;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const QCursor* c = QApplication::overrideCursor();
      waiting.push_back(c != nullptr && c->shape() == Qt::WaitCursor);
    }
    return QObject::eventFilter(watched, event);
  }
};

TEST_F(File_commands, the_filters_come_from_the_registry_with_the_last_one_first) {
  QV::Qt_open open;
  const QStringList read = open.list_filters(0);
  ASSERT_GE(read.size(), 4);
  EXPECT_TRUE(read[0].startsWith("Any chemical (*.qvl *.")) << read[0].toStdString();
  EXPECT_EQ(read[1].toStdString(), "Any files           (*.*)");
  EXPECT_EQ(read[2].toStdString(), "Quelvane      (*.qvl)");
  EXPECT_EQ(filter_of(read, "XYZ"), "XYZ" + std::string(18, ' ') + "  (*.xyz *.xmol)");
  EXPECT_EQ(filter_of(read, "Protein Data Bank").find("Protein Data Bank  ("), 0u) << filter_of(read, "Protein");
  const QStringList written = open.list_filters(1);
  EXPECT_EQ(written[0].toStdString(), "Quelvane      (*.qvl)");
  EXPECT_NE(filter_of(read, "SYBYL"), "") << "mol2 is read";
  EXPECT_EQ(filter_of(written, "SYBYL"), "") << "mol2 is not written";
  EXPECT_NE(read[0].indexOf("*.mol2"), -1);
  open.last_filter = QString::fromStdString(filter_of(read, "Protein Data Bank"));
  EXPECT_EQ(open.list_filters(0)[0], open.last_filter);
  EXPECT_EQ(open.chosen_format().toStdString(), "Protein Data Bank");
  open.last_filter = read[1];
  EXPECT_EQ(open.chosen_format().toStdString(), "auto detect");
}

TEST_F(File_commands, without_a_model_window_save_and_save_as_do_nothing) {
  trigger("&Save");
  trigger("Sa&ve as...");
  EXPECT_TRUE(captions.empty()) << "no dialog";
  EXPECT_EQ(QV::Project::instance().model_count(), 0);
}

// The row of window tabs has its height before the first tab: the first model opened finds the
// window area as it stays, so its view is laid out and drawn once, at its size, not again when
// the row appears (nor the main window grown by the row, where no window manager keeps it
// maximised), nor again for each time the window system tells it is exposed.
TEST_F(File_commands, the_first_model_opened_leaves_the_window_area_and_the_main_window_as_they_were) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Main_window& w = window();
  w.show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  const QSize before = w.size();
  const QRect area = w.MDI_panel->geometry();
  choices.push_back({peptide_copy(), "Any files (*.*)"});
  trigger("&Open");
  ASSERT_EQ(QV::Project::instance().current_model().atom_count(), 107);
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_EQ(w.window_tab_bar->count(), 1);
  EXPECT_EQ(w.MDI_panel->geometry(), area);
  EXPECT_EQ(w.size(), before);
  // Drawn once: the window system's exposures of the new view draw no second frame.
  auto& opened = dynamic_cast<QV::Model_RM_window&>(QV::Project::instance().current_model().kit().views().at(0));
  for (int i = 0; i < 100 && opened.first_view()->paints() == 0; ++i)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(opened.first_view()->paints(), 1);
}

TEST_F(File_commands, a_pdb_opened_computed_and_saved_as_native_reads_back_equal) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  const QStringList read = QV::Qt_open().list_filters(0);
  choices.push_back({peptide_copy(), filter_of(read, "Protein Data Bank")});
  trigger("&Open");
  ASSERT_EQ(captions, std::vector<std::string>{"Open file"});
  ASSERT_EQ(QV::Project::instance().model_count(), 1);
  QV::Model& model = QV::Project::instance().current_model();
  ASSERT_EQ(model.atom_count(), 107);
  EXPECT_EQ(window().MDI_panel->subWindowList().size(), 1);
  EXPECT_EQ(tab_text(), "pept.pdb");

  trigger("&Ad hoc");
  QAction* energy = QV::Qt_interface::find_action("&Energy");
  ASSERT_NE(energy, nullptr);
  energy->trigger();
  EXPECT_NE(plain(window().info->toPlainText()).find("Energy "), std::string::npos);

  // The native file has no column for the names the PDB records gave: the save says so first.
  const std::string saved = root() + "Work/peptide.qvl";
  choices.push_back({saved, "Quelvane      (*.qvl)"});
  boxes.clear();
  box_answers = {int(QMessageBox::Save)};
  trigger("Sa&ve as...");
  ASSERT_EQ(captions.back(), "Save file as ...");
  ASSERT_TRUE(fs::exists(saved));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("atom names (107)"), std::string::npos) << boxes[0];
  EXPECT_EQ(tab_text(), "peptide.qvl");
  EXPECT_EQ(plain(window().MDI_panel->currentSubWindow()->windowTitle()), saved);

  std::unique_ptr<QV::Model> back(QV::prototype<QV::Model>().clone());
  back->kit().storable().open(saved.c_str(), "auto detect");
  ASSERT_EQ(back->atom_count(), model.atom_count());
  EXPECT_EQ(back->bond_count(), model.bond_count());
  for (int i = 0; i < model.atom_count(); ++i) {
    const QV::Atom& a = model.atom(i);
    const QV::Atom& b = back->atom(i);
    ASSERT_EQ(a.element().symbol(), b.element().symbol()) << i;
    ASSERT_NEAR(a.x(), b.x(), 1e-4) << i;
    ASSERT_NEAR(a.y(), b.y(), 1e-4) << i;
    ASSERT_NEAR(a.z(), b.z(), 1e-4) << i;
    ASSERT_NEAR(a.charge(), b.charge(), 1e-6) << i;
  }

  // Named and native now: Save writes without a dialog, asking again about what it drops.
  box_answers = {int(QMessageBox::Save)};
  trigger("&Save");
  EXPECT_EQ(captions.size(), 2u);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(status(), "File " + saved + " saved.");
}

TEST_F(File_commands, a_typed_suffix_of_a_written_format_decides_the_format_else_the_filter_does) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  choices.push_back({peptide_copy(), "Any files (*.*)"});
  trigger("&Open");
  ASSERT_EQ(QV::Project::instance().current_model().atom_count(), 107);
  const QStringList written = QV::Qt_open().list_filters(1);
  struct Case {
    const char* typed;
    const char* filter;   // title of the selected filter
    const char* file;     // what is written
    const char* first;    // how the written file begins (the peptide's ATOM records stay ATOM records)
    bool drops;           // whether the format drops the names the PDB records gave, and the save says so
  };
  const Case cases[] = {
      {"a.pdb", "Quelvane", "a.pdb", "ATOM  ", false},
      {"b.xyz", "Quelvane", "b.xyz", "107", true},
      {"c.qvl", "Protein Data Bank", "c.qvl", "# Quelvane", true},
      {"d", "Protein Data Bank", "d.pdb", "ATOM  ", false},
      {"e", "Quelvane", "e.qvl", "# Quelvane", true},
      // Mol2 is read only: its suffix decides nothing.
      {"f.mol2", "Protein Data Bank", "f.pdb", "ATOM  ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The dialog keeps its filters with runs of blanks made one.
    const QString filter = QString::fromStdString(filter_of(written, c.filter)).simplified();
    choices.push_back({root() + "Work/" + c.typed, filter.toStdString()});
    boxes.clear();
    box_answers = {int(QMessageBox::Save)};
    trigger("Sa&ve as...");
    EXPECT_EQ(boxes.size(), c.drops ? 1u : 0u) << ::testing::PrintToString(boxes);
    const std::string file = root() + "Work/" + c.file;
    ASSERT_TRUE(fs::exists(file)) << plain(window().warn->toPlainText()) << tab_text();
    std::string text = Program_tree::read_file(file);
    text.erase(0, text.find_first_not_of(" \n"));
    EXPECT_EQ(text.substr(0, std::string(c.first).size()), c.first) << text.substr(0, 200);
    EXPECT_EQ(tab_text(), c.file);
  }
  // The PDB written under the native filter is read back by Open Babel with every atom.
  if (std::system("command -v obabel >/dev/null 2>&1") == 0) {
    const std::string count = root() + "Work/count.txt";
    // An XYZ file's first line is its atom count.
    ASSERT_EQ(std::system(("obabel " + root() + "Work/a.pdb -oxyz > " + count + " 2>/dev/null").c_str()), 0);
    EXPECT_EQ(std::atoi(Program_tree::read_file(count).c_str()), 107);
  }
}

TEST_F(File_commands, a_model_read_from_mol2_is_never_written_back_as_saved) {
  if (!fs::exists(peptide) || std::system("command -v obabel >/dev/null 2>&1") != 0)
    KM_SKIP_MISSING("pymol-data or Open Babel (obabel) is not installed");
  const std::string mol2 = root() + "Work/pept.mol2";
  ASSERT_EQ(std::system(("obabel " + peptide_copy() + " -O " + mol2 + " >/dev/null 2>&1").c_str()), 0);
  const std::string before = Program_tree::read_file(mol2);
  choices.push_back({mol2, "Any chemical"});
  trigger("&Open");
  ASSERT_EQ(QV::Project::instance().current_model().atom_count(), 107);
  trigger("&Save");  // cancelled Save as
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions.back(), "Save file as ...");
  EXPECT_EQ(Program_tree::read_file(mol2), before);
  EXPECT_NE(status().find("saved"), 0u);
  EXPECT_EQ(status().find(" saved."), std::string::npos);
}

TEST_F(File_commands, after_a_failed_save_the_window_keeps_its_title) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  choices.push_back({peptide_copy(), "Any files           (*.*)"});
  trigger("&Open");
  ASSERT_EQ(tab_text(), "pept.pdb");
  const QString title = window().MDI_panel->currentSubWindow()->windowTitle();
  choices.push_back({root() + "no such folder/x.qvl", "Quelvane      (*.qvl)"});
  trigger("Sa&ve as...");
  EXPECT_EQ(captions.size(), 2u);
  EXPECT_EQ(tab_text(), "pept.pdb");
  EXPECT_EQ(window().MDI_panel->currentSubWindow()->windowTitle(), title);
}

TEST_F(File_commands, the_file_and_help_menus_hold_their_entries_and_close_all_closes_the_windows) {
  for (const char* item : {"&Open", "&New", "&Add", "&Pull on", "Save A&ll", "The same &folder", "Sa&ve as...", "&Save", "With &comments",
                           "&Close All", "E&xit", "&Contents", "&About"})
    EXPECT_NE(QV::Qt_interface::find_action(item), nullptr) << item;
  trigger("With &comments");
  EXPECT_TRUE(QV::Current_folder::with_comments);
  trigger("The same &folder");
  EXPECT_FALSE(QV::Current_folder::same_folder);
  trigger("&New");
  trigger("&New");
  EXPECT_EQ(QV::Project::instance().model_count(), 2);
  EXPECT_EQ(window().MDI_panel->subWindowList().size(), 2);
  trigger("&Close All");
  QCoreApplication::processEvents();
  EXPECT_EQ(window().MDI_panel->subWindowList().size(), 0);
}

}  // namespace

namespace {

TEST_F(File_commands, the_window_menu_arranges_every_model_window) {
  QV::Module_Qt::instance().install();
  trigger("&New");
  trigger("&New");
  trigger("&New");
  const auto windows = window().MDI_panel->subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(windows.size(), 3);
  trigger("&Minimize");
  for (QMdiSubWindow* w : windows) EXPECT_TRUE(w->isMinimized());
  trigger("&Maximize");
  for (QMdiSubWindow* w : windows) EXPECT_TRUE(w->isMaximized());
  trigger("&Normal");
  for (QMdiSubWindow* w : windows) EXPECT_FALSE(w->isMaximized() || w->isMinimized());
  trigger("&Tile");
  trigger("&Cascade");
  for (const char* item : {"&Tile", "&Cascade"}) EXPECT_NE(QV::Qt_interface::find_action(item), nullptr);
}

}  // namespace

namespace {

TEST_F(File_commands, save_all_asks_a_name_for_each_model_never_saved_with_its_window_current) {
  trigger("&New");
  trigger("&New");
  const std::string first = root() + "Work/first.qvl", second = root() + "Work/second.qvl";
  choices.push_back({first, "Quelvane      (*.qvl)"});
  choices.push_back({second, "Quelvane      (*.qvl)"});
  trigger("Save A&ll");
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_TRUE(fs::exists(first));
  EXPECT_TRUE(fs::exists(second));
  QV::Project& project = QV::Project::instance();
  EXPECT_EQ(std::string(project.model(0).kit().storable().file_name().c_str()), first);
  EXPECT_EQ(std::string(project.model(1).kit().storable().file_name().c_str()), second);
  trigger("Save A&ll");  // both named now: written without a dialog
  EXPECT_EQ(captions.size(), 2u);
  EXPECT_EQ(status(), "File " + second + " saved.");
}

TEST_F(File_commands, pull_on_moves_the_atoms_to_the_coordinates_of_the_chosen_file) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  choices.push_back({peptide_copy(), "Any chemical"});
  trigger("&Open");
  QV::Model& model = QV::Project::instance().current_model();
  ASSERT_EQ(model.atom_count(), 107);
  QV::Atom& a = model.atom(5);
  const double x = a.x();
  a.set_position(x + 2, a.y(), a.z());
  const std::string moved = root() + "Work/moved.xyz";
  ASSERT_TRUE(model.kit().storable().save(moved.c_str(), "XYZ (*.xyz)"));
  a.set_position(x, a.y(), a.z());
  choices.push_back({moved, "Any files           (*.*)"});
  trigger("&Pull on");
  ASSERT_EQ(captions.back(), "Choose a file to pull on");
  EXPECT_NEAR(model.atom(5).x(), x + 2, 1e-4);
  EXPECT_EQ(model.atom_count(), 107);
}

}  // namespace

namespace {

TEST_F(File_commands, add_hands_the_chosen_file_to_the_addition_builder_of_the_current_model) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  // The program files the builder at its start; this shell has none yet.
  QV::add_adopted<QV::Add_builder>(new QV::Add_builder_impl);
  trigger("&Add");  // cancelled: nothing to add
  ASSERT_EQ(captions, std::vector<std::string>{"Choose a file to add"});
  QV::Model& model = QV::Project::instance().current_model();
  try {
    EXPECT_FALSE(model.kit().add_builder().has_atoms());
    choices.push_back({peptide_copy(), "Any chemical"});
    trigger("&Add");
    EXPECT_TRUE(model.kit().add_builder().has_atoms());
  } catch (...) {
    FAIL() << QV::failure_in_hand().c_str();
  }
}

TEST_F(File_commands, close_all_with_a_tool_panel_open_leaves_no_model) {
  QV::Module_edit::instance().install();
  QV::Module_analyse::instance().install();
  QV::Module_project::instance().install();
  // Information opens a message box, not a panel.
  for (const char* panel : {"&Geometry", "&Move model", "&Monitor", "Profiler", "&Force field", "&Performance"}) {
    SCOPED_TRACE(panel);
    trigger("&New");
    trigger(panel);
    trigger("&New");
    QCoreApplication::processEvents();
    trigger("&Close All");
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(QV::Project::instance().model_count(), 0);
    EXPECT_EQ(window().MDI_panel->subWindowList().size(), 0);
  }
}

}  // namespace

namespace {

// A file the model does not take leaves no window that could write its emptiness over the file:
// the box says why, and Save offers nothing but the current model's own name.
// The read, and the first frame of a big model, process no event: from the Open dialog's Return
// the cursor waits until the model is drawn. A failed open ends it before saying why.
TEST_F(File_commands, an_open_keeps_the_wait_cursor_until_the_model_is_drawn_or_fails) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  window().resize(1000, 800);
  window().show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  choices.push_back({peptide_copy(), "Any files           (*.*)"});
  trigger("&Open");
  ASSERT_EQ(QV::Project::instance().model_count(), 1);
  auto& window = dynamic_cast<QV::Model_RM_window&>(QV::Project::instance().current_model().kit().views().at(0));
  QV::Model_RM_widget* view = window.first_view();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->paints(), 0);
  Cursor_at_paints watch;
  view->installEventFilter(&watch);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  for (int i = 0; i < 1000 && view->paints() == 0; ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  ASSERT_GT(view->paints(), 0);
  ASSERT_FALSE(watch.waiting.empty());
  for (std::size_t k = 0; k < watch.waiting.size(); ++k) EXPECT_TRUE(watch.waiting[k]) << "paint " << k;
  // The frame goes on the screen once the GL has finished it, and the cursor with it.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (QApplication::overrideCursor() && std::chrono::steady_clock::now() < limit)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  view->removeEventFilter(&watch);

  write_file("Work/notes.txt", "not a model\n");
  choices.push_back({root() + "Work/notes.txt", "Any files           (*.*)"});
  trigger("&Open");
  ASSERT_EQ(waiting_at_boxes.size(), 1u);
  EXPECT_FALSE(waiting_at_boxes[0]) << boxes[0];
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QV::Project::instance().model_count(), 1);
}

TEST_F(File_commands, a_failed_open_leaves_no_window_says_why_and_save_never_offers_the_file) {
  const std::string work = root() + "Work/";
  fs::create_directories(work + "folder.pdb");
  write_file("Work/notes.txt", "not a model\n");
  write_file("Work/broken.mol2",
             "@<TRIPOS>MOLECULE\nwater\n 3 2 0 0 0\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n"
             "1 O 0 0 0 O.3\n2 H 1 0 0 H\n3 H 0 1 0 H\n@<TRIPOS>BOND\n1 1 2 zz\n");
  const std::string compressed = work + "packed.pdb";
  if (fs::exists(peptide)) {
    ASSERT_EQ(std::system(("gzip -c " + std::string(peptide) + " > '" + compressed + "'").c_str()), 0);
  }
  struct Case {
    std::string file;
    const char* why;  // in the box
  };
  std::vector<Case> cases = {{work + "folder.pdb", "it is a folder"},
                             {work + "notes.txt", "Can not detect format"},
                             {work + "broken.mol2", "is broken at line 12"}};
  if (fs::exists(compressed)) cases.push_back({compressed, "compressed"});

  // Without another model: nothing is left, and Save has no window to save.
  choices.push_back({cases[0].file, "Any files           (*.*)"});
  trigger("&Open");
  EXPECT_EQ(QV::Project::instance().model_count(), 0);
  EXPECT_EQ(window().MDI_panel->subWindowList().size(), 0);
  trigger("&Save");
  EXPECT_EQ(captions.size(), 1u) << "no Save-as dialog";

  trigger("&New");
  QV::Model& kept = QV::Project::instance().current_model();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string before = fs::is_directory(c.file) ? "" : Program_tree::read_file(c.file);
    boxes.clear();
    choices.push_back({c.file, "Any files           (*.*)"});
    trigger("&Open");
    QCoreApplication::processEvents();
    EXPECT_EQ(QV::Project::instance().model_count(), 1);
    EXPECT_EQ(window().MDI_panel->subWindowList().size(), 1);
    EXPECT_EQ(&QV::Project::instance().current_model(), &kept);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.why), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(c.file), std::string::npos) << boxes[0];

    // Ctrl+S: the model left has never been saved; the dialog offers its own name, cancelled.
    trigger("&Save");
    EXPECT_EQ(captions.back(), "Save file as ...");
    EXPECT_EQ(offered.back(), work + "New.qvl");
    if (!before.empty()) {
      EXPECT_EQ(Program_tree::read_file(c.file), before);
    }
  }
}

// Every save failure says "Can not save file NAME: reason"; Save as offers the model's own name.
// File > Open takes each reader's fields whole and its lines where it can place them: a field
// that is no one number refuses the file in a box naming the line and the field, and the model
// that was current stays; a line a reader passes over is named in the Warn tab, and the atoms the
// file holds whole open.
TEST_F(File_commands, an_open_refuses_a_field_that_is_no_number_and_names_a_line_it_passes_over) {
  const std::string o = "ATOM      1  O   HOH A   1       0.000   0.000   0.000                       O\n";
  // Columns 55-60 (occupancy) blank, 61-66 the charge "3-4", 78 the element.
  const std::string h = "ATOM      2  H1  HOH A   1       0.960   0.000   0.000      " + std::string("   3-4") +
                        std::string(11, ' ') + "H\n";
  struct Case {
    const char* file;
    std::string text;
    std::vector<std::string> named;  // in the box, or in the Warn tab when no box comes
    int atoms;                       // of a model opened; 0: refused
  };
  const Case cases[] = {
      {"Work/charge.pdb", o + h, {"line 2:", "'   3-4' at columns 61-66"}, 0},
      {"Work/charge.xyz", "2\n\nO 0 0 0 1e999\nH 0.96 0 0\n", {"line 3:", "'1e999' at column 9"}, 0},
      {"Work/charge.mol2",
       "@<TRIPOS>MOLECULE\nm\n2 1\nSMALL\nUSER_CHARGES\n@<TRIPOS>ATOM\n1 O 0 0 0 O.3 1 HOH -0.6000x\n"
       "2 H 0.96 0 0 H 1 HOH 0.4\n@<TRIPOS>BOND\n1 1 2 1\n",
       {"line 7:", "'-0.6000x' at column 21"}, 0},
      {"Work/box.qvl", "@Box 10 10 10 9O 90 90\n@Table Atoms\nt\nn\n1 O 0 0 0 0\n@End\n", {"line 1:", "9O"}, 0},
      {"Work/typo.hin",
       "mol 1\natom 1 - O ** - 0 0 0 0 1 2 s\natom 2 - H ** - 0 0.96 0 0 1 1 s\nendmol 1\nmol 2\n"
       "atm 1 - Na ** - 1 5 5 5 0\nendmol 2\n",
       {"line 6, 'atm 1", "'atm' is no HyperChem record"}, 2},
      {"Work/past.xyz", "2\n\nO 0 0 0\nH 0.96 0 0\nH 5 5 5\n", {"line 5, 'H 5 5 5'"}, 2},
  };
  trigger("&New");
  QV::Model& kept = QV::Project::instance().current_model();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string p = write_file(c.file, c.text);
    boxes.clear();
    window().warn->clear();
    choices.push_back({p, "Any files           (*.*)"});
    trigger("&Open");
    QCoreApplication::processEvents();
    if (c.atoms == 0) {
      EXPECT_EQ(&QV::Project::instance().current_model(), &kept);
      if (boxes.size() != 1u) {
        ADD_FAILURE() << "not one box: " << ::testing::PrintToString(boxes);
        continue;
      }
      EXPECT_NE(boxes[0].find(p), std::string::npos) << boxes[0];
      for (const std::string& part : c.named) EXPECT_NE(boxes[0].find(part), std::string::npos) << part << "\n" << boxes[0];
    } else {
      EXPECT_NE(&QV::Project::instance().current_model(), &kept);
      EXPECT_EQ(QV::Project::instance().current_model().atom_count(), c.atoms);
      EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
      const std::string warned = plain(window().warn->toPlainText());
      for (const std::string& part : c.named) EXPECT_NE(warned.find(part), std::string::npos) << part << "\n" << warned;
    }
  }
}

// File > Open of a file cut short: Biopython's 1A8O.pdb cut inside the z columns of line 655 is
// refused in a box naming the line and the columns, and the model that was current stays; a
// native file whose atom table holds fewer rows than its record counts, or whose last row the
// file's end cuts short, opens with the whole rows it holds, and the Warn tab says that it is cut
// short; so does the project's B-DNA HyperChem file cut after its second strand's "mol" record, or
// inside a residue before its "endres". A PDB file whose last line the file's end cuts before
// fields its other atom lines fill (1A8O after z, this program's Tryptophan before its charge)
// opens, and the Warn tab names the fields. OpenMM's test.pdb, one model between MODEL and ENDMDL,
// opens whole without a word of other models; a file whose models END ends or MODEL begins
// without ENDMDL opens its first, and the Warn tab counts the others.
TEST_F(File_commands, an_open_refuses_or_names_a_file_cut_short_and_calls_one_model_no_more) {
  const std::string gz = "/usr/share/doc/python-biopython-doc/Tests/PDB/1A8O.pdb.gz";
  const std::string openmm = "/usr/lib/python3/dist-packages/openmm/app/data/test.pdb";
  const bool have_files = fs::exists(gz) && fs::exists(openmm);
  // Two strands of 192 atoms; the second opened with a residue record (line 199) never ended.
  const std::string dna = Program_tree::read_file(std::string(KM_SOURCE_DIR) + "/data/Tests/B_DNA_6.hin");
  ASSERT_NE(dna.find("\nmol 2\n"), std::string::npos);
  const std::string in_residue = std::string(dna).insert(dna.find("\nmol 2\n") + 7, "res 1 DT 0 - -\n");
  struct Case {
    std::string file;
    std::vector<std::string> named;  // in the box when refused, else each once in the Warn tab
    int atoms;                       // of the model opened; 0: refused
  };
  std::vector<Case> cases = {{write_file("Work/short.qvl", "@Table Atoms 3\nt\nn\n1 O 0 0 0 0\n2 H 0.96 0 0 0\n@End\n"),
                              {"'@Table Atoms 3' (line 1) gives 3 rows", "cut short"},
                              2},
                             // Cut inside the last charge: "0.4" of "0.417", the rows all there.
                             {write_file("Work/cut in a row.qvl",
                                         "@Table Atoms 3\nt\nn\n1 O 0 0 0 -0.834\n2 H 0.96 0 0 0.417\n3 H -0.24 0.93 0 0.4"),
                              {"line 6, '3 H -0.24 0.93 0 0.4': the file ends inside the row, which is cut short; it is not read."},
                              2},
                             {write_file("Work/B_DNA_6 cut.hin", dna.substr(0, dna.find("\nmol 2\n") + 7)),
                              {"the file ends inside molecule 2: it may be cut short (its record 'mol 2' is line 198)."},
                              192},
                             {write_file("Work/B_DNA_6 in a residue.hin", in_residue.substr(0, in_residue.find("endmol 2"))),
                              {"the file ends inside residue 1 of molecule 2: it may be cut short (its record 'res 1 DT 0 - -' "
                               "is line 199)."},
                              384}};
  if (have_files) {
    const std::string whole = root() + "Work/1A8O.pdb";
    ASSERT_EQ(std::system(("gzip -dc '" + gz + "' > '" + whole + "'").c_str()), 0);
    const std::string text = Program_tree::read_file(whole);
    const std::string cut = "ATOM    316  CB  GLU A 187      11.625  29.849  1";
    ASSERT_NE(text.find(cut), std::string::npos);
    cases.push_back({write_file("Work/1A8O cut.pdb", text.substr(0, text.find(cut) + cut.size())),
                     {"line 655:", "the z coordinate '  1' at columns 47-54 is cut short"},
                     0});
    const std::string one_model = Program_tree::read_file(openmm);
    int atoms = 0;
    std::istringstream lines(one_model);
    for (std::string line; std::getline(lines, line);)
      atoms += line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0;
    cases.push_back({write_file("Work/test.pdb", one_model), {}, atoms});
    // Cut after the z columns of line 655 with no line end, as an interrupted copy leaves it: the
    // occupancy, temperature factor and element the file's other atom lines fill are named.
    const std::string z = "ATOM    316  CB  GLU A 187      11.625  29.849  15.408";
    ASSERT_NE(text.find(z), std::string::npos);
    cases.push_back({write_file("Work/1A8O cut after z.pdb", text.substr(0, text.find(z) + z.size())),
                     {"line 655, '", "': the occupancy at columns 55-60, the temperature factor at columns 61-66 "
                      "and the element at columns 77-78 are cut off: the line ends at column 54 with no line end, where "
                      "the file's other atom lines fill these columns; they are not read, and the element is taken from "
                      "the atom name."},
                     316});
  }
  // Biopython's 1LCD.pdb, three models, rewritten as trajectory tools write frames: END after each
  // model in place of MODEL and ENDMDL, or MODEL records without ENDMDL. The first model opens,
  // and the models left are said.
  const std::string frames = "/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.pdb.gz";
  if (fs::exists(frames)) {
    const std::string lcd = root() + "Work/1LCD.pdb";
    ASSERT_EQ(std::system(("gzip -dc '" + frames + "' > '" + lcd + "'").c_str()), 0);
    std::string ended, begun;
    int first_atoms = 0, models = 0;
    std::istringstream lines(Program_tree::read_file(lcd));
    for (std::string line; std::getline(lines, line);) {
      const bool model = line.rfind("MODEL", 0) == 0, end = line.rfind("ENDMDL", 0) == 0;
      models += model;
      first_atoms += models == 1 && (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0);
      ended += model ? "" : end ? "END\n" : line + "\n";
      begun += end ? "" : line + "\n";
    }
    ASSERT_EQ(models, 3);
    for (const auto& [name, text] : {std::pair{"Work/1LCD ended.pdb", ended}, std::pair{"Work/1LCD begun.pdb", begun}})
      cases.push_back({write_file(name, text), {"Only first model was read; 2 more models were left."}, first_atoms});
  }
  // The shipped Tryptophan saved as PDB by this program (the charge in columns 61-66) and cut
  // after column 57 of its last atom line with no line end: the charge and element are named.
  {
    std::unique_ptr<QV::Model> residue(QV::prototype<QV::Model>().clone());
    residue->load_replacing((std::string(KM_SOURCE_DIR) + "/data/Repository/- Amino Acids/Tryptophan.qvl").c_str(),
                            "auto detect");
    ASSERT_EQ(residue->atom_count(), 36);
    const std::string saved = root() + "Work/Tryptophan.pdb";
    ASSERT_TRUE(residue->save(saved.c_str(), "auto detect"));
    const std::string whole = Program_tree::read_file(saved);
    const std::size_t last = whole.rfind('\n', whole.size() - 2) + 1;
    ASSERT_EQ(whole.substr(last + 60, 6), " 0.098");
    cases.push_back({write_file("Work/Tryptophan cut.pdb", whole.substr(0, last + 57)),
                     {"line " + std::to_string(std::count(whole.begin(), whole.end(), '\n')) + ", '",
                      "the charge at columns 61-66 and the element at columns 77-78 are cut off: the line "
                      "ends at column 57 with no line end"},
                     36});
  }
  trigger("&New");
  QV::Model& kept = QV::Project::instance().current_model();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    boxes.clear();
    window().warn->clear();
    choices.push_back({c.file, "Any files           (*.*)"});
    trigger("&Open");
    QCoreApplication::processEvents();
    const std::string warned = plain(window().warn->toPlainText());
    // Models left are said only of a file that holds more, whose row names them.
    bool models_left = false;
    for (const std::string& part : c.named) models_left = models_left || part.find("model was") != std::string::npos;
    if (!models_left) EXPECT_EQ(warned.find("model was"), std::string::npos) << warned;
    if (c.atoms == 0) {
      EXPECT_EQ(&QV::Project::instance().current_model(), &kept);
      if (boxes.size() != 1u) {
        ADD_FAILURE() << "not one box: " << ::testing::PrintToString(boxes);
        continue;
      }
      EXPECT_NE(boxes[0].find(c.file), std::string::npos) << boxes[0];
      for (const std::string& part : c.named)
        EXPECT_NE(boxes[0].find(part), std::string::npos) << part << "\n" << boxes[0];
      continue;
    }
    EXPECT_NE(&QV::Project::instance().current_model(), &kept);
    EXPECT_EQ(QV::Project::instance().current_model().atom_count(), c.atoms);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    for (const std::string& part : c.named) {
      EXPECT_NE(warned.find(part), std::string::npos) << part << "\n" << warned;
      EXPECT_EQ(warned.find(part), warned.rfind(part)) << part << "\n" << warned;
    }
  }
  if (!have_files) KM_SKIP_MISSING("python-biopython-doc or python3-simtk is not installed: the PDB rows did not run");
}

TEST_F(File_commands, save_failures_give_their_reason_and_save_as_offers_the_models_own_name) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  const std::string file = peptide_copy();
  choices.push_back({file, "Any files           (*.*)"});
  trigger("&Open");
  ASSERT_EQ(QV::Project::instance().current_model().atom_count(), 107);
  const std::string before = Program_tree::read_file(file);
  ::chmod(file.c_str(), 0444);
  const std::string message = "Can not save file " + file + ": it is read-only.";
  trigger("&Save");
  EXPECT_EQ(status(), message);
  EXPECT_NE(plain(window().warn->toPlainText()).find(message), std::string::npos) << plain(window().warn->toPlainText());

  choices.push_back({file, filter_of(QV::Qt_open().list_filters(1), "Protein Data Bank")});
  const std::size_t warned = plain(window().warn->toPlainText()).size();
  box_answers = {int(QMessageBox::Save)};  // the file exists: replace it
  trigger("Sa&ve as...");
  EXPECT_NE(boxes.back().find(file + " already exists"), std::string::npos) << boxes.back();
  EXPECT_EQ(offered.back(), file) << "a saved model is offered its own file";
  const std::string later = plain(window().warn->toPlainText()).substr(warned);
  EXPECT_NE(later.find(message), std::string::npos) << later;
  EXPECT_EQ(later.find(".part-"), std::string::npos) << later;
  EXPECT_EQ(later.find(".cpp"), std::string::npos) << later;
  EXPECT_EQ(Program_tree::read_file(file), before);

  // A new model is offered its own name in the folder of the last file, never that file.
  trigger("&New");
  trigger("Sa&ve as...");
  EXPECT_EQ(offered.back(), root() + "Work/New.qvl");
}

}  // namespace

namespace {

// The energy line of the last Ctrl+E ("Energy E kcal/mol ..."), and whether its report said that
// atoms had no type.
struct Shown_energy {
  std::string line;
  bool untyped;
};

Shown_energy energy_shown(const std::string& info) {
  const std::size_t at = info.rfind("Energy ");
  const std::size_t end = info.find(" kcal/mol", at);
  const std::size_t terms = info.rfind("Full\n");
  return Shown_energy{at == std::string::npos || end == std::string::npos ? "" : info.substr(at, end - at),
                      info.find("have no force-field type", terms == std::string::npos ? 0 : terms) != std::string::npos};
}

// A HyperChem file names the force field and each atom's force-field type: opened through the
// window it is typed (every bond, angle and torsion of n-eicosane has its term, as AMBER94's
// parameters give them), saved as HyperChem and opened again it gives the same energy, and
// "Assign FF types" says what it did with types that no fine type gave.
TEST_F(File_commands, a_typed_hyperchem_file_opens_typed_and_keeps_its_energy_through_a_save) {
  const std::string original = root() + "Work/C20.hin";
  fs::copy_file(std::string(KM_SOURCE_DIR) + "/data/Tests/C20.hin", original, fs::copy_options::overwrite_existing);
  const QStringList read = QV::Qt_open().list_filters(0);
  choices.push_back({original, filter_of(read, "HyperChem")});
  trigger("&Open");
  ASSERT_EQ(QV::Project::instance().model_count(), 1);
  QV::Model& model = QV::Project::instance().current_model();
  ASSERT_EQ(model.atom_count(), 62);
  ASSERT_TRUE(model.kit().replica().has_force_field());
  EXPECT_STREQ(model.kit().replica().force_field().name.c_str(), "AMBER94");
  {
    QV::Force_field ff{QV::Text("AMBER94")};
    const QV::AMBER_energy terms(model, model, ff);
    EXPECT_EQ(terms.bond_terms().size(), 61);
    EXPECT_EQ(terms.angle_terms().size(), 20 * 6);
    EXPECT_EQ(terms.torsion_terms().size(), 19 * 9);
  }
  trigger("&Energy");
  const Shown_energy first = energy_shown(plain(window().info->toPlainText()));
  EXPECT_FALSE(first.untyped) << plain(window().info->toPlainText());
  ASSERT_NE(first.line, "");

  const std::string saved = root() + "Work/C20-again.hin";
  choices.push_back({saved, filter_of(QV::Qt_open().list_filters(1), "HyperChem")});
  trigger("Sa&ve as...");
  ASSERT_TRUE(fs::exists(saved));
  choices.push_back({saved, filter_of(read, "HyperChem")});
  trigger("&Open");
  ASSERT_EQ(QV::Project::instance().model_count(), 2);
  QV::Model& again = QV::Project::instance().current_model();
  ASSERT_NE(&again, &model);
  trigger("&Energy");
  const Shown_energy second = energy_shown(plain(window().info->toPlainText()));
  EXPECT_FALSE(second.untyped);
  EXPECT_EQ(second.line, first.line);

  answer_dialogs([](QDialog& d) {
    auto* choose = dynamic_cast<QV::Dialog_choose*>(&d);
    if (!choose) return int(QDialog::Rejected);
    const auto items = choose->listWidget->findItems("AMBER94", Qt::MatchExactly);
    if (items.isEmpty()) return int(QDialog::Rejected);
    choose->listWidget->setCurrentItem(items.front());
    return int(QDialog::Accepted);
  });
  trigger("Assign &FF types");
  EXPECT_EQ(plain(window().warn->toPlainText()).find("no force-field type was assigned"), std::string::npos);
  EXPECT_NE(plain(window().info->toPlainText())
                .find("No atom of this model has a fine type: 62 of 62 atoms keep the force-field types and "
                      "charges their file named, now under AMBER94."),
            std::string::npos)
      << plain(window().info->toPlainText());
}

// A typed residue saved as HyperChem after its charges changed (as a job's fitted charges change
// them) opens with the file's charges; Assign FF types then gives the force field's charges back,
// as it does on the model saved in the native format, and says it gave charges.
TEST_F(File_commands, assigning_types_after_a_hyperchem_reopen_gives_the_force_fields_charges_back) {
  const std::string residue = root() + "Work/Alanine.qvl";
  fs::copy_file(std::string(KM_SOURCE_DIR) + "/data/Repository/- Amino Acids/Alanine.qvl", residue,
                fs::copy_options::overwrite_existing);
  // The force field chosen is AMBER94; files as `choices` say; saved though the format does not
  // keep the residue.
  answer_dialogs([this](QDialog& d) {
    if (qobject_cast<QMessageBox*>(&d)) return int(QMessageBox::Save);
    if (auto* choose = dynamic_cast<QV::Dialog_choose*>(&d)) {
      const auto items = choose->listWidget->findItems("AMBER94", Qt::MatchExactly);
      if (items.isEmpty()) return int(QDialog::Rejected);
      choose->listWidget->setCurrentItem(items.front());
      return int(QDialog::Accepted);
    }
    auto* dialog = qobject_cast<QFileDialog*>(&d);
    if (!dialog || choices.empty()) return int(QDialog::Rejected);
    const auto choice = choices.front();
    choices.erase(choices.begin());
    dialog->selectNameFilter(QString::fromStdString(choice.second));
    dialog->selectFile(QString::fromStdString(choice.first));
    return int(QDialog::Accepted);
  });
  struct Case {
    const char* format;
    const char* file;
  };
  for (const Case& c : {Case{"HyperChem", "Work/Alanine-again.hin"}, Case{"Quelvane", "Work/Alanine-again.qvl"}}) {
    SCOPED_TRACE(c.format);
    QV::New_model("typed").execute();
    QV::Model& model = QV::Project::instance().current_model();
    model.kit().storable().open(residue.c_str(), "auto detect");
    ASSERT_EQ(model.atom_count(), 22);
    trigger("Assign &FF types");
    std::vector<double> force_field;
    for (int i = 0; i < model.atom_count(); ++i) force_field.push_back(model.atom(i).charge());
    ASSERT_NE(force_field[0], force_field[1]);
    for (int i = 0; i < model.atom_count(); ++i) model.atom(i).set_charge(0.125);

    const std::string saved = root() + c.file;
    choices.push_back({saved, filter_of(QV::Qt_open().list_filters(1), c.format)});
    trigger("Sa&ve as...");
    ASSERT_TRUE(fs::exists(saved)) << plain(window().warn->toPlainText()) << status();
    choices.push_back({saved, filter_of(QV::Qt_open().list_filters(0), c.format)});
    trigger("&Open");
    QV::Model& again = QV::Project::instance().current_model();
    ASSERT_NE(&again, &model);
    ASSERT_EQ(again.atom_count(), 22);
    for (int i = 0; i < again.atom_count(); ++i) ASSERT_EQ(again.atom(i).charge(), 0.125) << "the file's, atom " << i + 1;

    window().info->clear();
    trigger("Assign &FF types");
    for (int i = 0; i < again.atom_count(); ++i)
      EXPECT_NEAR(again.atom(i).charge(), force_field[static_cast<std::size_t>(i)], 1e-9) << "atom " << i + 1;
    EXPECT_NE(plain(window().info->toPlainText()).find("Every atom of 22 got its force-field type and charge under AMBER94."),
              std::string::npos)
        << plain(window().info->toPlainText());
  }
}

const std::string crambin = std::string(KM_SOURCE_DIR) + "/data/Tests/1crn.pdb";

// Ctrl+S over an opened protein entry: the records the program does not read are named before
// the file is replaced, and a cancel keeps the file; replaced, it keeps every atom field, the TER
// record and the cell record. A file the program wrote, or a new file, is saved without a question.
TEST_F(File_commands, saving_over_a_pdb_file_names_the_records_it_drops_and_asks_first) {
  const std::string file = root() + "Work/1crn.pdb";
  fs::copy_file(crambin, file);
  const std::string original = Program_tree::read_file(file);
  choices.push_back({file, "Any files           (*.*)"});
  trigger("&Open");
  ASSERT_EQ(QV::Project::instance().current_model().atom_count(), 327);

  box_answers = {int(QMessageBox::Cancel)};
  trigger("&Save");
  ASSERT_EQ(boxes.size(), 1u);
  for (const char* named : {"Replace file?", "HEADER (1)", "REMARK (224)", "SEQRES (4)", "HELIX (2)", "SHEET (2)",
                            "SSBOND (3)", "ORIGX1 (1)", "SCALE1 (1)", "CONECT (6)"})
    EXPECT_NE(boxes[0].find(named), std::string::npos) << named << " in " << boxes[0];
  EXPECT_EQ(Program_tree::read_file(file), original);
  EXPECT_EQ(status().find(" saved."), std::string::npos) << status();

  box_answers = {int(QMessageBox::Save)};
  trigger("&Save");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(status(), "File " + file + " saved.");
  const std::string written = Program_tree::read_file(file);
  std::size_t atoms = 0, same = 0;
  std::istringstream before(original), after(written);
  std::vector<std::string> kept;
  for (std::string line; std::getline(before, line);)
    if (line.rfind("ATOM  ", 0) == 0 || line.rfind("HETATM", 0) == 0 || line.rfind("CRYST1", 0) == 0 ||
        line.rfind("TER", 0) == 0)
      kept.push_back(line);
  for (std::string line; std::getline(after, line); ++atoms)
    if (atoms < kept.size() && line.substr(0, 66) == kept[atoms].substr(0, 66)) ++same;
  EXPECT_EQ(atoms, kept.size()) << "one cell record, 327 atom records and the TER record";
  EXPECT_EQ(same, kept.size());

  trigger("&Save");  // the file holds nothing more now
  EXPECT_EQ(boxes.size(), 2u);
  choices.push_back({root() + "Work/copy.pdb", filter_of(QV::Qt_open().list_filters(1), "Protein Data Bank")});
  trigger("Sa&ve as...");
  EXPECT_EQ(boxes.size(), 2u) << "a new file asks nothing";
  EXPECT_TRUE(fs::exists(root() + "Work/copy.pdb"));
}

// A file opened under an upper-case extension is saved back under its name.
TEST_F(File_commands, a_file_with_an_upper_case_extension_is_saved_back) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  std::unique_ptr<QV::Model> source(QV::prototype<QV::Model>().clone());
  source->kit().storable().open(peptide_copy().c_str(), "auto detect");
  ASSERT_EQ(source->atom_count(), 107);
  for (const char* name : {"UP.PDB", "UP.ENT", "UP.XYZ", "UP.QVL"}) {
    SCOPED_TRACE(name);
    const std::string file = root() + "Work/" + name;
    ASSERT_TRUE(source->kit().storable().save(file.c_str(), "auto detect"));
    choices.push_back({file, "Any files           (*.*)"});
    trigger("&Open");
    QV::Model& model = QV::Project::instance().current_model();
    ASSERT_EQ(model.atom_count(), 107);
    const std::string before = Program_tree::read_file(file);
    model.atom(0).set_position(model.atom(0).x() + 1, model.atom(0).y(), model.atom(0).z());
    trigger("&Save");
    EXPECT_EQ(status(), "File " + file + " saved.");
    EXPECT_NE(Program_tree::read_file(file), before);
  }
}

// HyperChem's type "**" (Open Babel writes it on every atom) is no type, and a save over the file
// writes it back as "**": read back, the atoms still have no type, so a save to a format that
// keeps no types names none lost, and Close asks nothing.
TEST_F(File_commands, atoms_without_a_type_stay_without_one_through_a_save_over_a_hyperchem_file) {
  QV::Project& project = QV::Project::instance();
  const std::string file = write_file("Work/untyped.hin",
                                      "mol 1 \"\"\n"
                                      "atom 1 - O ** - -0.834 0 0 0 2 2 s 3 s\n"
                                      "atom 2 - H ** - 0.417 0.9572 0 0 1 1 s\n"
                                      "atom 3 - H ** - 0.417 -0.24 0.9266 0 1 1 s\n"
                                      "endmol 1\n");
  const auto open = [&]() -> QV::Model& {
    choices.push_back({file, "Any files           (*.*)"});
    trigger("&Open");
    return project.current_model();
  };
  QV::Model& model = open();
  ASSERT_EQ(model.atom_count(), 3);
  model.atom(0).set_position(0.1, 0, 0);
  box_answers = {int(QMessageBox::Save)};
  trigger("&Save");
  EXPECT_EQ(status(), "File " + file + " saved.");
  EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
  std::istringstream written(Program_tree::read_file(file));
  int atoms = 0;
  for (std::string line; std::getline(written, line);) {
    if (line.rfind("atom ", 0) != 0) continue;
    ++atoms;
    std::istringstream words(line);
    std::string word, type;
    for (int k = 0; k < 5 && words >> word; ++k) type = word;
    EXPECT_EQ(type, "**") << line;
  }
  EXPECT_EQ(atoms, 3);
  trigger("&Close All");
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
  ASSERT_EQ(project.model_count(), 0);

  open();
  const std::string as_xyz = root() + "Work/untyped.xyz";
  choices.push_back({as_xyz, filter_of(QV::Qt_open().list_filters(1), "XYZ")});
  box_answers = {int(QMessageBox::Save)};
  trigger("Sa&ve as...");
  EXPECT_TRUE(fs::exists(as_xyz));
  EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
  box_answers = {int(QMessageBox::Discard)};
  trigger("&Close All");
  EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

// Save All's status line names the saves that failed, not only the Warn tab.
TEST_F(File_commands, save_all_names_the_saves_that_failed_on_the_status_line) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  const std::string first = peptide_copy();
  const std::string second = root() + "Work/other.pdb";
  fs::copy_file(peptide, second);
  for (const std::string& file : {first, second}) {
    choices.push_back({file, "Any files           (*.*)"});
    trigger("&Open");
  }
  ASSERT_EQ(QV::Project::instance().model_count(), 2);
  ::chmod(first.c_str(), 0444);
  trigger("Save A&ll");
  const std::string refused = "Can not save file " + first + ": it is read-only.";
  EXPECT_NE(status().find(refused), std::string::npos) << status();
  EXPECT_EQ(status().find("saved."), std::string::npos) << status();
  ::chmod(second.c_str(), 0444);
  trigger("Save A&ll");
  EXPECT_NE(status().find("2 saves did not happen"), std::string::npos) << status();
  EXPECT_NE(status().find(refused), std::string::npos) << status();
  EXPECT_NE(status().find("Can not save file " + second + ": it is read-only."), std::string::npos) << status();
}

// A failed read adds nothing: no Add panel opens, and the error is said once.
TEST_F(File_commands, adding_a_broken_file_opens_no_add_panel_and_says_the_error_once) {
  QV::add_adopted<QV::Add_builder>(new QV::Add_builder_impl);
  trigger("&New");
  write_file("Work/broken.mol2",
             "@<TRIPOS>MOLECULE\nwater\n 3 2 0 0 0\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n"
             "1 O 0 0 0 O.3\n2 H 1 0 0 H\n3 H 0 1 0 H\n@<TRIPOS>BOND\n1 1 2 zz\n");
  write_file("Work/notes.txt", "not a model\n");
  for (const char* file : {"broken.mol2", "notes.txt"}) {
    SCOPED_TRACE(file);
    const std::size_t warned = plain(window().warn->toPlainText()).size();
    choices.push_back({root() + "Work/" + file, "Any files           (*.*)"});
    trigger("&Add");
    QCoreApplication::processEvents();
    EXPECT_EQ(QV::Panel_add_model::existing(), nullptr);
    EXPECT_FALSE(QV::Project::instance().current_model().kit().add_builder().has_atoms());
    const std::string later = plain(window().warn->toPlainText()).substr(warned);
    ASSERT_NE(later.find(file), std::string::npos) << later;
    EXPECT_EQ(later.find(file), later.rfind(file)) << later;
  }
}

// A cut-short Mol2 file pulled on changes nothing, not even the comment line, and says so once.
TEST_F(File_commands, pulling_on_a_cut_short_mol2_file_changes_nothing_and_says_it_once) {
  const std::string water = "@<TRIPOS>MOLECULE\nwater\n 3 2 0 0 0\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n"
                            "1 O 0 0 0 O.3\n2 H 0.96 0 0 H\n3 H -0.24 0.93 0 H\n@<TRIPOS>BOND\n1 1 2 1\n2 1 3 1\n";
  write_file("Work/water.mol2", water);
  choices.push_back({root() + "Work/water.mol2", "Any files           (*.*)"});
  trigger("&Open");
  QV::Model& model = QV::Project::instance().current_model();
  ASSERT_EQ(model.atom_count(), 3);
  const std::string comment = model.kit().comment_line.c_str();
  std::string cut = water;
  cut.replace(cut.find("water\n"), 6, "moved water\n");
  cut.replace(cut.find("2 H 0.96"), 8, "2 H 1.50");
  cut.erase(cut.find("2 1 3 1\n"));
  write_file("Work/cut.mol2", cut);
  const std::size_t warned = plain(window().warn->toPlainText()).size();
  choices.push_back({root() + "Work/cut.mol2", "Any files           (*.*)"});
  trigger("&Pull on");
  EXPECT_DOUBLE_EQ(model.atom(1).x(), 0.96);
  EXPECT_EQ(std::string(model.kit().comment_line.c_str()), comment);
  const std::string later = plain(window().warn->toPlainText()).substr(warned);
  ASSERT_NE(later.find("cut short"), std::string::npos) << later;
  EXPECT_EQ(later.find("cut short"), later.rfind("cut short")) << later;
}

// Each route that reads a file says each of its warnings once: a trajectory's later frames and a
// line past the atoms the count names, whether the file is opened, added or pulled on (which reads
// the file twice: first to check it, then onto the model).
TEST_F(File_commands, every_route_that_reads_a_file_says_each_warning_once) {
  QV::add_adopted<QV::Add_builder>(new QV::Add_builder_impl);
  const std::string water = "3\nwater\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n";
  const struct {
    const char* file;
    std::string text;
    const char* said;
  } files[] = {{"frames.xyz", water + "3\nsecond\nO 0 0 0.1\nH 0.96 0 0.1\nH -0.24 0.93 0.1\n",
                "Only first frame was read; 1 more frame was left."},
               {"extra.xyz", water + "H 5 5 5\n", "a line was not read whole:"}};
  const char* const routes[] = {"&Open", "&Add", "&Pull on"};
  write_file("Work/water.xyz", water);
  for (const auto& f : files)
    for (const char* route : routes) {
      SCOPED_TRACE(std::string(f.file) + " " + route);
      // A model of the file's three atoms to add to or pull on.
      choices.push_back({root() + "Work/water.xyz", "Any files           (*.*)"});
      trigger("&Open");
      ASSERT_EQ(QV::Project::instance().current_model().atom_count(), 3);
      window().warn->clear();
      write_file(std::string("Work/") + f.file, f.text);
      choices.push_back({root() + "Work/" + f.file, "Any files           (*.*)"});
      trigger(route);
      QCoreApplication::processEvents();
      const std::string said = plain(window().warn->toPlainText());
      ASSERT_NE(said.find(f.said), std::string::npos) << said;
      EXPECT_EQ(said.find(f.said), said.rfind(f.said)) << said;
      // A warning said again right after itself is counted on its line.
      EXPECT_EQ(said.find("times)"), std::string::npos) << said;
      delete QV::Panel_add_model::existing();
      box_answers = {int(QMessageBox::Discard)};
      trigger("&Close All");
      QCoreApplication::processEvents();
    }
}

}  // namespace

namespace {

// Close, Close All and leaving the program ask about every model changed since it was read or
// saved (save, discard or cancel); an unchanged model closes unasked, and so does a model that
// the program closes itself, as scripts do.
TEST_F(File_commands, closing_a_changed_model_asks_to_save_discard_or_cancel) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Project& project = QV::Project::instance();
  const auto open_moved = [&](const std::string& file) -> QV::Model& {
    choices.push_back({file, "Any files           (*.*)"});
    trigger("&Open");
    QV::Model& model = project.current_model();
    model.atom(0).set_position(model.atom(0).x() + 1, model.atom(0).y(), model.atom(0).z());
    return model;
  };
  const std::string file = peptide_copy();
  const std::string original = Program_tree::read_file(file);

  // Cancel keeps the window and the model.
  open_moved(file);
  box_answers = {int(QMessageBox::Cancel)};
  trigger("&Close All");
  settle();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Unsaved changes: The model " + file, 0), 0u) << boxes[0];
  EXPECT_EQ(project.model_count(), 1);
  EXPECT_EQ(window().MDI_panel->subWindowList().size(), 1);

  // The window's own close button asks too; Save writes the file, then the window closes.
  box_answers = {int(QMessageBox::Save)};
  window().MDI_panel->subWindowList().front()->close();
  settle();
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(project.model_count(), 0);
  const std::string saved = Program_tree::read_file(file);
  EXPECT_NE(saved, original);

  // Unchanged since it was opened: no question.
  choices.push_back({file, "Any files           (*.*)"});
  trigger("&Open");
  trigger("&Close All");
  settle();
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(project.model_count(), 0);

  // Discard closes without writing; a cancel at the second changed model stops Close All there.
  const std::string other = root() + "Work/other.pdb";
  fs::copy_file(peptide, other);
  open_moved(file);
  QV::Model& second = open_moved(other);
  box_answers = {int(QMessageBox::Discard), int(QMessageBox::Cancel)};
  trigger("&Close All");
  settle();
  EXPECT_EQ(boxes.size(), 4u);
  ASSERT_EQ(project.model_count(), 1);
  EXPECT_EQ(&project.model(0), &second);
  EXPECT_EQ(Program_tree::read_file(file), saved);

  // Leaving the program: the main window's close and Exit ask; a cancel keeps everything.
  box_answers = {int(QMessageBox::Cancel)};
  EXPECT_FALSE(window().close());
  box_answers = {int(QMessageBox::Cancel)};
  trigger("E&xit");
  EXPECT_EQ(boxes.size(), 6u);
  EXPECT_NE(boxes.back().find(other), std::string::npos) << boxes.back();
  EXPECT_EQ(project.model_count(), 1);

  // A model never saved: Save goes through Save as, which says what the native file drops of
  // the PDB records.
  trigger("&New");
  QV::Model& fresh = project.current_model();
  fresh.load(file.c_str(), "auto detect");
  ASSERT_EQ(fresh.atom_count(), 107);
  const std::string named = root() + "Work/fresh.qvl";
  choices.push_back({named, "Quelvane      (*.qvl)"});
  box_answers = {int(QMessageBox::Discard), int(QMessageBox::Save), int(QMessageBox::Save)};
  trigger("&Close All");
  settle();
  ASSERT_EQ(boxes.size(), 9u);
  EXPECT_NE(boxes[7].find("has never been saved"), std::string::npos) << boxes[7];
  EXPECT_NE(boxes[8].find("atom names (107)"), std::string::npos) << boxes[8];
  EXPECT_EQ(captions.back(), "Save file as ...");
  EXPECT_TRUE(fs::exists(named));
  EXPECT_EQ(project.model_count(), 0);

  // Closed by the program itself (a script's close): no question.
  open_moved(file).close();
  settle();
  EXPECT_EQ(boxes.size(), 9u);
  EXPECT_EQ(project.model_count(), 0);
}


// The x coordinate of the first atom record of a PDB text; NaN when it has none.
double first_atom_x(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if ((line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && line.size() >= 38)
      return std::stod(line.substr(30, 8));
  return std::nan("");
}

// Makes the model's window the active one, as a click on its tab does.
void activate(QV::Model& model) {
  for (QMdiSubWindow* sub : QV::Main_window::instance().MDI_panel->subWindowList())
    if (auto* shown = dynamic_cast<QV::Model_RM_window*>(sub->widget()))
      if (&shown->model() == &model) QV::Main_window::instance().MDI_panel->setActiveSubWindow(sub);
}

// A file opened twice gets a second window, and the second open says so. Each window's save
// writes over the file only when it is still what that window read or wrote there: once the
// other window has written it, the save asks, and Cancel keeps the other's atoms in the file and
// leaves the model unsaved. Through Save All and through Ctrl+S in each window in turn.
TEST_F(File_commands, two_windows_on_one_file_ask_before_one_writes_over_the_other) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Project& project = QV::Project::instance();
  struct Route {
    const char* name;
    std::function<void(QV::Model& first, QV::Model& second)> save;
  };
  const std::vector<Route> routes = {
      {"Save All", [](QV::Model&, QV::Model&) { trigger("Save A&ll"); }},
      {"Ctrl+S in each window",
       [](QV::Model& first, QV::Model& second) {
         activate(first);
         trigger("&Save");
         activate(second);
         trigger("&Save");
       }},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    const std::string file = peptide_copy();
    const std::string read = Program_tree::read_file(file);
    const double x = first_atom_x(read);
    const auto open = [&]() -> QV::Model& {
      choices.push_back({file, "Any files           (*.*)"});
      trigger("&Open");
      return project.current_model();
    };
    const std::string elsewhere = file + " is open in another window already, as the model " + file + ".";
    const auto said = [&] { return plain(window().warn->toPlainText()).find(elsewhere) != std::string::npos; };
    window().warn->clear();
    QV::Model& first = open();
    EXPECT_FALSE(said());
    QV::Model& second = open();
    ASSERT_EQ(project.model_count(), 2);
    ASSERT_NE(&first, &second);
    EXPECT_TRUE(said()) << plain(window().warn->toPlainText());
    first.atom(0).set_position(first.atom(0).x() + 1.5, first.atom(0).y(), first.atom(0).z());

    boxes.clear();
    box_answers = {int(QMessageBox::Cancel)};
    route.save(first, second);
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find(file + " has changed on disk since it was read."), std::string::npos) << boxes[0];
    EXPECT_NEAR(first_atom_x(Program_tree::read_file(file)), x + 1.5, 1e-3);
    EXPECT_FALSE(first.kit().storable().changed_since_saved());
    EXPECT_TRUE(second.kit().storable().changed_since_saved());
    EXPECT_EQ(status().rfind("File " + file + " was ", 0), 0u) << status();
    EXPECT_NE(status().find("kept as it was."), std::string::npos) << status();

    // Told, the user writes the second window's model over it: now the first window's save asks.
    box_answers = {int(QMessageBox::Save)};
    activate(second);
    trigger("&Save");
    EXPECT_NEAR(first_atom_x(Program_tree::read_file(file)), x, 1e-3);
    EXPECT_FALSE(second.kit().storable().changed_since_saved());
    EXPECT_TRUE(first.kit().storable().changed_since_saved());
    box_answers = {int(QMessageBox::Cancel)};
    activate(first);
    trigger("&Save");
    ASSERT_EQ(boxes.size(), 3u) << ::testing::PrintToString(boxes);
    EXPECT_NE(boxes[2].find(file + " has changed on disk since it was saved."), std::string::npos) << boxes[2];
    EXPECT_NEAR(first_atom_x(Program_tree::read_file(file)), x, 1e-3);

    // Close asks about the first window only: its atoms are in no file now.
    box_answers = {int(QMessageBox::Discard)};
    trigger("&Close All");
    settle();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[3].rfind("Unsaved changes: The model " + file + " is no longer what its file holds: " + file +
                                 " has changed on disk since it was saved.",
                             0),
              0u)
        << boxes[3];
    EXPECT_EQ(project.model_count(), 0);
  }
}

// Another program writes the file after the model read or saved it; the model's Ctrl+S asks,
// saying so, when the file's bytes differ from what the model read or wrote there (also under
// the file's old time), and Cancel leaves the other program's file; Save writes. A file only
// touched holds what the model read, and one deleted meanwhile is written again: neither asks.
TEST_F(File_commands, ctrl_s_asks_before_it_writes_over_a_file_another_program_changed) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  if (std::system("command -v sed >/dev/null 2>&1 && command -v touch >/dev/null 2>&1") != 0)
    KM_SKIP_MISSING("sed and touch are not installed");
  QV::Project& project = QV::Project::instance();
  const std::string file = root() + "Work/pept.pdb", other = root() + "Work/other.pdb", kept = root() + "Work/kept.pdb";
  struct Case {
    const char* name;
    std::string command;  // run by the shell after the model read or saved the file
    bool asks;
  };
  const std::vector<Case> cases = {
      {"copied over", "cp '" + other + "' '" + file + "'", true},
      // One digit of the first x changed in place, the file's time put back as it was.
      {"same size, old time kept", "cp -p '" + file + "' '" + kept + "' && sed -i '0,/4.868/s//4.869/' '" + file +
                                       "' && touch -r '" + kept + "' '" + file + "'",
       true},
      {"touched only", "touch -d '+1 hour' '" + file + "'", false},
      {"deleted", "rm '" + file + "'", false},
  };
  for (const Case& c : cases)
    for (const bool saved_first : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (saved_first ? ", after a save" : ", after the open"));
      fs::copy_file(peptide, file, fs::copy_options::overwrite_existing);
      {
        std::string text = Program_tree::read_file(peptide);
        text.replace(text.find("4.868"), 5, "9.999");
        std::ofstream(other, std::ios::binary) << text << "\n";
      }
      choices.push_back({file, "Any files           (*.*)"});
      trigger("&Open");
      QV::Model& model = project.current_model();
      ASSERT_EQ(model.atom_count(), 107);
      const double x = model.atom(0).x();
      if (saved_first) trigger("&Save");
      model.atom(0).set_position(x + 1.5, model.atom(0).y(), model.atom(0).z());
      ASSERT_EQ(std::system(c.command.c_str()), 0) << c.command;
      const std::string theirs = fs::exists(file) ? Program_tree::read_file(file) : "";

      boxes.clear();
      box_answers = {int(QMessageBox::Cancel)};
      trigger("&Save");
      if (c.asks) {
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0], "Replace file?: " + file + " has changed on disk since it was " +
                                (saved_first ? "saved." : "read.") + "\nDo you want to replace it?");
        EXPECT_EQ(Program_tree::read_file(file), theirs);
        EXPECT_TRUE(model.kit().storable().changed_since_saved());
        box_answers = {int(QMessageBox::Save)};
        trigger("&Save");
        EXPECT_EQ(boxes.size(), 2u);
      } else {
        EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
      }
      EXPECT_NEAR(first_atom_x(Program_tree::read_file(file)), x + 1.5, 1e-3);
      EXPECT_FALSE(model.kit().storable().changed_since_saved());
      const std::size_t asked = boxes.size();
      trigger("&Save");  // the file is what this model wrote now
      EXPECT_EQ(boxes.size(), asked);
      model.close();
      QCoreApplication::processEvents();
    }
}

// A model whose file another program deleted or moved away after the model read or saved it is
// the one copy of what the file held: Close asks though the model did not change, and Save puts
// the file back. A file only touched is no change: Close does not ask.
TEST_F(File_commands, closing_a_model_whose_file_is_gone_asks_first) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Project& project = QV::Project::instance();
  const std::string file = root() + "Work/pept.pdb";
  struct Case {
    const char* name;
    std::string command;  // run by the shell after the model read or saved the file
    bool asks;
  };
  const std::vector<Case> cases = {
      {"deleted", "rm '" + file + "'", true},
      {"moved away", "mv '" + file + "' '" + root() + "Work/moved.pdb'", true},
      {"touched only", "touch -d '+1 hour' '" + file + "'", false},
  };
  for (const Case& c : cases)
    for (const bool saved_first : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (saved_first ? ", after a save" : ", after the open"));
      QV::Model& model = open_any(peptide_copy());
      ASSERT_EQ(model.atom_count(), 107);
      if (saved_first) trigger("&Save");
      ASSERT_EQ(std::system(c.command.c_str()), 0) << c.command;
      boxes.clear();
      box_answers = {int(QMessageBox::Cancel)};
      trigger("&Close All");
      settle();
      if (!c.asks) {
        EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
        EXPECT_EQ(project.model_count(), 0);
        continue;
      }
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], "Unsaved changes: The model " + file + " is in no file any more: " + file +
                              " has gone from disk since it was " + (saved_first ? "saved." : "read.") +
                              "\n\nSave it before it closes?");
      ASSERT_EQ(project.model_count(), 1);
      box_answers = {int(QMessageBox::Save)};
      trigger("&Close All");
      settle();
      EXPECT_EQ(project.model_count(), 0);
      ASSERT_TRUE(fs::exists(file));
      EXPECT_NEAR(first_atom_x(Program_tree::read_file(file)), first_atom_x(Program_tree::read_file(peptide)), 1e-3);
    }
}

// A water molecule, its two bonds single.
void build_bare_water(QV::Model& model) {
  QV::Default_builder builder;
  builder.add_atom(model, QV::Element("O")).set_position(0, 0, 0);
  builder.add_atom(model, QV::Element("H")).set_position(0.757, 0.586, 0);
  builder.add_atom(model, QV::Element("H")).set_position(-0.757, 0.586, 0);
  builder.add_bond(model, model.atom(0), model.atom(1), QV::Order(QV::Order::Single));
  builder.add_bond(model, model.atom(0), model.atom(2), QV::Order(QV::Order::Single));
}

// The water in a periodic cell of 20 x 21 x 22 A.
void build_water(QV::Model& model) {
  build_bare_water(model);
  model.kit().box().set_lattice_parameters(20, 21, 22, 90, 90, 90);
  model.kit().boundary_conditions().use_model_box();
}

// Close asks about a model after any one change to what a save writes: each coordinate, each cell
// length and angle, a charge, a restraint added with Restrain, a type.
TEST_F(File_commands, close_asks_after_a_change_of_any_one_field_a_save_writes) {
  QV::Module_edit::instance().install();
  QV::Project& project = QV::Project::instance();
  const std::string file = root() + "Work/water.qvl";
  {
    QV::Model& model = project.current_model();
    build_water(model);
    ASSERT_TRUE(model.kit().storable().save(file.c_str(), "auto detect"));
    trigger("&Close All");
    ASSERT_TRUE(boxes.empty());
  }
  const auto cell = [](int which, double value) {
    return [which, value](QV::Model& m) { ASSERT_TRUE(km_test::set_cell_parameter(m, which, value)); };
  };
  const struct {
    const char* what;
    std::function<void(QV::Model&)> make;
  } changes[] = {
      {"x", [](QV::Model& m) { m.atom(1).set_x(m.atom(1).x() + 0.01); }},
      {"y", [](QV::Model& m) { m.atom(1).set_y(m.atom(1).y() + 0.01); }},
      {"z", [](QV::Model& m) { m.atom(1).set_z(m.atom(1).z() + 0.01); }},
      {"cell a", cell(0, 25)},
      {"cell b", cell(1, 25)},
      {"cell c", cell(2, 25)},
      {"cell alpha", cell(3, 80)},
      {"cell beta", cell(4, 100)},
      {"cell gamma", cell(5, 110)},
      {"charge", [](QV::Model& m) { m.atom(0).set_charge(-0.8); }},
      {"restraint",
       [](QV::Model& m) {
         trigger("&Geometry");
         QV::Panel_geometry& panel = *QV::Panel_geometry::existing();
         panel.radioButton_Distance->setChecked(true);
         m.kit().selection().report_atom(m.atom(1));
         m.kit().selection().report_atom(m.atom(2));
         const int terms = m.kit().interactions().term_count();
         panel.pushButton_Restrain->click();
         ASSERT_EQ(m.kit().interactions().term_count(), terms + 1);
       }},
      {"type", [](QV::Model& m) { m.atom(0).kit().set_fine_type_id(m.atom(0).kit().fine_type_id() + 1); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    choices.push_back({file, "Any files           (*.*)"});
    trigger("&Open");
    ASSERT_EQ(project.model_count(), 1);
    change.make(project.current_model());
    const std::size_t asked = boxes.size();
    box_answers = {int(QMessageBox::Discard)};
    trigger("&Close All");
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.size(), asked + 1);
    EXPECT_EQ(boxes.back().rfind("Unsaved changes: The model " + file, 0), 0u) << boxes.back();
    EXPECT_EQ(project.model_count(), 0);
  }
}

}  // namespace

namespace {

// Every save route that writes a PDB file over the one read (Ctrl+S, Save All, the close
// question's Save) keeps the columns of the atom records as read: segment ids, formal charges,
// a four-letter residue name, the alternate-location letter of the location kept, serial
// numbers and the TER record; the question before it names, with their counts, the alternate
// location it drops and the text in columns 67-72 it does not give back.
TEST_F(File_commands, every_save_route_over_a_pdb_file_keeps_its_atom_columns_and_names_what_it_drops) {
  const std::vector<std::string> read = {
      "ATOM      1  N   ALA A   1      11.104   6.134  -6.504  1.00  0.00      PROA N1+",
      "ATOM      2  CB AALA A   1      11.000   7.000  -4.000  0.60 12.00      PROA C  ",
      "ATOM      3  CB BALA A   1      11.100   7.100  -4.100  0.40 13.00      PROA C  ",
      "TER       4      ALA A   1                                                      ",
      "ATOM      6  OH2 TIP3W   7       1.000   2.000   3.000  1.00  0.00      WT1  O  ",
      "HETATM   12 ZN    ZN B 101      -4.000   5.000  -6.000  1.00 20.00 NOTE     ZN2+",
  };
  // As a save writes them, the first atom moved by 1 A along x.
  std::vector<std::string> expected = {read[0], read[1], read[3], read[4], read[5]};
  expected[0].replace(30, 8, "  12.104");
  expected[4].replace(66, 6, "      ");
  expected[2].replace(6, 5, "    3");  // the TER record follows the atom kept
  std::string text;
  for (const std::string& line : read) text += line + "\n";
  const auto records = [](const std::string& file) {
    std::vector<std::string> out;
    std::istringstream in(Program_tree::read_file(file));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0 || line.rfind("TER", 0) == 0) out.push_back(line);
    return out;
  };
  const auto close_window = [this] { window().MDI_panel->subWindowList().front()->close(); };
  const struct Route {
    const char* name;
    std::vector<int> answers;  // the boxes' buttons, in turn
    std::function<void()> save;
  } routes[] = {
      {"Ctrl+S", {int(QMessageBox::Save)}, [] { trigger("&Save"); }},
      {"Save All", {int(QMessageBox::Save)}, [] { trigger("Save A&ll"); }},
      {"the close question", {int(QMessageBox::Save), int(QMessageBox::Save)}, close_window},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    const std::string file = write_file("Work/charmm.pdb", text);
    choices.push_back({file, "Any files           (*.*)"});
    trigger("&Open");
    QV::Model& model = QV::Project::instance().current_model();
    ASSERT_EQ(model.atom_count(), 4);
    model.atom(0).set_position(model.atom(0).x() + 1, model.atom(0).y(), model.atom(0).z());
    boxes.clear();
    box_answers = route.answers;
    route.save();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(records(file), expected);
    std::string asked;
    for (const std::string& box : boxes)
      if (box.rfind("Replace file?", 0) == 0) asked = box;
    EXPECT_NE(asked.find("atoms of alternate locations after the first (1)"), std::string::npos) << asked;
    EXPECT_NE(asked.find("atom-record columns 67-72 (1)"), std::string::npos) << asked;
    trigger("&Close All");
  }
}

// Every save route, on a model read from a Mol2 file with the user's own native file of the same
// name beside it, with the Save-as dialog taken as offered (Return): each question, the file
// dialog's own included, names the file the save writes, and no other file is written. Kept at
// the question, nothing is written; a first save is never offered the program's data folder.
TEST_F(File_commands, every_save_route_asks_about_the_file_it_writes_and_writes_no_other) {
  if (std::system("command -v obabel >/dev/null 2>&1") != 0) KM_SKIP_MISSING("Open Babel (obabel) is not installed");
  // The dialog accepted as the user's Return does, through its own accept: an existing file it
  // would ask about shows Qt's own box, noted here and answered Yes.
  std::vector<std::string> questions;
  answer_dialogs([&](QDialog& d) {
    if (auto* box = qobject_cast<QMessageBox*>(&d)) {
      questions.push_back(plain(box->text()));
      if (box_answers.empty()) return int(QMessageBox::Ok);
      const int answer = box_answers.front();
      box_answers.erase(box_answers.begin());
      return answer;
    }
    auto* dialog = qobject_cast<QFileDialog*>(&d);
    if (!dialog) return int(QDialog::Rejected);
    captions.push_back(dialog->windowTitle().toStdString());
    offered.push_back(plain(dialog->selectedFiles().value(0)));
    if (!choices.empty()) {
      dialog->selectNameFilter(QString::fromStdString(choices.front().second));
      dialog->selectFile(QString::fromStdString(choices.front().first));
      choices.erase(choices.begin());
    }
    QTimer::singleShot(0, [&] {
      if (auto* asked = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        questions.push_back(plain(asked->text()));
        asked->done(QMessageBox::Yes);
      }
    });
    // Return in the dialog: its accept, a protected slot.
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    return dialog->result();
  });
  const std::string mol2 = root() + "Work/apap.mol2", own = root() + "Work/apap.qvl";
  ASSERT_EQ(std::system(("obabel -:'CC(=O)Nc1ccc(O)cc1' -h --gen2d -O " + mol2 + " >/dev/null 2>&1").c_str()), 0);
  const std::string read = Program_tree::read_file(mol2);
  QV::Project& project = QV::Project::instance();
  struct Route {
    const char* name;
    std::vector<int> answers;  // to the message boxes before the replace question
    std::function<void()> save;
  };
  const std::vector<Route> routes = {
      {"Save", {}, [] { trigger("&Save"); }},
      {"Save as", {}, [] { trigger("Sa&ve as..."); }},
      {"Save All", {}, [] { trigger("Save A&ll"); }},
      {"the close question's Save", {int(QMessageBox::Save)}, [] { trigger("&Close All"); }},
  };
  for (const Route& route : routes)
    for (const bool replace : {false, true}) {
      SCOPED_TRACE(std::string(route.name) + (replace ? ", replaced" : ", kept"));
      Program_tree::write_file("Work/apap.qvl", "the user's own file\n");
      choices.push_back({mol2, "Any chemical"});
      trigger("&Open");
      QV::Model& model = project.current_model();
      ASSERT_EQ(model.atom_count(), 20) << plain(window().warn->toPlainText());
      model.atom(0).set_position(model.atom(0).x() + 0.5, model.atom(0).y(), model.atom(0).z());
      questions.clear();
      box_answers = route.answers;
      box_answers.push_back(replace ? int(QMessageBox::Save) : int(QMessageBox::Cancel));
      route.save();
      QCoreApplication::processEvents();
      EXPECT_EQ(Program_tree::read_file(mol2), read);
      // The question about an existing file names the file that is written.
      int about_own = 0;
      for (const std::string& q : questions) {
        if (q.find("exists") == std::string::npos && q.find("Saving over") == std::string::npos) continue;
        EXPECT_EQ(q.find("apap.mol2"), std::string::npos) << q;
        if (q.find(own + " already exists") != std::string::npos) ++about_own;
      }
      EXPECT_EQ(about_own, 1) << ::testing::PrintToString(questions);
      const std::string now = Program_tree::read_file(own);
      if (replace) {
        EXPECT_EQ(now.find("the user's own file"), std::string::npos);
        QV::Model& back = project.current_model();
        back.load_replacing(own.c_str(), "auto detect");
        EXPECT_EQ(back.atom_count(), 20);
      } else {
        EXPECT_EQ(now, "the user's own file\n");
      }
      while (project.model_count() > 0) project.model(0).close();
      QCoreApplication::processEvents();
    }

  // A first save starts in the Work folder, not in the data folder a kernel was opened from.
  fs::create_directories(root() + "data/Kernels");
  const std::string kernel = root() + "data/Kernels/CH4.qvl";
  fs::copy_file(fs::path(KM_SOURCE_DIR) / "data/Kernels/CH4.qvl", kernel, fs::copy_options::overwrite_existing);
  choices.push_back({kernel, "Any chemical"});
  trigger("&Open");
  ASSERT_GT(project.current_model().atom_count(), 0);
  trigger("&New");
  trigger("Sa&ve as...");
  EXPECT_EQ(offered.back(), root() + "Work/New.qvl");
  EXPECT_FALSE(fs::exists(root() + "data/Kernels/New.qvl"));
}

}  // namespace

namespace {

// The text of the question that names what a save would lose; empty when none was asked.
std::string loss_question(const std::vector<std::string>& boxes) {
  for (const std::string& box : boxes)
    if (box.find("does not keep what the model has") != std::string::npos ||
        box.find("drops what it holds") != std::string::npos)
      return box;
  return "";
}

// The things a question or message names after each of the leads, up to the full stop that ends
// the list: "atom names (3)", "periodic cell".
std::vector<std::string> listed_after(const std::string& text, std::initializer_list<const char*> leads) {
  std::vector<std::string> items;
  for (const char* lead : leads) {
    const std::size_t at = text.find(lead);
    if (at == std::string::npos) continue;
    const std::size_t from = at + std::strlen(lead), end = text.find('.', from);
    std::istringstream list(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
    for (std::string item; std::getline(list, item, ',');) items.push_back(item.substr(item.find_first_not_of(' ')));
  }
  return items;
}

// Whether the things listed are the expected ones, each named whole: an expected name that ends
// in "(" stands for that name with any count ("bond orders (" for "bond orders (12)"), and "res (1)"
// is not "endres (1)".
::testing::AssertionResult names_exactly(const std::vector<std::string>& listed, const std::vector<std::string>& expected) {
  const auto matches = [](const std::string& item, const std::string& e) {
    return !e.empty() && e.back() == '(' ? item.rfind(e, 0) == 0 : item == e;
  };
  for (const std::string& item : listed) {
    bool found = false;
    for (const std::string& e : expected) found = found || matches(item, e);
    if (!found) return ::testing::AssertionFailure() << "also named: " << item;
  }
  for (const std::string& e : expected) {
    bool found = false;
    for (const std::string& item : listed) found = found || matches(item, e);
    if (!found) return ::testing::AssertionFailure() << "not named: " << e;
  }
  return ::testing::AssertionSuccess();
}

// Turns the model's atoms and its periodic cell together about z.
void turn_about_z(QV::Model& model, double degrees) {
  const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
  const auto turned = [c, s](const QV::Vector_3D& v) {
    return QV::Vector_3D_impl(c * v.x() - s * v.y(), s * v.x() + c * v.y(), v.z());
  };
  for (int i = 0; i < model.atom_count(); ++i) {
    QV::Atom& atom = model.atom(i);
    atom.set_position(c * atom.x() - s * atom.y(), s * atom.x() + c * atom.y(), atom.z());
  }
  QV::Box& box = model.kit().boundary_conditions().box();
  ASSERT_TRUE(box.set_vectors(turned(box.a()), turned(box.b()), turned(box.c())));
}

// The serial number of each ATOM or HETATM record, by its name, residue, chain and residue number.
std::map<std::string, std::string> serials_by_atom(const std::string& text) {
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if ((line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && line.size() >= 27)
      out[line.substr(12, 15)] = line.substr(6, 5);
  return out;
}

// Every save route (Ctrl+S, Save as, Save All, the close question's Save, the Exit question's
// Save), on a model read from a file of each format, asks before it loses anything and names it
// with counts, and nothing else: what the file holds that the save does not write back (frames,
// records, fields, serial numbers the model's new atoms move), and what the model holds that the
// format does not keep (what the atom records of a PDB file gave the atoms among it). Only the
// question of a save under the model's own name points to Save as, which keeps the file; Save
// as's own does not. Cancelled there, nothing is written. Saved, a model whose file does not
// keep all it holds still counts as unsaved, and Close names what its file lacks. The counts come
// from the files and the model as made here; the serial numbers moved, from the file before and
// after a save.
TEST_F(File_commands, every_save_route_names_what_the_file_or_the_format_would_lose) {
  QV::Module_free_drawing::instance().install();
  QV::Project& project = QV::Project::instance();
  const auto filter = [](const char* title) { return filter_of(QV::Qt_open().list_filters(1), title); };
  const auto open = [this](const std::string& file) -> QV::Model& { return open_any(file); };
  const auto move = [](QV::Model& m) { m.atom(0).set_position(m.atom(0).x() + 0.5, m.atom(0).y(), m.atom(0).z()); };
  // The model read from the file, then saved as the target through the filter's format.
  const auto open_saved_as = [&](const std::string& file, const std::string& target,
                                 const std::string& target_filter) -> QV::Model& {
    fs::remove(target);
    QV::Model& model = open(file);
    choices.push_back({target, target_filter});
    box_answers = {int(QMessageBox::Save)};
    trigger("Sa&ve as...");
    EXPECT_TRUE(fs::exists(target));
    return model;
  };

  const std::string xyz_text =
      "3\nwater, frame 1 of 2\n O 0 0 0\n H 0.9572 0 0\n H -0.24 0.9266 0\n"
      "3\nwater, frame 2 of 2\n O 0 0 0.1\n H 0.9572 0 0.1\n H -0.24 0.9266 0.1\n";
  const std::string hin_text =
      "forcefield amber\n"
      "sys 0 0 1\n"
      "view 40 0.1272 55 15 1 0 0 0 1 0 0 0 1 0 0 -55\n"
      "seed -1108\n"
      "mol 1 \"water\"\n"
      "res 1 LIG 1 - -\n"
      "atom 1 O O OW - -0.834 0 0 0 2 2 s 3 s\n"
      "vel 1 0 0 0\n"
      "atom 2 H1 H HW - 0.417 0.9572 0 0 1 1 s\n"
      "vel 2 0 0 0\n"
      "atom 3 H2 H HW - 0.417 -0.24 0.9266 0 1 1 s\n"
      "vel 3 0 0 0\n"
      "endres 1\n"
      "endmol 1\n";
  const std::string mol2_text =
      "@<TRIPOS>MOLECULE\nwater\n 3 2 0 0 0\nSMALL\nUSER_CHARGES\n\n"
      "@<TRIPOS>ATOM\n"
      "      1 O           0.0000    0.0000    0.0000 O.3       1 HOH1       -0.8340\n"
      "      2 H1          0.9572    0.0000    0.0000 H         1 HOH1        0.4170\n"
      "      3 H2         -0.2400    0.9266    0.0000 H         1 HOH1        0.4170\n"
      "@<TRIPOS>BOND\n     1     1     2    1\n     2     1     3    1\n";
  // Every field an atom record holds, set on some atom, the atoms too far apart to bond: the
  // counts below are those of the lines here. The TER record takes serial 5, so the three atoms
  // after it are numbered past their places.
  const std::string pdb_text =
      "ATOM      1  N   GLY A   1A      0.000   0.000   0.000  1.00 10.00      PEPT N  \n"
      "ATOM      2  CA  GLY A   1A      3.000   0.000   0.000  1.00 10.00      PEPT C  \n"
      "ATOM      3  C   GLY A   1A      6.000   0.000   0.000  1.00 10.00      PEPT C  \n"
      "ATOM      4  O   GLY A   1A      9.000   0.000   0.000  1.00 10.00      PEPT O  \n"
      "TER       5      GLY A   1A\n"
      "HETATM    6  O  AHOH B   2       0.000   3.000   0.000  0.50 20.00      WAT  O  \n"
      "HETATM    7 NA    NA C   3       0.000   6.000   0.000  1.00 30.00          NA1+\n"
      "HETATM    8  C1' LIG D   4       0.000   9.000   0.000  1.00 40.00           C  \n"
      "END\n";
  const std::vector<std::string> pdb_fields = {
      "residue names and numbers (7)", "chains (7)", "insertion codes (4)", "ATOM or HETATM record names (7)",
      "occupancies and temperature factors (7)", "alternate locations (1)", "segment ids (5)", "formal charges (1)",
      "TER records (1)", "serial numbers (3)"};
  const auto with = [](std::vector<std::string> list, const std::string& more) {
    list.insert(list.begin(), more);
    return list;
  };

  // A native water with what only the native format keeps: a restraint, a force field other than
  // the default one every model starts with, three typed atoms, a periodic cell.
  const std::string native = root() + "Work/water.qvl", as_xyz = root() + "Work/water.xyz";
  {
    QV::Model& model = project.current_model();
    build_water(model);
    QV::Default_builder().add_restraint(model, model.atom(1), model.atom(2), "H 2 - H 3", 1.5, 100);
    QV::Chemistry_link::installed().set_force_field_keeping_charges(model, "OPLS");
    for (int i = 0; i < 3; ++i) model.atom(i).kit().set_fine_type_id(i + 1);
    ASSERT_TRUE(model.kit().storable().save(native.c_str(), "auto detect"));
    close_models();
  }
  const std::string native_text = Program_tree::read_file(native);

  // Add hydrogen on a read protein, saved over its file: the serial numbers of the atoms read
  // that the save changes, found by comparing the file before and after.
  const bool have_peptide = fs::exists(peptide);
  const std::string pdb = root() + "Work/pept.pdb";
  std::string moved_serials;
  if (have_peptide) {
    QV::Model& model = open(peptide_copy());
    QV::Panel_free_drawing::instance().pushButton_Add_hydrogen->click();
    ASSERT_GT(model.atom_count(), 107);
    boxes.clear();
    box_answers = {int(QMessageBox::Save)};
    trigger("&Save");
    const std::map<std::string, std::string> before = serials_by_atom(Program_tree::read_file(peptide)),
                                             after = serials_by_atom(Program_tree::read_file(pdb));
    int moved = 0;
    for (const auto& [atom, serial] : before) {
      ASSERT_EQ(after.count(atom), 1u) << atom;
      if (after.at(atom) != serial) ++moved;
    }
    ASSERT_GT(moved, 0);
    moved_serials = "serial numbers of atom records (" + std::to_string(moved) + ")";
    close_models();
  }

  struct Row {
    const char* format;
    std::function<QV::Model&()> open;  // the model, read from its file
    std::string target;                // the file each save writes
    std::string target_filter;         // the filter Save as picks for it
    std::vector<std::string> named;    // what the question names
    std::vector<std::string> not_kept;  // of it, what the model holds and the format does not keep
  };
  const std::vector<Row> rows = {
      {"XYZ, two frames", [&]() -> QV::Model& { return open(write_file("Work/frames.xyz", xyz_text)); },
       root() + "Work/frames.xyz", filter("XYZ"), {"title line (1)", "frames after the first (1)"}, {}},
      {"HyperChem", [&]() -> QV::Model& { return open(write_file("Work/water.hin", hin_text)); },
       root() + "Work/water.hin", filter("HyperChem"),
       {"molecule names (1)", "values of the sys record (1)", "res (1)", "endres (1)", "view (1)", "seed (1)",
        "vel (3)", "forcefield amber (written as amber94)"},
       {}},
      {"native, saved as XYZ",
       [&]() -> QV::Model& { return open_saved_as(write_file("Work/water.qvl", native_text), as_xyz, filter("XYZ")); },
       as_xyz, filter("XYZ"), {"distance restraints (1)", "force field OPLS", "atom types (3)", "periodic cell"},
       {"distance restraints (1)", "force field OPLS", "atom types (3)", "periodic cell"}},
      {"Mol2, saved as XYZ",
       [&]() -> QV::Model& {
         fs::remove(as_xyz);
         return open(write_file("Work/water.mol2", mol2_text));
       },
       as_xyz, filter("XYZ"), {"atom names (3)", "comment line"}, {"atom names (3)", "comment line"}},
      {"native", [&]() -> QV::Model& { return open(write_file("Work/water.qvl", native_text)); }, native,
       filter("Quelvane"), {}, {}},
      // A file keeps a cell as its lengths and angles: read back, a cell turned with its atoms
      // would lie along the axes under atoms that stay turned.
      {"native, cell turned with its atoms",
       [&]() -> QV::Model& {
         QV::Model& model = open(write_file("Work/water.qvl", native_text));
         turn_about_z(model, 30);
         return model;
       },
       native, filter("Quelvane"), {"turn of the periodic cell (read back with a along x and b in the x-y plane)"},
       {"turn of the periodic cell (read back with a along x and b in the x-y plane)"}},
      // The force-field types a HyperChem file gives are no fine types, which alone the native
      // format keeps.
      {"HyperChem, saved as native",
       [&]() -> QV::Model& {
         return open_saved_as(write_file("Work/water.hin", hin_text), root() + "Work/water_types.qvl", filter("Quelvane"));
       },
       root() + "Work/water_types.qvl", filter("Quelvane"), {"atom types (3)", "atom names (3)"},
       {"atom types (3)", "atom names (3)"}},
      // A Mol2 file's atom names type nothing; a name field holds four characters.
      {"Mol2 with a long name, saved as HyperChem",
       [&]() -> QV::Model& {
         std::string text = mol2_text;
         text.replace(text.find("1 O    "), 7, "1 OW123");
         return open_saved_as(write_file("Work/water.mol2", text), root() + "Work/water_mol2.hin", filter("HyperChem"));
       },
       root() + "Work/water_mol2.hin", filter("HyperChem"), {"atom names (1)", "comment line"},
       {"atom names (1)", "comment line"}},
      // The name field of an atom record holds four characters.
      {"Mol2 with a long name, saved as PDB",
       [&]() -> QV::Model& {
         std::string text = mol2_text;
         text.replace(text.find("1 O    "), 7, "1 OW123");
         return open_saved_as(write_file("Work/water.mol2", text), root() + "Work/water_mol2.pdb",
                              filter("Protein Data Bank"));
       },
       root() + "Work/water_mol2.pdb", filter("Protein Data Bank"), {"atom names (1)", "comment line"},
       {"atom names (1)", "comment line"}},
      // What the atom records gave the atoms: the native and XYZ formats keep none of it, a
      // HyperChem file the names its name field holds (no quote: C1' is written as "-").
      {"PDB, saved as native",
       [&]() -> QV::Model& {
         return open_saved_as(write_file("Work/every.pdb", pdb_text), root() + "Work/every.qvl", filter("Quelvane"));
       },
       root() + "Work/every.qvl", filter("Quelvane"), with(pdb_fields, "atom names (7)"),
       with(pdb_fields, "atom names (7)")},
      {"PDB, saved as XYZ",
       [&]() -> QV::Model& {
         return open_saved_as(write_file("Work/every.pdb", pdb_text), root() + "Work/every.xyz", filter("XYZ"));
       },
       root() + "Work/every.xyz", filter("XYZ"), with(pdb_fields, "atom names (7)"), with(pdb_fields, "atom names (7)")},
      {"PDB, saved as HyperChem",
       [&]() -> QV::Model& {
         return open_saved_as(write_file("Work/every.pdb", pdb_text), root() + "Work/every.hin", filter("HyperChem"));
       },
       root() + "Work/every.hin", filter("HyperChem"), with(pdb_fields, "atom names (1)"),
       with(pdb_fields, "atom names (1)")},
      // Saved over its own file, a PDB model loses none of it.
      {"PDB", [&]() -> QV::Model& { return open(write_file("Work/every.pdb", pdb_text)); }, root() + "Work/every.pdb",
       filter("Protein Data Bank"), {}, {}},
  };
  std::vector<Row> all = rows;
  // Open Babel writes nothing a save here does not write back.
  if (std::system("command -v obabel >/dev/null 2>&1") == 0) {
    const std::string babel = root() + "Work/ethanol.hin";
    EXPECT_EQ(std::system(("obabel -:'CCO' -h --gen2d -O " + babel + " >/dev/null 2>&1").c_str()), 0);
    const std::string babel_text = Program_tree::read_file(babel);
    all.push_back({"HyperChem from Open Babel",
                   [&, babel_text]() -> QV::Model& { return open(write_file("Work/ethanol.hin", babel_text)); }, babel,
                   filter("HyperChem"), {}, {}});
    // Its atoms' type "**" is HyperChem's for an atom without a type: none is lost.
    const std::string babel_xyz = root() + "Work/ethanol.xyz";
    all.push_back({"HyperChem from Open Babel, saved as XYZ",
                   [&, babel_text, babel_xyz]() -> QV::Model& {
                     return open_saved_as(write_file("Work/ethanol.hin", babel_text), babel_xyz, filter("XYZ"));
                   },
                   babel_xyz, filter("XYZ"), {}, {}});
  }
  if (have_peptide) {
    // A real structure saved as native: the counts read off the columns of its records.
    std::map<std::string, long> in_columns;
    std::istringstream records(Program_tree::read_file(peptide));
    long place = 0;
    const auto filled = [](const std::string& line, std::size_t first, std::size_t last) {
      return line.size() >= first && line.substr(first - 1, last - first + 1).find_first_not_of(' ') != std::string::npos;
    };
    for (std::string line; std::getline(records, line);) {
      if (line.rfind("TER", 0) == 0) ++in_columns["TER records"];
      if (line.rfind("ATOM  ", 0) != 0 && line.rfind("HETATM", 0) != 0) continue;
      ++place;
      for (const char* each : {"atom names", "residue names and numbers", "ATOM or HETATM record names"}) ++in_columns[each];
      in_columns["chains"] += filled(line, 22, 22);
      in_columns["insertion codes"] += filled(line, 27, 27);
      in_columns["occupancies and temperature factors"] += filled(line, 55, 66);
      in_columns["alternate locations"] += filled(line, 17, 17);
      in_columns["segment ids"] += filled(line, 73, 76);
      in_columns["formal charges"] += filled(line, 79, 80);
      in_columns["serial numbers"] += std::stol(line.substr(6, 5)) != place;
    }
    std::vector<std::string> lost;
    for (const auto& [what, count] : in_columns)
      if (count > 0) lost.push_back(what + " (" + std::to_string(count) + ")");
    all.push_back({"PDB of a real structure, saved as native",
                   [&]() -> QV::Model& { return open_saved_as(peptide_copy(), root() + "Work/pept.qvl", filter("Quelvane")); },
                   root() + "Work/pept.qvl", filter("Quelvane"), lost, lost});
    all.push_back({"PDB, hydrogens added",
                   [&]() -> QV::Model& {
                     QV::Model& model = open(peptide_copy());
                     QV::Panel_free_drawing::instance().pushButton_Add_hydrogen->click();
                     return model;
                   },
                   // The bond orders found to place the hydrogens come back single.
                   pdb, filter("Protein Data Bank"), {moved_serials, "bond orders ("}, {"bond orders ("}});
  }

  const auto close_window = [this] { window().MDI_panel->subWindowList().front()->close(); };
  struct Route {
    const char* name;
    bool asks_first;  // whether the unsaved-changes question comes before the save
    std::function<void()> save;
  };
  const std::vector<Route> routes = {
      {"Ctrl+S", false, [] { trigger("&Save"); }},
      {"Save as", false, [] { trigger("Sa&ve as..."); }},
      {"Save All", false, [] { trigger("Save A&ll"); }},
      {"the close question", true, close_window},
      {"the Exit question", true, [] { trigger("E&xit"); }},
  };
  for (const Row& row : all)
    for (const Route& route : routes) {
      SCOPED_TRACE(std::string(row.format) + ", " + route.name);
      choices.clear();
      QV::Model& model = row.open();
      ASSERT_GT(model.atom_count(), 0) << plain(window().warn->toPlainText());
      move(model);
      // Only a save under the model's own name points to Save as, which keeps the file.
      const bool points_to_save_as =
          std::string(route.name) != "Save as" && model.kit().storable().file_name() == row.target.c_str();
      const bool existed = fs::exists(row.target);
      const std::string before = existed ? Program_tree::read_file(row.target) : "";
      boxes.clear();
      choices.clear();
      choices.push_back({row.target, row.target_filter});
      box_answers.clear();
      if (route.asks_first) box_answers.push_back(int(QMessageBox::Save));
      // Cancel at the question that names the losses; Save at an "already exists" one.
      box_answers.push_back(int(row.named.empty() ? QMessageBox::Save : QMessageBox::Cancel));
      route.save();
      settle();
      const std::string asked = loss_question(boxes);
      if (row.named.empty()) {
        EXPECT_EQ(asked, "") << "nothing is lost";
      } else {
        EXPECT_NE(asked.find(row.target), std::string::npos) << asked;
        EXPECT_TRUE(names_exactly(listed_after(asked, {"does not write back: ", "does not keep what the model has: "}),
                                  row.named))
            << asked;
        EXPECT_EQ(fs::exists(row.target), existed);
        if (existed) {
          EXPECT_EQ(Program_tree::read_file(row.target), before);
          EXPECT_EQ(asked.find("(Save as keeps it and writes a new one.)") != std::string::npos, points_to_save_as) << asked;
        }
      }
      close_models();
      choices.clear();
    }

  // Saved all the same, a model whose file does not keep all it holds still counts as unsaved:
  // Close says what its file lacks.
  for (const Row& row : all) {
    SCOPED_TRACE(std::string(row.format) + ", saved");
    choices.clear();
    row.open();
    choices.clear();
    choices.push_back({row.target, row.target_filter});
    box_answers = {int(QMessageBox::Save)};
    trigger("&Save");
    settle();
    boxes.clear();
    box_answers = {int(QMessageBox::Discard)};
    trigger("&Close All");
    settle();
    if (row.not_kept.empty()) {
      EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    } else if (boxes.size() != 1u) {
      ADD_FAILURE() << "Close asks once: " << ::testing::PrintToString(boxes);
    } else {
      EXPECT_EQ(boxes[0].rfind("Unsaved changes: The model " + row.target + " holds what its file does not keep: ", 0), 0u)
          << boxes[0];
      EXPECT_TRUE(names_exactly(listed_after(boxes[0], {"does not keep: "}), row.not_kept)) << boxes[0];
    }
    close_models();
    choices.clear();
  }

  // Close names what the file lacks of the model as it is: a restraint deleted after the save (with
  // an atom it held) is no longer named, and the types are counted anew.
  {
    SCOPED_TRACE("native, saved as XYZ, an atom of the restraint deleted");
    QV::Module_edit::instance().install();
    QV::Model& model = open_saved_as(write_file("Work/water.qvl", native_text), as_xyz, filter("XYZ"));
    model.kit().selection().select_atom(model.atom(2), true);
    trigger("&Delete atoms");
    ASSERT_EQ(model.atom_count(), 2);
    boxes.clear();
    box_answers = {int(QMessageBox::Discard)};
    trigger("&Close All");
    settle();
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].find("distance restraints"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("atom types (2)"), std::string::npos) << boxes[0];
    close_models();
  }

  // The Warn tab says that only the first frame was read.
  open(write_file("Work/frames.xyz", xyz_text));
  EXPECT_NE(plain(window().warn->toPlainText()).find("Only first frame was read; 1 more frame was left."),
            std::string::npos);
  close_models();
  if (!have_peptide) KM_SKIP_MISSING("pymol-data is not installed: the PDB row did not run");
}

}  // namespace

namespace {

// The things the save question names of what the model has and the file does not keep, whole.
std::vector<std::string> not_kept_items(const std::string& question) {
  const std::string lead = "does not keep what the model has: ", end = ". The model keeps counting";
  const std::size_t at = question.find(lead);
  if (at == std::string::npos) return {};
  const std::size_t from = at + lead.size();
  const std::string list = question.substr(from, question.find(end, from) - from);
  std::vector<std::string> items;
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(", ", start);
    items.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 2;
  }
  return items;
}

std::string joined(const QV::Model& m, const std::function<std::string(const QV::Atom&)>& each) {
  std::string out;
  for (int i = 0; i < m.atom_count(); ++i) out += each(m.atom(i)) + ";";
  return out;
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

double energy_of(QV::Model& m) {
  m.kit().strip(true);
  return m.kit().interactions().energy();
}

// One field of a model, as a save may give it back or the question name it.
struct Field_check {
  unsigned kept_bit;               // the field among what a format keeps
  std::string item;                // what the question names when the format drops it, whole
  std::function<std::string(QV::Model&)> value;  // the field, compared as text
  std::function<double(QV::Model&)> number;      // or as a number (an energy), to a part in 10^5
};

// What a save writes, opened again, gives back each field of the model, or the save question
// named that field: for every field a model can hold and every format that writes. Each field
// set alone on a water model, the question names exactly the fields that do not come back; a
// field the file keeps is not named. Models read from real files bring their own type names (a
// Mol2 file's atom names, HyperChem types, fine types of a native peptide, none of a PDB file): the
// atoms a reopened file types and its energy are those of the model, or the question named the
// types, charges, force field or bond orders. A model whose file lacks something named stays
// unsaved.
TEST_F(File_commands, what_a_save_writes_reads_back_as_the_model_or_the_question_names_what_differs) {
  QV::Project& project = QV::Project::instance();
  const auto open = [this](const std::string& file) -> QV::Model& { return open_any(file); };
  const std::string base = root() + "Work/base.qvl";
  {
    QV::Model& model = project.current_model();
    build_bare_water(model);
    ASSERT_TRUE(model.kit().storable().save(base.c_str(), "auto detect"));
    close_models();
  }

  using F = QV::Model_file;
  const auto charges = [](QV::Model& m) { return joined(m, [](const QV::Atom& a) { return fixed(a.charge(), 3); }); };
  const auto velocities = [](QV::Model& m) {
    return joined(m, [](const QV::Atom& a) {
      const QV::Vector_3D_impl& v = a.kit().velocity();
      return fixed(v.x(), 5) + " " + fixed(v.y(), 5) + " " + fixed(v.z(), 5);
    });
  };
  const auto fine_types = [](QV::Model& m) {
    return joined(m, [](const QV::Atom& a) { return std::string(a.kit().fine_type().c_str()); });
  };
  const auto typed_atoms = [](QV::Model& m) { return std::to_string(m.atom_count() - QV::untyped_atom_count(m)); };
  const auto names = [](QV::Model& m) {
    return joined(m, [](const QV::Atom& a) { return std::string(a.kit().file_atom_name().c_str()); });
  };
  const auto pdb_records = [](QV::Model& m) {
    return joined(m, [](const QV::Atom& a) {
      const QV::Atom_kit& k = a.kit();
      return k.has_pdb_attributes() ? std::string(k.pdb().residue_name().c_str()) + " " + std::to_string(k.pdb().residue_number())
                                    : std::string("-");
    });
  };
  const auto occupancies = [](QV::Model& m) {
    return joined(m, [](const QV::Atom& a) {
      const QV::Atom_kit& k = a.kit();
      return k.has_pdb_attributes() && k.pdb().has_occupancy() ? fixed(k.pdb().occupancy(), 2) : std::string("-");
    });
  };
  const auto hyperchem_records = [](QV::Model& m) {
    return joined(m, [](const QV::Atom& a) {
      const QV::Atom_kit& k = a.kit();
      if (!k.has_hyperchem_attributes() || k.has_default_hyperchem_attributes()) return std::string("-");
      return std::string(k.hyperchem().flags().c_str()) + " " + k.hyperchem().type().c_str();
    });
  };
  const auto cell = [](QV::Model& m) {
    const QV::Boundary_conditions& bc = m.kit().boundary_conditions();
    if (!bc.is_periodic()) return std::string("none");
    const QV::Box& box = bc.current_box();
    std::string out;
    for (const QV::Vector_3D* v : {&box.a(), &box.b(), &box.c()})
      out += fixed(v->x(), 3) + " " + fixed(v->y(), 3) + " " + fixed(v->z(), 3) + ";";
    return out;
  };
  // How many bonds of each order, whatever order a file lists the bonds in.
  const auto orders = [](QV::Model& m) {
    std::string out;
    QV::Order order;
    for (int i = 0; i < m.bond_count(); ++i) out += m.bond(i).order(order).letter();
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto residues = [](QV::Model& m) {
    std::string out = std::to_string(m.residue_count());
    for (int i = 0; i < m.residue_count(); ++i) out += std::string(" ") + m.residue(i).alias().c_str();
    return out;
  };
  const auto joints = [](QV::Model& m) { return std::to_string(m.joint_count()); };
  const auto restraints = [](QV::Model& m) {
    int count = 0;
    for (int i = 0; m.kit().has_interactions() && i < m.kit().interactions().term_count(); ++i)
      count += dynamic_cast<const QV::Distance_restraint*>(&m.kit().interactions().term(i)) != nullptr;
    return std::to_string(count);
  };
  const auto force_field = [](QV::Model& m) {
    return std::string(QV::Chemistry_link::installed().force_field_name(m).c_str());
  };
  const auto comment_line = [](QV::Model& m) { return std::string(m.kit().comment_line.c_str()); };
  const auto aliases = [](QV::Model& m) { return std::string(m.kit().alias.c_str()) + "|" + m.kit().short_alias.c_str(); };
  const auto crystal = [](QV::Model& m) { return std::string(m.kit().crystal_record.c_str()); };
  const auto comments = [](QV::Model& m) {
    std::string out = joined(m, [](const QV::Atom& a) { return std::string(a.kit().comment().c_str()); });
    for (int i = 0; i < m.bond_count(); ++i) out += std::string(m.bond(i).kit().comment().c_str()) + ";";
    return out;
  };
  const auto pdb_record = [](const char* name, const char* residue, int number, bool occupancy) {
    auto* record = new QV::Pdb_attributes(number, name, residue, residue[0] != 0 ? 1 : -1, -1, -1);
    if (occupancy) record->set_occupancy(1.0);
    return record;
  };
  const std::string crystal_record = "CRYST1   20.544   20.859   26.055 101.16  97.03 118.06 P -1          4";

  struct Row {
    const char* what;
    std::string source;  // the file the model is read from; the water model when empty
    std::function<void(QV::Model&)> set;
    std::vector<Field_check> checks;
  };
  std::vector<Row> rows = {
      {"charges", "", [](QV::Model& m) { for (int i = 0; i < 3; ++i) m.atom(i).set_charge(i == 0 ? -0.834 : 0.417); },
       {{F::keeps_charges, "charges (3)", charges, nullptr}}},
      // XYZ holds a charge or a velocity on an atom line, not both.
      {"charges and velocities", "",
       [](QV::Model& m) {
         for (int i = 0; i < 3; ++i) {
           m.atom(i).set_charge(i == 0 ? -0.834 : 0.417);
           m.atom(i).kit().set_velocity(0.5 * (i + 1), -0.25, 0.125);
         }
       },
       {{F::keeps_charges, "charges (3)", charges, nullptr}, {F::keeps_velocities, "velocities (3)", velocities, nullptr}}},
      // A PDB atom with an occupancy holds its temperature factor where others hold the charge.
      {"charges of PDB atoms with occupancies", "",
       [&](QV::Model& m) {
         for (int i = 0; i < 3; ++i) {
           m.atom(i).set_charge(i == 0 ? -0.834 : 0.417);
           m.atom(i).kit().set_pdb_attributes(pdb_record(i == 0 ? "O" : i == 1 ? "H1" : "H2", "", i + 1, true));
         }
       },
       {{F::keeps_charges, "charges (3)", charges, nullptr},
        {F::keeps_atom_names, "atom names (3)", names, nullptr},
        {F::keeps_pdb_records, "occupancies and temperature factors (3)", occupancies, nullptr}}},
      {"fine types", "",
       [](QV::Model& m) {
         const char* const types[3] = {"HOH_OW", "HOH_HW1", "HOH_HW2"};
         for (int i = 0; i < 3; ++i) m.atom(i).kit().set_fine_type(types[i]);
       },
       {{F::keeps_types, "atom types (3)", fine_types, nullptr}}},
      {"force field", "",
       [](QV::Model& m) { QV::Chemistry_link::installed().set_force_field_keeping_charges(m, "OPLS"); },
       {{F::keeps_force_field, "force field OPLS", force_field, nullptr}}},
      {"periodic cell", "",
       [](QV::Model& m) {
         m.kit().box().set_lattice_parameters(20, 21, 22, 90, 90, 90);
         m.kit().boundary_conditions().use_model_box();
       },
       {{F::keeps_cell, "periodic cell", cell, nullptr}}},
      {"residues", "",
       [](QV::Model& m) {
         QV::Residue& r = QV::Default_builder().add_residue(m);
         r.set_alias("HOH");
         for (int i = 0; i < 3; ++i) r.add_atom(m.atom(i));
       },
       {{F::keeps_residues, "residues (1)", residues, nullptr}}},
      {"joints", "", [](QV::Model& m) { QV::Default_builder().add_joint(m, m.atom(1), m.atom(0), m.atom(2)); },
       {{F::keeps_joints, "joints (1)", joints, nullptr}}},
      {"restraints", "",
       [](QV::Model& m) { QV::Default_builder().add_restraint(m, m.atom(1), m.atom(2), "H 2 - H 3", 1.5, 100); },
       {{F::keeps_restraints, "distance restraints (1)", restraints, nullptr}}},
      {"comment line", "", [](QV::Model& m) { m.kit().comment_line = "water, trial 2"; },
       {{F::keeps_comment_line, "comment line", comment_line, nullptr}}},
      {"atom names", "",
       [&](QV::Model& m) {
         for (int i = 0; i < 3; ++i) m.atom(i).kit().set_pdb_attributes(pdb_record(i == 0 ? "OW" : "HW", "", i + 1, false));
       },
       {{F::keeps_atom_names, "atom names (3)", names, nullptr}}},
      {"residue names of PDB records", "",
       [&](QV::Model& m) {
         for (int i = 0; i < 3; ++i) m.atom(i).kit().set_pdb_attributes(pdb_record("", "HOH", i + 1, false));
       },
       {{F::keeps_pdb_records, "residue names and numbers (3)", pdb_records, nullptr}}},
      {"crystal record", "", [&](QV::Model& m) { m.kit().crystal_record = crystal_record.c_str(); },
       {{F::keeps_crystal_record, "crystal cell and space group", crystal, nullptr}}},
      {"velocities", "",
       [](QV::Model& m) { for (int i = 0; i < 3; ++i) m.atom(i).kit().set_velocity(0.5 * (i + 1), -0.25, 0.125); },
       {{F::keeps_velocities, "velocities (3)", velocities, nullptr}}},
      {"HyperChem flags and a type the type list does not know", "",
       [](QV::Model& m) {
         for (int i = 0; i < 3; ++i) {
           auto* record = new QV::Hyperchem_attributes(m.atom(i));
           record->set_flags("h");
           record->set_type("ZQ");
           m.atom(i).kit().set_hyperchem_attributes(record);
           m.atom(i).kit().set_mot_type("ZQ");
         }
       },
       {{F::keeps_hyperchem_records, "HyperChem flags and type names (3)", hyperchem_records, nullptr}}},
      {"aliases", "", [](QV::Model& m) { m.kit().alias = "Wat"; m.kit().short_alias = "W"; },
       {{F::keeps_aliases, "alias", aliases, nullptr}, {F::keeps_aliases, "short alias", aliases, nullptr}}},
      {"atom comments", "",
       [](QV::Model& m) {
         m.atom(0).kit().set_comment("oxygen");
         m.atom(2).kit().set_comment("ring H");
       },
       {{F::keeps_comments, "atom and bond comments (2)", comments, nullptr}}},
      {"a bond comment", "", [](QV::Model& m) { m.bond(1).kit().set_comment("O-H"); },
       {{F::keeps_comments, "atom and bond comments (1)", comments, nullptr}}},
      // Comments after charges that an XYZ atom line could take for numbers ("1.5 2" for two of a
      // velocity): the charges come back, no velocity is made, and what is left out is named.
      {"comments like numbers beside charges", "",
       [](QV::Model& m) {
         const char* const said[3] = {"1.5", "-", "1.5 2"};
         for (int i = 0; i < 3; ++i) {
           m.atom(i).set_charge(i == 0 ? -0.834 : 0.417);
           m.atom(i).kit().set_comment(said[i]);
         }
       },
       {{F::keeps_comments, "atom and bond comments (", comments, nullptr},
        {F::keeps_charges, "charges (3)", charges, nullptr},
        {F::keeps_velocities, "velocities (3)", velocities, nullptr}}},
  };
  // Each order a bond can have, on one bond of the water: each format writes it as itself or the
  // question names it.
  static const char* const order_rows[] = {"an aromatic bond", "a single bond", "a double bond", "a triple bond",
                                           "an amide bond",    "a bond of unknown order", "a dummy bond"};
  const QV::Order::Value bond_orders[] = {QV::Order::Aromatic, QV::Order::Single, QV::Order::Double, QV::Order::Triple,
                                          QV::Order::Amide,    QV::Order::Unknown, QV::Order::Dummy};
  static_assert(std::size(order_rows) == std::size(bond_orders), "a name per order");
  for (std::size_t k = 0; k < std::size(bond_orders); ++k)
    rows.push_back({order_rows[k], "",
                    [order = bond_orders[k]](QV::Model& m) { m.bond(0).set_order(QV::Order(order)); },
                    {{F::keeps_bond_orders, "bond orders (1)", orders, nullptr}}});

  // Every field a format may keep or drop has a row: a field added later without one fails here.
  unsigned covered = 0;
  for (const Row& row : rows)
    for (const Field_check& check : row.checks) covered |= check.kept_bit;
  for (unsigned bit = 1; bit < F::kept_fields_end; bit <<= 1)
    EXPECT_NE(covered & bit, 0u) << "no row sets the field of Kept bit " << bit;

  // Real files: a crystal of space group P -1, and the sources of type names.
  const std::string crystal_file = "/usr/share/pymol/test/dat/3al1.pdb", dioxin = "/usr/share/doc/openbabel/examples/dioxin.mol2",
                    alanine = std::string(KM_SOURCE_DIR) + "/data/Repository/- Amino Acids/Alanine.qvl";
  std::vector<std::string> missing;
  if (fs::exists(crystal_file))
    rows.push_back({"CRYST1 of P -1 (3al1.pdb)", crystal_file, nullptr,
                    {{F::keeps_crystal_record, "crystal cell and space group", crystal, nullptr}}});
  else
    missing.push_back(crystal_file);
  const std::vector<Field_check> typed = {{F::keeps_types, "atom types (", typed_atoms, nullptr},
                                          {F::keeps_types, "atom types (", nullptr, energy_of}};
  if (fs::exists(dioxin))
    rows.push_back({"Mol2 atom names (dioxin.mol2)", dioxin, nullptr, typed});
  else
    missing.push_back(dioxin);
  if (fs::exists(peptide)) {
    rows.push_back({"PDB (pept.pdb)", peptide, nullptr, typed});
    const std::string pept_mol2 = root() + "Work/pept.mol2";
    std::vector<Field_check> typed_with_orders = typed;
    typed_with_orders.push_back({F::keeps_bond_orders, "bond orders (", orders, nullptr});
    if (std::system(("obabel " + std::string(peptide) + " -O " + pept_mol2 + " >/dev/null 2>&1").c_str()) == 0)
      rows.push_back({"Mol2 atom names and amide bonds (pept.pdb through Open Babel)", pept_mol2, nullptr, typed_with_orders});
    else
      missing.push_back("obabel");
  } else {
    missing.push_back(peptide);
  }
  // PyMOL's Mol2 test file: amide bonds among single, double and triple ones.
  const std::string amides = "/usr/share/pymol/test/dat/small03.mol2";
  if (fs::exists(amides))
    rows.push_back({"Mol2 amide bonds (small03.mol2)", amides, nullptr, {{F::keeps_bond_orders, "bond orders (", orders, nullptr}}});
  else
    missing.push_back(amides);
  rows.push_back({"HyperChem types",
                  write_file("Work/typed.hin",
                             "forcefield amber94\nsys 0\nmol 1\n"
                             "atom 1 O O OW - -0.834 0 0 0 2 2 s 3 s\n"
                             "atom 2 H1 H HW - 0.417 0.757 0.586 0 1 1 s\n"
                             "atom 3 H2 H HW - 0.417 -0.757 0.586 0 1 1 s\n"
                             "endmol 1\n"),
                  nullptr, typed});
  rows.push_back({"native fine types of a peptide (Alanine.qvl)", alanine, nullptr, typed});

  struct Format {
    const char* title;
    const char* extension;
  };
  const Format formats[] = {{"Protein Data Bank", "pdb"}, {"XYZ", "xyz"}, {"HyperChem", "hin"}, {"Quelvane", "qvl"}};
  // The things named of a model, prefixes of items the energy may differ by.
  const std::vector<std::string> energy_items = {"atom types (", "charges (", "force field ", "bond orders ("};
  for (const Row& row : rows)
    for (const Format& format : formats) {
      SCOPED_TRACE(std::string(row.what) + ", saved as " + format.title);
      const std::string target = root() + "Work/round_trip." + format.extension;
      fs::remove(target);
      QV::Model& model = open(row.source.empty() ? base : row.source);
      ASSERT_GT(model.atom_count(), 0) << plain(window().warn->toPlainText());
      if (row.set) row.set(model);
      const int atoms = model.atom_count();
      std::vector<std::string> before;
      std::vector<double> before_numbers;
      for (const Field_check& check : row.checks) {
        before.push_back(check.value ? check.value(model) : "");
        before_numbers.push_back(check.number ? check.number(model) : 0);
      }
      boxes.clear();
      choices.push_back({target, filter_of(QV::Qt_open().list_filters(1), format.title)});
      box_answers = {int(QMessageBox::Save)};
      trigger("Sa&ve as...");
      settle();
      ASSERT_TRUE(fs::exists(target)) << ::testing::PrintToString(boxes);
      const std::vector<std::string> named = not_kept_items(loss_question(boxes));
      EXPECT_EQ(model.kit().storable().changed_since_saved(), !named.empty()) << ::testing::PrintToString(named);
      close_models();

      QV::Model& back = open(target);
      ASSERT_EQ(back.atom_count(), atoms);
      std::vector<std::string> explained;
      for (std::size_t c = 0; c < row.checks.size(); ++c) {
        const Field_check& check = row.checks[c];
        const bool whole_item = check.value && check.item.back() != '(';
        bool is_named = false;
        for (const std::string& item : named) {
          if (whole_item ? item == check.item : item.rfind(check.item, 0) == 0) is_named = true;
          if (!check.value)
            for (const std::string& e : energy_items) is_named = is_named || item.rfind(e, 0) == 0;
        }
        bool same;
        if (check.value) {
          const std::string after = check.value(back);
          same = after == before[c];
          if (!same) EXPECT_TRUE(is_named) << check.item << " not named; before: " << before[c] << " after: " << after;
        } else {
          const double after = check.number(back);
          same = std::fabs(after - before_numbers[c]) <= 1e-5 * std::max(1.0, std::fabs(before_numbers[c]));
          if (!same) EXPECT_TRUE(is_named) << "energy " << before_numbers[c] << " became " << after << ", nothing named";
        }
        // A field that comes back is not named; the water model holds nothing else to name.
        if (whole_item && same) EXPECT_FALSE(is_named) << check.item << " named, though it came back";
        if (check.value) explained.push_back(check.item);
      }
      // An item ending in "(" stands for its name with any count.
      if (row.source.empty())
        for (const std::string& item : named)
          EXPECT_TRUE(std::any_of(explained.begin(), explained.end(),
                                  [&item](const std::string& e) { return e.back() == '(' ? item.rfind(e, 0) == 0 : item == e; }))
              << "also named: " << item;
      close_models();
    }

  // A change of the crystal record counts as a change of the model: Close asks.
  if (fs::exists(crystal_file)) {
    QV::Model& model = open(crystal_file);
    std::string changed = model.kit().crystal_record.c_str();
    changed.replace(changed.find("P -1"), 4, "P 21");
    model.kit().crystal_record = changed.c_str();
    boxes.clear();
    box_answers = {int(QMessageBox::Discard)};
    trigger("&Close All");
    settle();
    EXPECT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    close_models();
  }
  if (!missing.empty()) KM_SKIP_MISSING("not installed: " << ::testing::PrintToString(missing) << "; those rows did not run");
}

}  // namespace

namespace {

// A kernel drawn over a model read from a file replaces its atoms, not its file: the model keeps
// its name and format and is unsaved work, and a Ctrl+S writes the kernel's atoms in the file's
// own format, asking first once another program has written over the file.
TEST_F(File_commands, a_kernel_drawn_over_a_model_from_a_file_leaves_it_that_files_model) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  fs::copy(fs::path(KM_SOURCE_DIR) / "data/Kernels", root() + "data/Kernels",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  QV::Project& project = QV::Project::instance();
  const std::string file = root() + "Work/pept.pdb";
  QV::Model& model = open_any(peptide_copy());
  ASSERT_EQ(model.atom_count(), 107);
  std::unique_ptr<QV::Panel_free_drawing> drawing(&QV::Panel_free_drawing::instance());
  drawing->toolButton_Benzene->click();
  settle();
  ASSERT_EQ(model.atom_count(), 12);
  const QV::Storable& storage = model.kit().storable();
  EXPECT_EQ(std::string(storage.file_name().c_str()), file);
  EXPECT_EQ(std::string(storage.file_type().title().c_str()), "Protein Data Bank");
  EXPECT_TRUE(storage.changed_since_saved());

  // Another program writes the file: Ctrl+S says so, and Cancel keeps what it wrote.
  std::string theirs = Program_tree::read_file(peptide);
  theirs.replace(theirs.find("4.868"), 5, "9.999");
  std::ofstream(file, std::ios::binary) << theirs;
  boxes.clear();
  box_answers = {int(QMessageBox::Cancel)};
  trigger("&Save");
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_EQ(boxes[0].rfind("Replace file?: " + file + " has changed on disk since it was read.", 0), 0u) << boxes[0];
  EXPECT_EQ(Program_tree::read_file(file), theirs);

  // Told, the user saves: the file holds the kernel as PDB records; the benzene's aromatic
  // bonds are what the PDB file does not keep, so Close still asks, naming them.
  box_answers = {int(QMessageBox::Save)};
  trigger("&Save");
  EXPECT_EQ(status(), "File " + file + " saved.");
  std::unique_ptr<QV::Model> back(QV::prototype<QV::Model>().clone());
  back->kit().storable().open(file.c_str(), "Protein Data Bank");
  EXPECT_EQ(back->atom_count(), 12);
  boxes.clear();
  box_answers = {int(QMessageBox::Discard)};
  trigger("&Close All");
  settle();
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_EQ(boxes[0], "Unsaved changes: The model " + file +
                          " holds what its file does not keep: bond orders (6).\n\nSave it before it closes?");
  EXPECT_EQ(project.model_count(), 0);
}

}  // namespace

namespace {

// The model's file replaced by a folder of its name: Close says so, and Ctrl+S does not offer to
// replace the folder but says why it can not save; the folder stays and the model is unsaved.
TEST_F(File_commands, a_folder_where_the_models_file_was_is_named_and_never_offered_for_replacing) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Project& project = QV::Project::instance();
  const std::string file = root() + "Work/pept.pdb";
  for (const bool saved_first : {false, true}) {
    SCOPED_TRACE(saved_first ? "after a save" : "after the open");
    QV::Model& model = open_any(peptide_copy());
    ASSERT_EQ(model.atom_count(), 107);
    if (saved_first) trigger("&Save");
    fs::remove(file);
    fs::create_directory(file);
    const std::string since = std::string(" has become a folder on disk since it was ") + (saved_first ? "saved." : "read.");

    boxes.clear();
    box_answers = {int(QMessageBox::Cancel)};
    trigger("&Close All");
    settle();
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], "Unsaved changes: The model " + file + " is no longer what its file holds: " + file + since +
                            "\n\nSave it before it closes?");

    boxes.clear();
    box_answers = {int(QMessageBox::Save)};
    trigger("&Save");
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_EQ(status(), "Can not save file " + file + ": it is a folder.");
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(model.kit().storable().changed_since_saved());
    ASSERT_EQ(project.model_count(), 1);
    close_models();
    fs::remove_all(file);
  }
}

}  // namespace
