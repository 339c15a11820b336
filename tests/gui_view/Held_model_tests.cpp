// A model held by a running quantum job or by a minimisation takes no change from any route of the
// window: the view's drags, the geometry, charges, move, add and crystal panels, the Build
// menu's detections and Settings > Assign FF types are each refused, naming what holds the model, and change nothing; once the
// hold ends each of them changes the model again. The model's window does not close meanwhile, and its
// view stays drawn as it was.
#include "Add_builder_impl.h"
#include "Dialog_choose.h"
#include "Editor.h"
#include "Crystal_builder_impl.h"
#include "Minimisation_mark.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Module_base.h"
#include "Module_edit.h"
#include "Module_energy.h"
#include "Module_free_drawing.h"
#include "Panel_NWChem.h"
#include "Panel_add_model.h"
#include "Panel_build_crystal.h"
#include "Panel_charges.h"
#include "Panel_geometry.h"
#include "Panel_move_model.h"
#include "Quantum_shell.h"
#include "Typed_input.h"
#include "View_pictures.h"
#include "Main_window.h"
#include "Qt_file_commands.h"
#include "Qt_interface.h"
#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "ChemTools/Chemistry_start.h"
#include "Model/Model_interaction_factory.h"
#include "Model/Replica.h"
#include "Storable/Chemistry_link.h"
#include "support/Shipped_data.h"
#include "Atom/Element.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Factory/Prototype_repository.h"
#include "Model/Add_builder.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box_impl.h"
#include "Model/Default_builder.h"
#include "Model/New_model.h"
#include "Project/Project.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Selection.h"
#include "Storable/Model_digest.h"
#include "rm/rm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using km_test::frame;
using km_test::type_into;
using km_test::until_quiet;

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void trigger(const char* item) {
  QAction* action = QV::Qt_interface::find_action(item);
  ASSERT_NE(action, nullptr) << item;
  action->trigger();
}

// A route of the window that changes the model, and the words its refusal names the change by.
struct Route {
  const char* name;
  const char* what;
  std::function<void()> take;
};

class Held_model : public km_test::Quantum_shell {
 protected:
  void SetUp() override {
    Quantum_shell::SetUp();
    answer_dialogs([this](QDialog& d) {
      if (auto* dialog = qobject_cast<QFileDialog*>(&d)) {
        if (choices.empty()) return int(QDialog::Rejected);
        dialog->selectFile(QString::fromStdString(choices.front()));
        choices.erase(choices.begin());
        return int(QDialog::Accepted);
      }
      if (auto* box = qobject_cast<QMessageBox*>(&d)) error_boxes.push_back(box->text().toStdString());
      // A question between editors is kept and answered with the given row (none: dismissed).
      if (auto* choose = dynamic_cast<QV::Dialog_choose*>(&d)) {
        if (!answer_text.empty()) {
          const auto items = choose->listWidget->findItems(QString::fromStdString(answer_text), Qt::MatchExactly);
          if (items.isEmpty()) return int(QDialog::Rejected);
          choose->listWidget->setCurrentItem(items.front());
          return int(QDialog::Accepted);
        }
        questions.push_back(choose->label->text().toStdString());
        if (answer_row < 0) return int(QDialog::Rejected);
        choose->listWidget->setCurrentRow(answer_row);
        return int(QDialog::Accepted);
      }
      return int(QMessageBox::Ok);
    });
    // The force fields, for Settings > Assign FF types.
    for (const char* folder : {"ForceField", "Parameters"})
      km_test::copy_shipped_data(folder, root() + "data/" + folder);
    QV::start_chemistry();
    QV::add_adopted<QV::Add_builder>(new QV::Add_builder_impl);
    QV::install_crystal_builder_prototype();
    QV::Current_folder::shared_folder = QString::fromStdString(root() + "Work");
    QV::Module_base::instance().install();
    QV::Module_edit::instance().install();
    QV::Module_energy::instance().install();
    QV::Module_free_drawing::instance().install();
    window().resize(1200, 900);
    window().show();
    // The water: O and the first H one molecule, bound; the second H stands apart (Detect
    // bonds and Detect molecules have something to find); in a periodic cell.
    QV::Model& m = water();
    QV::Default_builder builder;
    builder.add_bond(m, m.atom(0), m.atom(1), QV::Order(QV::Order::Single));
    QV::Molecule& molecule = builder.add_molecule(m);
    molecule.add_atom(m.atom(0));
    molecule.add_atom(m.atom(1));
    m.kit().box().set_lattice_parameters(20, 20, 20, 90, 90, 90);
    m.kit().boundary_conditions().use_model_box();
    m.kit().views().renew_visuals();
    settle();
  }
  void TearDown() override {
    delete QV::Panel_charges::existing();
    delete QV::Panel_build_crystal::existing();
    settle();
    QV::Current_folder::same_folder = true;
    QV::Replica::set_maker(nullptr);
    QV::Model_interaction_factory::set_maker(nullptr);
    QV::Chemistry_link::install(nullptr);
    QV::Atom_impl::set_fine_type_name_lookup(nullptr);
    Quantum_shell::TearDown();
  }

  QV::Model_RM_widget& view() {
    return *dynamic_cast<QV::Model_RM_window&>(water().kit().views().at(0)).first_view();
  }
  void right_drag(Qt::KeyboardModifiers modifiers) {
    QV::Model_RM_widget& v = view();
    water().kit().selection().select_atom(water().atom(0), true);
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(50, 50), Qt::RightButton, Qt::RightButton, modifiers);
    QApplication::sendEvent(&v, &press);
    QMouseEvent move(QEvent::MouseMove, QPoint(75, 60), Qt::NoButton, Qt::RightButton, modifiers);
    QApplication::sendEvent(&v, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(75, 60), Qt::RightButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(&v, &release);
    // A move with Shift or Ctrl lands at the next repaint.
    v.updateGL();
    water().kit().selection().select_atom(water().atom(0), false);
  }
  QV::Panel_geometry& geometry(const std::vector<int>& picks) {
    trigger("&Geometry");
    settle();
    QV::Panel_geometry& panel = *QV::Panel_geometry::existing();
    if (picks.size() == 2) panel.radioButton_Distance->setChecked(true);
    if (picks.size() == 3) panel.radioButton_Angle->setChecked(true);
    for (int i : picks) water().kit().selection().report_atom(water().atom(i));
    return panel;
  }
  QV::Panel_charges& charges() {
    QV::Panel_charges& panel = QV::Panel_charges::instance();
    water().kit().selection().select_atom(water().atom(1), true);
    panel.doubleSpinBox_new->setValue(0.3);
    return panel;
  }
  // File > Add of a water far away, with the current model as the side that moves.
  void add_and_move_current(QToolButton* QV::Panel_move_model::*button) {
    const std::string file = root() + "Work/added.xyz";
    std::ofstream(file) << "3\nadded\nO 10 10 10\nH 10.757 10.586 10\nH 9.243 10.586 10\n";
    choices.push_back(file);
    trigger("&Add");
    settle();
    QV::Panel_add_model* add = QV::Panel_add_model::existing();
    ASSERT_NE(add, nullptr) << warnings();
    add->radioButton_Move_current->click();
    (QV::Panel_move_model::existing()->*button)->click();
    add->pushButton_Cancel->click();
    settle();
  }
  void move_model(QToolButton* QV::Panel_move_model::*button) {
    trigger("&Move model");
    settle();
    (QV::Panel_move_model::existing()->*button)->click();
  }

  std::vector<Route> routes() {
    using QV::Panel_move_model;
    // The detections first: the bonds they find are the water's as set up.
    return {
        {"Build > Detect bonds", "its atoms", [] { trigger("Detect bonds"); }},
        {"Build > Detect molecules", "its molecules", [] { trigger("Detect molecules"); }},
        {"right drag in the view (turn)", "its atoms", [this] { right_drag(Qt::NoModifier); }},
        {"Shift+right drag in the view (move)", "its atoms", [this] { right_drag(Qt::ShiftModifier); }},
        {"Ctrl+right drag in the view (move)", "its atoms", [this] { right_drag(Qt::ControlModifier); }},
        {"geometry panel +", "its atoms", [this] { geometry({0, 1}).toolButton_Distance_plus->click(); }},
        {"geometry panel -", "its atoms", [this] { geometry({0, 1}).toolButton_Distance_minus->click(); }},
        {"geometry panel typed distance", "its atoms",
         [this] { type_into(geometry({0, 1}).doubleSpinBox_Distance, 1.25); }},
        {"geometry panel typed angle", "its atoms", [this] { type_into(geometry({1, 0, 2}).doubleSpinBox_Angle, 100); }},
        {"geometry panel typed position", "its atoms",
         [this] { type_into(geometry({0, 1}).lineEdit_4, "1.5 -2.25 3.125"); }},
        {"geometry panel Restrain", "its restraints", [this] { geometry({0, 2}).pushButton_Restrain->click(); }},
        {"charges panel Set", "its atoms", [this] { charges().toolButton_Set->click(); }},
        {"charges panel Add", "its atoms", [this] { charges().toolButton_Add->click(); }},
        {"Edit > Move model, a step", "its atoms", [this] { move_model(&Panel_move_model::toolButton_right); }},
        {"Edit > Move model, a turn", "its atoms", [this] { move_model(&Panel_move_model::toolButton_right_X); }},
        {"File > Add, Moving Model: Current, a step", "its atoms",
         [this] { add_and_move_current(&Panel_move_model::toolButton_up); }},
        {"File > Add, Moving Model: Current, a turn", "its atoms",
         [this] { add_and_move_current(&Panel_move_model::toolButton_left_Y); }},
        {"Settings > Assign FF types", "its force field",
         [this] {
           answer_text = "AMBER94";
           trigger("Assign &FF types");
           answer_text.clear();
         }},
        {"crystal panel, a cell length", "its cell",
         [this] {
           QV::Panel_build_crystal& panel = QV::Panel_build_crystal::instance();
           panel.show_panel();
           panel.lineEdit_mod_a->setText("23.5");
           emit panel.lineEdit_mod_a->editingFinished();
         }},
    };
  }

  // Takes every route of the window in turn. While `holder` holds the water each is refused
  // with the holder's name and changes nothing the model would save; with no holder (blank)
  // each changes the model and nothing is refused.
  void take_every_route(const std::string& holder) {
    for (const Route& route : routes()) {
      SCOPED_TRACE(route.name);
      const std::uint64_t before = QV::content_digest(water());
      const std::size_t warned = warnings().size();
      route.take();
      settle();
      const std::string said = warnings().substr(warned);
      if (holder.empty()) {
        EXPECT_NE(QV::content_digest(water()), before);
        EXPECT_EQ(said.find("is running on the model"), std::string::npos) << said;
      } else {
        EXPECT_EQ(QV::content_digest(water()), before);
        EXPECT_NE(said.find(holder + " is running on the model: " + route.what + " can not be changed until it ends."),
                  std::string::npos)
            << said;
      }
    }
  }

  std::vector<std::string> choices;
  std::vector<std::string> questions;
  int answer_row = -1;
  std::string answer_text;  // an item to choose by its text, before any row
};

TEST_F(Held_model, a_running_job_holds_its_model_on_every_edit_route_of_the_window) {
  install_script("nwchem/bin/nwchem", "while [ ! -f go ]; do sleep 0.05; done\n");
  QV::Panel_NWChem& panel = QV::Panel_NWChem::instance();
  panel.show_panel();
  window().toolButton_Run->click();
  ASSERT_TRUE(panel.running()) << warnings();
  take_every_route("An NWChem job");
  write_file("Work/NWChem/go", "");
  ASSERT_TRUE(wait_for_end(panel, 20));
  EXPECT_EQ(water().kit().busy, 0);
  take_every_route("");
}

TEST_F(Held_model, a_minimisation_holds_its_model_on_every_edit_route_of_the_window) {
  {
    const QV::Minimisation_mark minimisation(water());
    take_every_route("A minimisation");
  }
  EXPECT_EQ(water().kit().busy, 0);
  take_every_route("");
}

// The nodes a view draws.
int drawn_nodes(QV::Model_RM_widget& view) { return rmNodeGetNumChildren(view.object()); }

// File > Add while a run holds the model: OK is refused, and the refusal ends the addition there,
// whichever side overlaps were to be removed from. Nothing of it stays drawn in the held view or
// waits: after the run, File > Add on another model asks nothing, finishes nothing, and the
// held model keeps every atom it had.
TEST_F(Held_model, a_refused_add_ends_there_and_nothing_of_it_stays_drawn_or_is_finished_later) {
  install_script("nwchem/bin/nwchem", "while [ ! -f go ]; do sleep 0.05; done\n");
  QV::Panel_NWChem& job = QV::Panel_NWChem::instance();
  // A water on the held one (0.3 A off) and one far away.
  const std::string file = root() + "Work/two waters.xyz";
  std::ofstream(file) << "6\ntwo waters\nO 0.3 0 0\nH 1.057 0.586 0\nH -0.457 0.586 0\n"
                         "O 10 10 10\nH 10.757 10.586 10\nH 9.243 10.586 10\n";
  const struct {
    const char* name;
    bool remove_overlapped;
    bool from_current;
  } sides[] = {{"overlap allowed", false, false},
               {"Remove overlapped: Addition", true, false},
               {"Remove overlapped: Current", true, true}};
  QV::Model& held = water();
  for (const std::string holder : {"A minimisation", "An NWChem job"})
    for (const auto& side : sides) {
      SCOPED_TRACE(holder + ", " + side.name);
      QV::Project::instance().set_current_model(held);
      const std::uint64_t before = QV::content_digest(held);
      const int nodes = drawn_nodes(view());
      std::unique_ptr<QV::Minimisation_mark> minimisation;
      if (holder == "A minimisation") {
        minimisation = std::make_unique<QV::Minimisation_mark>(held);
      } else {
        std::filesystem::remove(root() + "Work/NWChem/go");
        job.show_panel();
        window().toolButton_Run->click();
        ASSERT_TRUE(job.running()) << warnings();
      }
      choices.push_back(file);
      trigger("&Add");
      settle();
      QV::Panel_add_model* add = QV::Panel_add_model::existing();
      ASSERT_NE(add, nullptr) << warnings();
      add->checkBox_Remove_overlaped->setChecked(side.remove_overlapped);
      (side.from_current ? add->radioButton_Remove_overlap_from_current : add->radioButton_Remove_overlap_from_addition)
          ->click();
      settle();
      ASSERT_GT(drawn_nodes(view()), nodes) << "the addition is drawn while it is steered";
      const std::size_t warned = warnings().size();
      const std::size_t boxes = error_boxes.size();
      add->pushButton_OK->click();
      settle();
      std::string said = warnings().substr(warned);
      for (std::size_t i = boxes; i < error_boxes.size(); ++i) said += error_boxes[i];
      EXPECT_NE(said.find(holder + " is running on the model: its atoms can not be changed until it ends."),
                std::string::npos)
          << said;
      // Ended there: nothing pending, nothing of it drawn, the held model as it was.
      EXPECT_EQ(QV::Editor::current(), nullptr);
      EXPECT_FALSE(held.kit().add_builder().has_atoms());
      EXPECT_EQ(drawn_nodes(view()), nodes);
      EXPECT_EQ(QV::content_digest(held), before);
      if (minimisation) {
        minimisation.reset();
      } else {
        write_file("Work/NWChem/go", "");
        ASSERT_TRUE(wait_for_end(job, 20));
      }
      ASSERT_EQ(held.kit().busy, 0);

      // After the run: File > Add on another model asks nothing and leaves the held model alone.
      QV::New_model("Other").execute();
      QV::Model& other = QV::Project::instance().current_model();
      ASSERT_NE(&other, &held);
      questions.clear();
      choices.push_back(file);
      trigger("&Add");
      settle();
      ASSERT_NE(QV::Panel_add_model::existing(), nullptr);
      QV::Panel_add_model::existing()->pushButton_OK->click();
      settle();
      EXPECT_TRUE(questions.empty()) << questions.front();
      EXPECT_EQ(other.atom_count(), 6);
      EXPECT_EQ(held.atom_count(), 3);
      held.purge();  // atoms left marked as removed would go now
      EXPECT_EQ(held.atom_count(), 3);
      EXPECT_EQ(QV::content_digest(held), before);
      other.close();
      settle();
    }
}

// A job left pending on one model (the crystal copies of the water) when File > Add starts on
// another: the question names the model that finishing the job would change; Cancel takes the
// copies back there and the addition goes into the model worked on.
TEST_F(Held_model, the_question_about_a_pending_job_on_another_model_names_that_model) {
  QV::Model& crystal = water();
  crystal.kit().file_name = (root() + "Work/water box.qvl").c_str();
  QV::Panel_build_crystal& panel = QV::Panel_build_crystal::instance();
  panel.show_panel();
  panel.lineEdit_a_copies->setText("2");
  emit panel.lineEdit_a_copies->editingFinished();
  settle();
  ASSERT_GT(crystal.atom_count(), 3) << warnings();
  QV::New_model("Other").execute();
  QV::Model& other = QV::Project::instance().current_model();
  ASSERT_NE(&other, &crystal);
  const std::string file = root() + "Work/added.xyz";
  std::ofstream(file) << "3\nadded\nO 10 10 10\nH 10.757 10.586 10\nH 9.243 10.586 10\n";
  choices.push_back(file);
  answer_row = 1;  // Cancel "Crystal builder"
  trigger("&Add");
  settle();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find("Previous \"Crystal builder\" process"), std::string::npos) << questions[0];
  EXPECT_NE(questions[0].find("Its job is on another model, " + root() +
                              "Work/water box.qvl: finishing it changes that model."),
            std::string::npos)
      << questions[0];
  EXPECT_EQ(crystal.atom_count(), 3);
  ASSERT_NE(QV::Panel_add_model::existing(), nullptr) << warnings();
  QV::Panel_add_model::existing()->pushButton_OK->click();
  settle();
  EXPECT_EQ(other.atom_count(), 3);
  EXPECT_EQ(crystal.atom_count(), 3);
}

// The close of the held model's window, refused by every route that closes a model window, with
// the message tabs as the user may have them: the Warn tab behind (the refusal marks it), the
// Warn tab shown, the message tabs dragged out of sight. The window stays maximised, and the
// screen shows the view's whole frame at its size, as it did before the close.
TEST_F(Held_model, a_refused_close_leaves_the_view_drawn_whole_on_the_screen) {
  install_script("nwchem/bin/nwchem", "while [ ! -f go ]; do sleep 0.05; done\n");
  QV::Panel_NWChem& job = QV::Panel_NWChem::instance();
  QV::Main_window& main = window();
  auto* sub = qobject_cast<QMdiSubWindow*>(dynamic_cast<QV::Model_RM_window&>(water().kit().views().at(0)).parentWidget());
  ASSERT_NE(sub, nullptr);
  QV::Model_RM_widget& v = view();
  QApplication::setActiveWindow(&main);
  // The water fills the view: a picture drawn smaller, or cut, differs from it.
  water().kit().views().fit_to_screen();

  struct Close {
    const char* name;
    std::function<void()> take;
  };
  const std::vector<Close> closes = {
      {"the close button at the menu bar's end",
       [&] {
         // The maximised window's buttons, minimise, restore and close, from left to right.
         QWidget* buttons = main.menuBar()->cornerWidget(Qt::TopRightCorner);
         ASSERT_NE(buttons, nullptr);
         const QPoint at(buttons->width() - buttons->height() / 2, buttons->height() / 2);
         QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(buttons, &press);
         QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
         QApplication::sendEvent(buttons, &release);
       }},
      {"the window menu's Close",
       [&] {
         QAction* close = nullptr;
         for (QAction* action : sub->systemMenu()->actions())
           if (action->text().remove('&') == "Close") close = action;
         ASSERT_NE(close, nullptr);
         close->trigger();
       }},
      {"the platform's Close key in the view",
       [&] {
         const QKeySequence key = QKeySequence::keyBindings(QKeySequence::Close).value(0);
         ASSERT_FALSE(key.isEmpty());
         const int code = key[0] & ~int(Qt::KeyboardModifierMask);
         const auto modifiers = Qt::KeyboardModifiers(key[0] & int(Qt::KeyboardModifierMask));
         v.setFocus(Qt::MouseFocusReason);
         QApplication::processEvents();
         QWidget* focus = QApplication::focusWidget();
         ASSERT_EQ(focus, &v);
         // As a key press comes: to a shortcut first, else to the focused widget and its parents.
         if (qt_sendShortcutOverrideEvent(focus, 0, code, modifiers, "", false, 1)) return;
         QKeyEvent press(QEvent::KeyPress, code, modifiers);
         QApplication::sendEvent(focus, &press);
       }},
      {"File > Close All", [] { trigger("&Close All"); }},
  };
  const struct {
    const char* name;
    std::function<void()> arrange;
  } tabs[] = {
      {"the Warn tab behind", [&] { main.tabWidget_middle->setCurrentWidget(main.tab_Info); }},
      {"the Warn tab shown", [&] { main.tabWidget_middle->setCurrentWidget(main.tab_Warn); }},
      {"the message tabs out of sight",
       [&] {
         const QList<int> sizes = main.splitter_2->sizes();
         main.splitter_2->setSizes({sizes[0] + sizes[1], 0});
       }},
  };

  for (const std::string holder : {"An NWChem job", "A minimisation"}) {
    std::unique_ptr<QV::Minimisation_mark> minimisation;
    if (holder == "A minimisation") {
      minimisation = std::make_unique<QV::Minimisation_mark>(water());
    } else {
      job.show_panel();
      main.toolButton_Run->click();
      ASSERT_TRUE(job.running()) << warnings();
    }
    for (const auto& tab : tabs)
      for (const Close& close : closes) {
        SCOPED_TRACE(holder + ", " + tab.name + ", " + close.name);
        main.min_middle_panel();
        main.warn->clear();
        tab.arrange();
        until_quiet(v);
        const QSize size = v.size();
        const QImage drawn_before = frame(v).convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(km_test::shown_on_screen(v, drawn_before) == drawn_before) << "the view on the screen before the close";

        close.take();
        until_quiet(v);
        EXPECT_NE(warnings().find(holder + " is running on the model: its window can not be closed until it ends."),
                  std::string::npos)
            << warnings();
        ASSERT_EQ(water().kit().views().size(), 1);
        EXPECT_TRUE(sub->isMaximized());
        if (main.tabWidget_middle->currentWidget() != main.tab_Warn) {
          EXPECT_FALSE(main.tabWidget_middle->tabIcon(main.tabWidget_middle->indexOf(main.tab_Warn)).isNull());
        }
        EXPECT_EQ(v.size(), size);
        // Looked at before the view draws again: what the close left on the screen.
        const QImage shown = km_test::shown_on_screen(v, drawn_before);
        EXPECT_TRUE(shown == drawn_before) << "the screen shows another picture than before the close";
        const QImage drawn = frame(v).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), drawn.size());
        EXPECT_TRUE(shown == drawn) << "the screen shows another picture than the view's frame at its size";
      }
    if (minimisation) {
      minimisation.reset();
    } else {
      write_file("Work/NWChem/go", "");
      ASSERT_TRUE(wait_for_end(job, 20));
    }
  }
  EXPECT_EQ(water().kit().busy, 0);
}

}  // namespace
