/*
 * Installs the test module into the shell's main window and checks that it adds exactly one
 * action. That action is bound to Ctrl+T, has no text and is attached only to the window, so the
 * shortcut is the only way to reach it. Triggering it runs the correctness suite while Log_capture
 * records the log; the banner must appear once and come before "sorted".
 */
#include "Shell_fixture.h"

#include "Test/Test_module.h"
#include "support/Log_capture.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

using km_test::Shell;

TEST_F(Shell, ctrl_t_runs_the_correctness_suite_once_and_sorts_it_from_the_main_window) {
  const int before = window().actions().size();
  QV::Test_module::instance().install();
  QAction* ctrl_t = nullptr;
  for (QAction* action : window().actions())
    if (action->shortcut() == QKeySequence("Ctrl+T")) ctrl_t = action;
  ASSERT_NE(ctrl_t, nullptr);
  EXPECT_EQ(window().actions().size(), before + 1);
  // Reached by its shortcut alone: the window carries it, no menu or tool bar shows it.
  const QList<QWidget*> shown_by = ctrl_t->associatedWidgets();
  ASSERT_EQ(shown_by.size(), 1);
  EXPECT_EQ(shown_by.front(), &window());
  EXPECT_TRUE(ctrl_t->text().isEmpty());

  km_test::Log_capture log;
  ctrl_t->trigger();
  const std::string all = log.all();
  const std::string banner = "            Test suite \"correctness\"\n";
  const std::size_t first = all.find(banner);
  const std::size_t sorted = all.find("sorted\n");
  ASSERT_NE(first, std::string::npos) << all;
  EXPECT_LT(first, sorted);
  EXPECT_NE(sorted, std::string::npos) << all;
  // Searching again from just past the first banner finds a second one if the suite ran twice.
  EXPECT_EQ(all.find(banner, first + 1), std::string::npos) << "the suite is logged once\n" << all;
}
