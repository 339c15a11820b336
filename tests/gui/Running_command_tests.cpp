#include "Chemistry_shell.h"

#include "Failure_report.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Module_analyse.h"
#include "Module_base.h"
#include "Module_energy.h"
#include "Project/Project.h"
#include "Qt_interface.h"
#include "Storable/Storable.h"
#include "support/Hand_clock.h"
#include "support/Installed.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

const char* const peptide = "/usr/share/pymol/data/demo/pept.pdb";

// The shell with the File, Analyse and Compute menus and a real peptide as the current model.
class Running_command : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    Chemistry_shell::SetUp();
    try {
      QV::Module_base::instance().install();
      QV::Module_analyse::instance().install();
      QV::Module_energy::instance().install();
    } catch (...) {
      FAIL() << QV::failure_in_hand().c_str();
    }
  }
  // Lets the queued work of a close run, as the event loop would between two clock steps: up to
  // a zero timer queued after it (a model window closes its model from one).
  static void pump() {
    bool reached = false;
    QTimer::singleShot(0, [&reached] { reached = true; });
    QElapsedTimer cap;
    cap.start();
    while (!reached && cap.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(reached) << "the queued events did not run";
  }
  // Makes the next busy-clock call process events: its steps are at least 0.3 s apart. (This
  // clock step itself processes what is pending now.)
  static void clock_due(km_test::Hand_clock& clock) {
    QV::User::instance().clock();
    clock.advance(0.35);
  }
};

struct Close_way {
  const char* name;
  std::function<void(QV::Main_window&)> close;
};

TEST_F(Running_command, a_model_window_stays_open_while_a_command_computes_on_its_model) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  const Close_way ways[] = {
      {"Close All", [](QV::Main_window&) { trigger("&Close All"); }},
      {"close button",
       [](QV::Main_window& w) {
         for (QMdiSubWindow* sub : w.MDI_panel->subWindowList()) sub->close();
       }},
  };
  // Each command, and the run it names when it refuses the close.
  const std::pair<const char*, const char*> commands[] = {{"&Energy", "An energy calculation"},
                                                          {"&Gradient", "A gradient calculation"},
                                                          {"Intermolecular energy", "An intermolecular energy calculation"},
                                                          {"Pressure", "A pressure calculation"}};
  km_test::Hand_clock clock;
  for (const Close_way& way : ways) {
    for (const auto& [command, run] : commands) {
      SCOPED_TRACE(std::string(way.name) + " during " + command);
      window().warn->clear();
      QV::Model& model = peptide_model();
      bool pumped = false;
      int held = 0;
      int models_after_close = -1;
      clock_due(clock);
      QTimer::singleShot(0, [&] {
        pumped = true;
        held = model.kit().busy;
        way.close(window());
        pump();
        models_after_close = QV::Project::instance().model_count();
      });
      trigger(command);
      ASSERT_TRUE(pumped) << "the command let no event through";
      EXPECT_GT(held, 0);
      ASSERT_EQ(models_after_close, 1) << "the model was closed under the running command";
      EXPECT_EQ(model.kit().busy, 0) << "the command kept its hold";
      EXPECT_NE(plain(window().warn->toPlainText()).find(std::string(run) +
                                                        " is running on the model: its window can not be closed until it ends."),
                std::string::npos)
          << plain(window().warn->toPlainText());
      // Once the command has ended the window closes as always.
      way.close(window());
      pump();
      ASSERT_EQ(QV::Project::instance().model_count(), 0);
    }
  }
}

}  // namespace
