// The program's own self-tests run from the main window (Ctrl+T) as the program runs them: this
// test program holds the self-tests, which the other window tests leave out.
#include "Chemistry_shell.h"

#include "Test/Test_module.h"
#include "support/Log_capture.h"

#include <QAction>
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

// Ctrl+T over the shipped data: every self-test passes, and a passing run leaves nothing on the
// Warn tab, neither a message nor the mark of unseen ones.
TEST_F(Shipped_data_shell, a_passing_ctrl_t_leaves_the_warn_tab_unmarked) {
  QV::Main_window& w = window();
  w.tabWidget_middle->setCurrentWidget(w.tab_Log);
  QV::Test_module::instance().install();
  QAction* ctrl_t = nullptr;
  for (QAction* action : w.actions())
    if (action->shortcut() == QKeySequence("Ctrl+T")) ctrl_t = action;
  ASSERT_NE(ctrl_t, nullptr);
  km_test::Log_capture log;
  ctrl_t->trigger();
  // Both runs, before and after the sort, pass (the Info tab shows the blanks collapsed).
  const std::string info = plain(w.info->toPlainText());
  const std::regex passed("====> +0 failures +\\(correctness\\)");
  EXPECT_EQ(std::distance(std::sregex_iterator(info.begin(), info.end(), passed), std::sregex_iterator()), 2)
      << info << log.all();
  EXPECT_EQ(info.find("failure:"), std::string::npos) << info;
  const std::string all = log.all();
  EXPECT_TRUE(std::regex_search(all, std::regex("Failed 0  Passed [1-9][0-9]* +class QV::OPLS_interactions_test"))) << all;
  EXPECT_EQ(plain(w.warn->toPlainText()), "");
  EXPECT_TRUE(w.tabWidget_middle->tabIcon(w.tabWidget_middle->indexOf(w.tab_Warn)).isNull());
}

}  // namespace
