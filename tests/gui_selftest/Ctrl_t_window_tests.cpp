// The program's own self-tests run from the main window (Ctrl+T) as the program runs them: this
// test program holds the self-tests, which the other window tests leave out.
#include "Chemistry_shell.h"

#include "Test/Test_module.h"
#include "support/Installed.h"
#include "support/Log_capture.h"

#include "Model/Model.h"
#include "Module_base.h"
#include "Model/Model_kit.h"
#include "Project/Project.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeySequence>
#include <QTabWidget>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <regex>
#include <string>


namespace {

// The main window with the chemistry started, as the program runs, on a program tree whose data
// folders are the source tree's: linked, except the scratch folder of the self-tests and the
// force-field folders, which the chemistry shell copies (the program writes into them).
class Shipped_data_shell : public km_test::Chemistry_shell {
 protected:
  void fill_tree() override {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(KM_SOURCE_DIR) / "data")) {
      const fs::path name = entry.path().filename();
      if (name == "TestsRubbish" || name == "ForceField" || name == "Parameters") continue;
      const fs::path here = fs::path(root()) / "data" / name;
      fs::remove_all(here);
      fs::create_directory_symlink(entry.path(), here);
    }
  }
};

// Ctrl+T over the shipped data, with the user's models open (a peptide in the current window,
// an empty model in another): every self-test passes, the suite is run and logged once, the
// user's models and current window stay as they were, and a passing run leaves nothing on the
// Warn tab, neither a message nor the mark of unseen ones.
TEST_F(Shipped_data_shell, a_passing_ctrl_t_leaves_the_users_models_and_the_warn_tab_as_they_were) {
  QV::Main_window& w = window();
  w.show();
  QV::Module_base::instance().install();
  trigger("&New");
  trigger("&New");
  const QList<QMdiSubWindow*> windows = w.MDI_panel->subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(windows.size(), 2);
  w.MDI_panel->setActiveSubWindow(windows[0]);
  QV::Project& project = QV::Project::instance();
  QV::Model& users = project.current_model();
  ASSERT_EQ(&users, &project.model(0));
  // The user's model must hold atoms, or the test could not see them lost.
  if (!std::filesystem::exists("/usr/share/pymol/data/demo/pept.pdb")) KM_SKIP_MISSING("pymol-data is not installed");
  peptide_model();
  const int atoms = users.atom_count();
  ASSERT_GT(atoms, 0);
  const int models = project.model_count();
  w.tabWidget_middle->setCurrentWidget(w.tab_Log);
  QV::Test_module::instance().install();
  QAction* ctrl_t = nullptr;
  for (QAction* action : w.actions())
    if (action->shortcut() == QKeySequence("Ctrl+T")) ctrl_t = action;
  ASSERT_NE(ctrl_t, nullptr);
  km_test::Log_capture log;
  ctrl_t->trigger();
  // One run, which passes (the Info tab shows the blanks collapsed).
  const std::string info = plain(w.info->toPlainText());
  const std::regex passed("====> +0 failures +\\(correctness\\)");
  EXPECT_EQ(std::distance(std::sregex_iterator(info.begin(), info.end(), passed), std::sregex_iterator()), 1)
      << info << log.all();
  const std::string logged = log.all();
  const std::regex banner("Test suite \"correctness\"");
  EXPECT_EQ(std::distance(std::sregex_iterator(logged.begin(), logged.end(), banner), std::sregex_iterator()), 1)
      << logged;
  QCoreApplication::processEvents();
  EXPECT_EQ(project.model_count(), models);
  EXPECT_EQ(&project.current_model(), &users);
  EXPECT_EQ(w.MDI_panel->activeSubWindow(), windows[0]);
  EXPECT_EQ(w.MDI_panel->subWindowList(QMdiArea::CreationOrder), windows);
  EXPECT_EQ(users.atom_count(), atoms);
  EXPECT_EQ(info.find("failure:"), std::string::npos) << info;
  const std::string all = log.all();
  EXPECT_TRUE(std::regex_search(all, std::regex("Failed 0  Passed [1-9][0-9]* +class QV::OPLS_interactions_test"))) << all;
  EXPECT_EQ(plain(w.warn->toPlainText()), "");
  EXPECT_TRUE(w.tabWidget_middle->tabIcon(w.tabWidget_middle->indexOf(w.tab_Warn)).isNull());
}

}  // namespace
