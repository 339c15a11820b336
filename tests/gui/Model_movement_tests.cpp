/*
 * GUI tests that drive the chemistry shell's File > Add and Edit > Move model commands, then check
 * the current model's atom positions, the add builder's pending addition, the tab pages, the
 * splitter sizes and the view cameras. The fixture installs the base and edit modules and
 * registers an Add_builder_impl. It answers each file dialog with the next path queued in
 * `choices`, so a test queues a file and then triggers the menu action. add_water writes such a
 * file and queues it. Tests that close pages call settle() before asking a panel's existing(), so
 * deferred deletions have already happened.
 */
#include "Chemistry_shell.h"

#include "Add_builder_impl.h"
#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Molecule.h"
#include "ChemTools/Chemistry_start.h"
#include "Factory/Prototype_repository.h"
#include "Failure_report.h"
#include "Model/Add_builder.h"
#include "Model/Model.h"
#include "Model/Model_interaction_factory.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Module_base.h"
#include "Module_edit.h"
#include "Panel_add_model.h"
#include "Panel_move_model.h"
#include "Project/Project.h"
#include "Qt_file_commands.h"
#include "Qt_interface.h"
#include "Render/OpenRM_scene.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Storable.h"
#include "rm/rm.h"
#include "support/Installed.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Tests that need this demo file check that it exists and skip themselves when it is absent.
const char* const peptide = "/usr/share/pymol/data/demo/pept.pdb";
// acos(-1) gives pi at full double precision, used for the 6 degree and 45 degree expectations.
const double pi = std::acos(-1.0);

using Position = std::array<double, 3>;

// A water molecule written here, far from the peptide, as the file to add.
const std::vector<Position> water = {{20.0, 3.0, 4.0}, {20.957, 3.0, 4.0}, {19.76, 3.927, 4.0}};

// Copies the coordinates of atoms from index `from` to the end; with `from` set to the old atom
// count, only the atoms appended since are returned, and a `from` at or past the count gives an
// empty vector.
std::vector<Position> positions(const QV::Model& model, int from = 0) {
  std::vector<Position> out;
  for (int i = from; i < model.atom_count(); ++i) out.push_back({model.atom(i).x(), model.atom(i).y(), model.atom(i).z()});
  return out;
}

// Right-handed turn by angle about the x axis through the origin.
Position turned_about_x(const Position& p, double angle) {
  // Worked example: turning (0, 1, 0) by pi/2 gives c = 0 and s = 1, so y' = 0*1 - 1*0 = 0 and z'
  // = 1*1 + 0*0 = 1, which is the point (0, 0, 1).
  const double c = std::cos(angle), s = std::sin(angle);
  return {p[0], c * p[1] - s * p[2], s * p[1] + c * p[2]};
}

// Stops at the first mismatch, with the label, atom index and axis; a gtest ASSERT inside a void
// helper returns from the helper only, so the calling test goes on.
void expect_positions(const std::vector<Position>& got, const std::vector<Position>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i)
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(got[i][k], want[i][k], 1e-6) << what << " atom " << i << " axis " << k;
}

// Deferred-delete events are not handled by a plain processEvents call, so they are sent
// explicitly; the second pass handles events posted while those widgets were destroyed.
void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Closes a page with the close button in the corner of its tab area, as the user does.
void close_page(QTabWidget* area, QWidget* page) {
  // The page is made current first, so that the corner button acts on it.
  area->setCurrentWidget(page);
  // qobject_cast yields null when the corner holds no widget or no tool button, and the assertion
  // then stops the helper.
  auto* button = qobject_cast<QToolButton*>(area->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(button, nullptr);
  button->click();
}

// The camera rotation of a view.
RMmatrix camera_of(QV::Model_RM_widget* view) {
  // Only the camera node's rotation is read; its translation is not part of the result.
  RMmatrix m;
  rmNodeGetRotateMatrix(view->scene()->camera_node(), &m);
  return m;
}

// All 16 entries must lie within 1e-5 of the identity matrix, so any leftover turn about any axis
// counts as not identity.
bool is_identity(const RMmatrix& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(m.m[r][c] - (r == c ? 1.f : 0.f)) > 1e-5f) return false;
  return true;
}

// The shell with the File and Edit menus, the add builder the program files at its start, the
// shipped force fields and display parameters; file dialogs take the next path of `choices`.
class Model_movement : public km_test::Chemistry_shell {
 protected:
  // Order matters: the shell is set up before the builder is registered and the modules install
  // their menus. The working folder is set to root()/Work, where add_water writes its file.
  void SetUp() override {
    Chemistry_shell::SetUp();
    QV::add_adopted<QV::Add_builder>(new QV::Add_builder_impl);
    QV::Current_folder::shared_folder = QString::fromStdString(root() + "Work");
    try {
      QV::Module_base::instance().install();
      QV::Module_edit::instance().install();
    } catch (...) {
      // Any exception from installing is turned into a test failure that carries the program's
      // failure text.
      FAIL() << QV::failure_in_hand().c_str();
    }
    // Every modal dialog comes here. A dialog that is not a file dialog, or one shown after the
    // queue is empty, fails the test and is rejected. Otherwise the front path is chosen and
    // accepted, so paths are used first in, first out.
    answer_dialogs([this](QDialog& d) {
      auto* dialog = qobject_cast<QFileDialog*>(&d);
      if (!dialog || choices.empty()) {
        ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
        return int(QDialog::Rejected);
      }
      dialog->selectNameFilter("Any chemical");
      dialog->selectFile(QString::fromStdString(choices.front()));
      choices.erase(choices.begin());
      return int(QDialog::Accepted);
    });
  }
  // Deferred deletions are flushed while the shell still exists; same_folder is set back to true
  // for the tests that follow.
  void TearDown() override {
    settle();
    QV::Current_folder::same_folder = true;
    Chemistry_shell::TearDown();
  }
  // The current model, read from a copy of the peptide (nothing may write where the package
  // keeps its file).
  // File > Add of the water, through the file dialog; its oxygen at `at`, by default where the
  // table has it.
  void add_water(Position at = water[0]) {
    // The file is in XYZ form: an atom count, a comment line, then an element and x y z per line.
    // Each atom is shifted by at - water[0], so the oxygen lands on `at` and the hydrogens keep
    // their offsets. For example, at = (0, 0, 0) writes the first hydrogen at (0.957, 0, 0).
    const std::string file = root() + "Work/water.xyz";
    std::ofstream out(file);
    out << water.size() << "\nwater to add\n";
    const char* elements[] = {"O", "H", "H"};
    for (std::size_t i = 0; i < water.size(); ++i)
      out << elements[i] << " " << water[i][0] - water[0][0] + at[0] << " " << water[i][1] - water[0][1] + at[1] << " "
          << water[i][2] - water[0][2] + at[2] << "\n";
    out.close();
    // The path is queued before the action fires, because the dialog handler in SetUp takes it
    // from the front of `choices`.
    choices.push_back(file);
    trigger("&Add");
  }
  // Throws when the current window widget is not a model window, for example after that window has
  // been closed.
  QV::Model_RM_window& model_window() {
    auto* window = qobject_cast<QV::Model_RM_window*>(this->window().current_window_widget());
    if (!window) throw std::runtime_error("no model window");
    return *window;
  }
  // The reference dynamic_cast throws std::bad_cast if the model's builder is not an
  // Add_builder_impl.
  static QV::Add_builder_impl& builder_of(QV::Model& model) {
    return dynamic_cast<QV::Add_builder_impl&>(model.kit().add_builder());
  }
  static bool add_enabled() { return QV::Qt_interface::find_action("&Add")->isEnabled(); }
  std::string warnings() const { return plain(window().warn->toPlainText()); }

  // Paths for upcoming file dialogs, taken from the front.
  std::vector<std::string> choices;
};

TEST_F(Model_movement, file_add_shows_both_pages_moves_the_chosen_side_and_ok_merges_it) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  // The peptide's atom count marks where merged atoms will begin.
  const int peptide_atoms = model.atom_count();
  ASSERT_GT(peptide_atoms, 0);
  const std::vector<Position> before = positions(model);
  add_water();

  QV::Panel_move_model* move = QV::Panel_move_model::existing();
  QV::Panel_add_model* add = QV::Panel_add_model::existing();
  ASSERT_NE(move, nullptr) << warnings();
  ASSERT_NE(add, nullptr) << warnings();
  // Adding opens both pages at once: Move on the right, Add in the middle.
  EXPECT_EQ(window().tabWidget_right->currentWidget(), move);
  EXPECT_EQ(window().tabWidget_middle->currentWidget(), add);
  EXPECT_EQ(plain(window().tabWidget_middle->tabText(window().tabWidget_middle->indexOf(add))), "Add");
  EXPECT_FALSE(add_enabled()) << "a second addition may not begin";
  QV::Add_builder_impl& builder = builder_of(model);
  ASSERT_EQ(builder.added().atom_count(), 3);
  expect_positions(positions(builder.added()), water, "addition as read");
  EXPECT_EQ(model.atom_count(), peptide_atoms) << "nothing joins before OK";
  // Front and side: both views take a share of the window.
  QV::Model_RM_window& shown = model_window();
  const QList<int> sizes = shown.splitter->sizes();
  EXPECT_GT(sizes.value(1), 0);
  // The two views share the splitter evenly, within one pixel of rounding.
  EXPECT_LE(std::abs(sizes.value(0) - sizes.value(1)), 1);

  // The model itself moves first: one step along +x.
  move->toolButton_right->click();
  // The expected result uses the default step of 1 A along +x.
  std::vector<Position> moved = before;
  for (Position& p : moved) p[0] += 1;
  expect_positions(positions(model), moved, "model after right");
  expect_positions(positions(builder.added()), water, "addition stays");

  // Then the addition: +x, +y, -z, and 6 degrees about x through the origin.
  add->radioButton_Move_addition->click();
  move->toolButton_right->click();
  move->toolButton_up->click();
  move->toolButton_in->click();
  move->toolButton_right_X->click();
  std::vector<Position> added_now;
  // Each water atom is translated first and then turned by pi/30, which is 6 degrees, the default
  // rotation step shown as "6 deg".
  for (Position p : water) added_now.push_back(turned_about_x({p[0] + 1, p[1] + 1, p[2] - 1}, pi / 30));
  expect_positions(positions(builder.added()), added_now, "addition after its steps");
  expect_positions(positions(model), moved, "model stays");

  add->pushButton_OK->click();
  settle();
  EXPECT_EQ(model.atom_count(), peptide_atoms + 3);
  // Merged atoms are appended after the peptide's atoms, in the order they were read, with the
  // positions the addition had before OK.
  expect_positions(positions(model, peptide_atoms), added_now, "merged addition");
  EXPECT_FALSE(builder.has_atoms());
  EXPECT_EQ(QV::Panel_add_model::existing(), nullptr);
  EXPECT_EQ(QV::Panel_move_model::existing(), nullptr) << "the Move page goes with the Add page";
  EXPECT_TRUE(add_enabled());
  EXPECT_EQ(shown.splitter->sizes().value(1), 0) << "only the first view after the addition";
  // The move buttons act on the model again, not on a left-over addition side.
  trigger("&Move model");
  ASSERT_NE(QV::Panel_move_model::existing(), nullptr);
  const std::vector<Position> whole = positions(model);
  QV::Panel_move_model::existing()->toolButton_down->click();
  std::vector<Position> down = whole;
  for (Position& p : down) p[1] -= 1;
  expect_positions(positions(model), down, "whole model after down");
}

// Every way of ending an addition but OK throws the addition away and leaves the model as it was.
TEST_F(Model_movement, cancel_or_closing_the_tab_discards_the_addition) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  // Each case ends the addition in its own way; the captureless lambdas below convert to this
  // function pointer.
  struct Case {
    const char* name;
    void (*end)(QV::Main_window& main, QV::Panel_add_model& panel);
  };
  const Case cases[] = {
      {"Cancel", [](QV::Main_window&, QV::Panel_add_model& panel) { panel.pushButton_Cancel->click(); }},
      {"closing the tab", [](QV::Main_window& main, QV::Panel_add_model& panel) { close_page(main.tabWidget_middle, &panel); }},
  };
  QV::Model& model = peptide_model();
  const std::vector<Position> before = positions(model);
  // Every case reuses the same model, and each must leave it exactly as `before`.
  for (const Case& c : cases) {
    // Right on the model's first atom, with the model as the side to prune: only OK may remove.
    add_water(before[0]);
    QV::Panel_add_model* panel = QV::Panel_add_model::existing();
    ASSERT_NE(panel, nullptr) << c.name;
    panel->checkBox_Remove_overlaped->click();
    panel->radioButton_Remove_overlap_from_current->click();
    EXPECT_NE(plain(window().status_label->text()), "0 overlapped molecules") << c.name;
    c.end(window(), *panel);
    settle();
    EXPECT_EQ(QV::Panel_add_model::existing(), nullptr) << c.name;
    EXPECT_FALSE(builder_of(model).has_atoms()) << c.name;
    expect_positions(positions(model), before, c.name);
    EXPECT_TRUE(add_enabled()) << c.name;
    EXPECT_EQ(model_window().splitter->sizes().value(1), 0) << c.name;
  }
}

// An addition dropped onto the model's first atom: OK with "Remove overlaped:" removes the
// overlapping molecule of the chosen side before the rest joins.
TEST_F(Model_movement, ok_removes_the_overlapping_molecules_of_the_chosen_side) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  struct Case {
    const char* side;
    bool current;
  };
  // With Addition chosen, the water itself is the overlapping molecule. With Current chosen, the
  // peptide's first molecule is.
  for (const Case c : {Case{"Addition", false}, Case{"Current", true}}) {
    QV::Model& model = peptide_model();
    const int atoms = model.atom_count();
    ASSERT_NE(model.atom(0).kit().molecule(), nullptr);
    const int first_molecule = model.atom(0).kit().molecule()->atom_count();
    ASSERT_GT(first_molecule, 0);
    add_water(positions(model)[0]);
    QV::Panel_add_model* panel = QV::Panel_add_model::existing();
    ASSERT_NE(panel, nullptr) << c.side;
    panel->checkBox_Remove_overlaped->click();
    if (c.current) panel->radioButton_Remove_overlap_from_current->click();
    // Only one molecule overlaps the water, whichever side is chosen.
    EXPECT_EQ(plain(window().status_label->text()), "1 overlapped molecules") << c.side;
    panel->pushButton_OK->click();
    settle();
    // Worked example: with 100 peptide atoms and a first molecule of 10 atoms, Current gives 100 -
    // 10 + 3 = 93, while Addition drops the water and leaves 100.
    EXPECT_EQ(model.atom_count(), c.current ? atoms - first_molecule + 3 : atoms) << c.side;
    // The model is emptied before the next case builds it again.
    model.clear();
  }
}

// The next addition's box starts unchecked, and so does what it stands for: nothing is removed.
TEST_F(Model_movement, a_new_add_page_allows_overlap_whatever_the_last_addition_chose) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  const int atoms = model.atom_count();
  add_water(positions(model)[0]);
  ASSERT_NE(QV::Panel_add_model::existing(), nullptr);
  QV::Panel_add_model::existing()->checkBox_Remove_overlaped->click();
  QV::Panel_add_model::existing()->pushButton_OK->click();
  settle();
  // The box was checked with the default side, the addition, so the overlapping water was dropped
  // and the count did not change.
  ASSERT_EQ(model.atom_count(), atoms) << "the overlapping water was removed";
  add_water(positions(model)[0]);
  QV::Panel_add_model* panel = QV::Panel_add_model::existing();
  ASSERT_NE(panel, nullptr);
  // The new page starts unchecked, and OK below then keeps all three water atoms even though they
  // overlap.
  EXPECT_FALSE(panel->checkBox_Remove_overlaped->isChecked());
  panel->pushButton_OK->click();
  settle();
  EXPECT_EQ(model.atom_count(), atoms + 3);
}

TEST_F(Model_movement, closing_the_model_window_during_an_addition_ends_it_without_touching_the_gone_model) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  peptide_model();
  add_water();
  ASSERT_NE(QV::Panel_add_model::existing(), nullptr);
  // The model count shows that closing the window also removed its model, which the checks below
  // rely on.
  ASSERT_EQ(QV::Project::instance().model_count(), 1);
  model_window().close();
  settle();
  ASSERT_EQ(QV::Project::instance().model_count(), 0) << "the window closed its model";
  EXPECT_EQ(QV::Panel_add_model::existing(), nullptr);
  EXPECT_TRUE(add_enabled());
  // An empty warning text shows that ending the addition did not reach the deleted model.
  EXPECT_EQ(warnings(), "") << "nothing failed on the way";
}

TEST_F(Model_movement, during_an_addition_the_first_view_returns_to_z_each_second_and_the_side_view_stays_turned) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  peptide_model();
  add_water();
  QV::Panel_add_model* panel = QV::Panel_add_model::existing();
  ASSERT_NE(panel, nullptr);
  QV::Model_RM_window& shown = model_window();
  // The side view's camera is read before anything changes, to compare against at the end.
  const RMmatrix side = camera_of(shown.second_view());
  // A quarter turn about y: the x and z axes trade places.
  EXPECT_NEAR(side.m[0][0], 0, 1e-5);
  EXPECT_NEAR(side.m[1][1], 1, 1e-5);
  // The sign is ignored, so a quarter turn either way about y passes.
  EXPECT_NEAR(std::fabs(side.m[0][2]), 1, 1e-5);
  // The first view is turned away from identity so that its return can be timed.
  shown.first_view()->scene()->turn(0, 0.5);
  ASSERT_FALSE(is_identity(camera_of(shown.first_view())));
  QElapsedTimer clock;
  clock.start();
  while (!is_identity(camera_of(shown.first_view())) && clock.elapsed() < 3000) QCoreApplication::processEvents();
  EXPECT_TRUE(is_identity(camera_of(shown.first_view())));
  EXPECT_LT(clock.elapsed(), 1500);
  // The side view must keep exactly the same camera while the first view is reset.
  const RMmatrix still = camera_of(shown.second_view());
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(still.m[r][c], side.m[r][c]);
}

TEST_F(Model_movement, edit_move_model_opens_the_move_page_whose_steps_and_fields_act_on_the_current_model) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QMenu* edit = window().menu("&Edit");
  const QList<QAction*> entries = edit->actions();
  // Move model must be the last Edit entry, with a separator just before it.
  ASSERT_GE(entries.size(), 2);
  EXPECT_EQ(plain(entries.back()->text()), "&Move model");
  EXPECT_TRUE(entries[entries.size() - 2]->isSeparator());

  QV::Model& model = peptide_model();
  trigger("&Move model");
  QV::Panel_move_model* move = QV::Panel_move_model::existing();
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(window().tabWidget_right->currentWidget(), move);
  EXPECT_EQ(plain(window().tabWidget_right->tabText(window().tabWidget_right->indexOf(move))), "Move");
  EXPECT_EQ(plain(move->lineEdit_Rotation->text()), "6 deg");
  EXPECT_EQ(plain(move->lineEdit_Translation->text()), "1 A");
  EXPECT_EQ(plain(move->lineEdit_Viewpoint->text()), "90 deg");
  // A second trigger brings back the same page rather than opening another one.
  trigger("&Move model");
  EXPECT_EQ(QV::Panel_move_model::existing(), move) << "one page at a time";

  // Translation steps along each axis.
  struct Step {
    QToolButton* button;
    Position by;
  };
  const Step steps[] = {{move->toolButton_right, {1, 0, 0}}, {move->toolButton_left, {-1, 0, 0}},
                        {move->toolButton_up, {0, 1, 0}},    {move->toolButton_down, {0, -1, 0}},
                        {move->toolButton_out, {0, 0, 1}},   {move->toolButton_in, {0, 0, -1}}};
  // Each expectation starts from the positions at that moment, so the steps add up: right then
  // left brings the model back.
  for (const Step& step : steps) {
    std::vector<Position> want = positions(model);
    for (Position& p : want)
      for (int k = 0; k < 3; ++k) p[k] += step.by[k];
    step.button->click();
    expect_positions(positions(model), want, plain(step.button->objectName()).c_str());
  }

  // A new translation step, in the unit shown.
  move->lineEdit_Translation->setText("0.5 A");
  // setText does not emit editingFinished, so it is emitted here as if the user had committed the
  // edit.
  emit move->lineEdit_Translation->editingFinished();
  // The new step is stored in the model's add builder, in angstroms.
  EXPECT_NEAR(model.kit().add_builder().translation_increment(), 0.5, 1e-12);
  std::vector<Position> want = positions(model);
  for (Position& p : want) p[0] += 0.5;
  move->toolButton_right->click();
  expect_positions(positions(model), want, "half step");

  // A turn goes about the origin, so the far-away model swings around it.
  move->lineEdit_Rotation->setText("0.2 rad");
  emit move->lineEdit_Rotation->editingFinished();
  EXPECT_EQ(plain(move->lineEdit_Rotation->text()), "0.2 rad");
  want.clear();
  // The expectation is computed before the click: each atom turned by 0.2 rad about the x axis
  // through the origin.
  for (const Position& p : positions(model)) want.push_back(turned_about_x(p, 0.2));
  move->toolButton_right_X->click();
  expect_positions(positions(model), want, "turn about x");
  want.clear();
  // The turn back uses -0.2 rad applied to the positions after the first turn, so the two clicks
  // undo each other.
  for (const Position& p : positions(model)) want.push_back(turned_about_x(p, -0.2));
  move->toolButton_left_X->click();
  expect_positions(positions(model), want, "turn back about x");

  // An unknown unit is reported and changes nothing.
  move->lineEdit_Translation->setText("3 parsec");
  emit move->lineEdit_Translation->editingFinished();
  EXPECT_NE(warnings().find("3 parsec - is not known units."), std::string::npos) << warnings();
  // The rejected text is replaced by the last accepted step.
  EXPECT_EQ(plain(move->lineEdit_Translation->text()), "0.5 A");
  EXPECT_NEAR(model.kit().add_builder().translation_increment(), 0.5, 1e-12);

  // Closing the page deletes it; the next request makes a fresh one with the viewpoint default.
  move->lineEdit_Viewpoint->setText("45");
  emit move->lineEdit_Viewpoint->editingFinished();
  // A bare number is taken in degrees and shown with its unit.
  EXPECT_EQ(plain(move->lineEdit_Viewpoint->text()), "45 deg");
  close_page(window().tabWidget_right, move);
  settle();
  EXPECT_EQ(QV::Panel_move_model::existing(), nullptr);
  trigger("&Move model");
  ASSERT_NE(QV::Panel_move_model::existing(), nullptr);
  // The viewpoint step belongs to the page and returns to its default, while the translation step
  // lives in the builder and persists.
  EXPECT_EQ(plain(QV::Panel_move_model::existing()->lineEdit_Viewpoint->text()), "90 deg");
  EXPECT_EQ(plain(QV::Panel_move_model::existing()->lineEdit_Translation->text()), "0.5 A")
      << "the step lives in the model's builder";
}

TEST_F(Model_movement, the_camera_buttons_turn_and_reset_the_focused_view_only) {
  // This test does not need the demo file; it uses whatever model the project provides.
  QV::Project::instance().current_model();
  trigger("&Move model");
  QV::Panel_move_model* move = QV::Panel_move_model::existing();
  ASSERT_NE(move, nullptr);
  QV::Model_RM_window& shown = model_window();
  QV::Model_RM_widget* first = shown.first_view();
  QV::Model_RM_widget* second = shown.second_view();
  ASSERT_TRUE(first->scene() && second->scene());
  // A 45 degree viewpoint step gives cosine and sine of equal size, checked below.
  move->lineEdit_Viewpoint->setText("45");
  emit move->lineEdit_Viewpoint->editingFinished();

  // Each button turns the first view (no view has the focus) by 45 degrees about its axis, and
  // its partner turns it back.
  struct Pair {
    QToolButton* turn;
    QToolButton* back;
    int axis;
  };
  const Pair pairs[] = {{move->toolButton_view_up, move->toolButton_view_down, 0},
                        {move->toolButton_view_right, move->toolButton_view_left, 1},
                        {move->toolButton_view_right_Z, move->toolButton_view_left_Z, 2}};
  // Both values equal about 0.7071.
  const double c = std::cos(pi / 4), s = std::sin(pi / 4);
  for (const Pair& pair : pairs) {
    ASSERT_TRUE(is_identity(camera_of(first)));
    pair.turn->click();
    const RMmatrix m = camera_of(first);
    EXPECT_NEAR(m.m[pair.axis][pair.axis], 1, 1e-5) << pair.axis;
    // p and q are the two axes other than `axis`: axis 0 gives 1 and 2, axis 1 gives 0 and 2, and
    // axis 2 gives 0 and 1.
    const int p = pair.axis == 0 ? 1 : 0, q = pair.axis == 2 ? 1 : 2;
    EXPECT_NEAR(m.m[p][p], c, 1e-5) << pair.axis;
    EXPECT_NEAR(m.m[q][q], c, 1e-5) << pair.axis;
    // The sign is ignored, so either direction of turn passes.
    EXPECT_NEAR(std::fabs(m.m[p][q]), s, 1e-5) << pair.axis;
    EXPECT_TRUE(is_identity(camera_of(second))) << "the other view keeps its camera";
    pair.back->click();
    EXPECT_TRUE(is_identity(camera_of(first))) << pair.axis;
  }

  // The focused view is the one turned and reset.
  first->scene()->turn(1, 0.3);
  second->setFocus(Qt::OtherFocusReason);
  // Focus decides which view the camera buttons act on.
  ASSERT_EQ(shown.current_widget(), second);
  move->toolButton_view_up->click();
  EXPECT_FALSE(is_identity(camera_of(second)));
  move->toolButton_flush_camera->click();
  EXPECT_TRUE(is_identity(camera_of(second)));
  EXPECT_FALSE(is_identity(camera_of(first))) << "only the focused view is reset";
}

TEST_F(Model_movement, without_a_model_window_the_camera_buttons_do_nothing) {
  trigger("&Move model");
  QV::Panel_move_model* move = QV::Panel_move_model::existing();
  ASSERT_NE(move, nullptr);
  model_window().close();  // and its model with it
  settle();
  ASSERT_EQ(window().current_window_widget(), nullptr);
  // With no model window open, these clicks must neither crash nor warn.
  for (QToolButton* button : {move->toolButton_view_up, move->toolButton_view_left, move->toolButton_flush_camera})
    button->click();
  EXPECT_EQ(warnings(), "");
}

}  // namespace
