/*
 * Checks how commands added to a module become actions of the main window: their menu and tool
 * bar, icon, shortcut, tool tip, checked state and the reporting of a command that throws. Each
 * test fills a handle from `module().add` inside its own block and looks for the action with
 * `Qt_interface::find_action` only after that block ends. The small commands below count runs,
 * record switch states or throw on demand, so each test can see from outside whether and how the
 * action ran.
 */
#include "Shell_fixture.h"

#include "Controller/Module.h"
#include "Qt_interface.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using km_test::Shell;
using km_test::whole_file;

namespace {

// Counts into an int the test owns, so that int must outlive the command.
struct Counting_command : QV::Command {
  explicit Counting_command(int& runs) : runs_(runs) {}
  void execute() override { ++runs_; }
  int& runs_;
};

// Keeps every state it is run with, in order, so a test sees the initial run as well as each
// toggle.
struct Recording_switch : QV::Command_1<bool> {
  explicit Recording_switch(std::vector<bool>& states) : states_(states) {}
  void execute(bool on) override { states_.push_back(on); }
  std::vector<bool>& states_;
};

// Runs the function a case gives it, which throws one kind of failure or another.
struct Failing_command : QV::Command {
  explicit Failing_command(std::function<void()> f) : f_(std::move(f)) {}
  void execute() override { f_(); }
  std::function<void()> f_;
};

// A module that installs whatever the test gives it, when the test asks.
class Test_module : public QV::Module {
 public:
  // Its install adds nothing: the tests add their commands to it themselves.
  Test_module() : Module("Test") {}
  void install() override {}
};

// A function-local static, so every test adds to the one "Test" module, made on first use.
Test_module& module() {
  static Test_module the_module;
  return the_module;
}

// An 8 by 8 red image, so that the icon file loads as a real image; the ASSERT only leaves this
// function when the save fails.
void write_png(const std::string& path) {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(path)));
}

}  // namespace

TEST_F(Shell, a_command_with_an_icon_goes_into_its_menu_and_onto_its_tool_bar_with_its_tool_tip) {
  // write_file makes the folders and gives the full path; the PNG then replaces its empty content.
  write_png(write_file("data/Icon/32/open.png", ""));
  int runs = 0;
  {
    QV::Module_void_handle h = module().add(new Counting_command(runs));
    h.menu = "&File";
    h.item = "&Open";
    h.shortcut = "Ctrl+O";
    h.tool_bar = "File";
    h.icon = "open.png";
    h.tip = "Open a model file";
  }
  QAction* action = QV::Qt_interface::find_action("&Open");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(plain(action->text()), "&Open");
  EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+O"));
  // With a shortcut set, the tool tip gets it appended in brackets to the handle's tip.
  EXPECT_EQ(plain(action->toolTip()), "Open a model file (Ctrl+O)");
  EXPECT_FALSE(action->icon().isNull());
  EXPECT_TRUE(window().menu("&File")->actions().contains(action));
  EXPECT_TRUE(window().tool_bar("File")->actions().contains(action));
  action->trigger();
  EXPECT_EQ(runs, 1);

  // Without an icon: in the menu only, without a tool tip of its own.
  {
    QV::Module_void_handle h = module().add(new Counting_command(runs));
    h.menu = "&File";
    h.item = "&Close";
    h.tool_bar = "File";
    h.tip = "Close it";
  }
  QAction* close = QV::Qt_interface::find_action("&Close");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(window().tool_bar("File")->actions().contains(close));
  // Given no icon, the handle's tip is not used either.
  EXPECT_EQ(plain(close->toolTip()), "Close");  // Qt's own: the text without the "&"
  EXPECT_EQ(QV::Qt_interface::find_action("&Nothing"), nullptr);

  // The actions go with their window.
  delete QV::Main_window::existing();
  EXPECT_EQ(QV::Qt_interface::find_action("&Open"), nullptr);
}

TEST_F(Shell, unknown_menus_and_tool_bars_are_made_and_separators_go_to_the_end_of_a_menu) {
  int runs = 0;
  {
    QV::Module_void_handle h = module().add(new Counting_command(runs));
    h.menu = "&Extra";
    h.item = "&Thing";
    h.tool_bar = "Extra bar";
    // The tool bar named here is still made although the icon file does not exist.
    h.icon = "thing.png";  // missing: the icon stays empty
  }
  module().add_separator("&Extra");
  QMenuBar* bar = window().menuBar();
  // A menu not known before is appended last on the menu bar.
  ASSERT_NE(bar->actions().back()->menu(), nullptr);
  QMenu* extra = bar->actions().back()->menu();
  EXPECT_EQ(plain(extra->title()), "&Extra");
  // Two actions: the item, then the separator added after it.
  ASSERT_EQ(extra->actions().size(), 2);
  EXPECT_TRUE(extra->actions()[1]->isSeparator());
  EXPECT_EQ(plain(window().tool_bars.back()->windowTitle()), "Extra bar");
  EXPECT_EQ(window().toolBarArea(window().tool_bars.back()), Qt::TopToolBarArea);
}

TEST_F(Shell, a_checkable_command_runs_once_with_its_initial_state_and_then_with_every_toggle) {
  std::vector<bool> states;
  {
    QV::Module_bool_handle h = module().add(new Recording_switch(states));
    h.menu = "&File";
    h.item = "The same &folder";
    h.checked = true;
  }
  // The command already ran once, with the checked state, before any trigger.
  EXPECT_EQ(states, std::vector<bool>{true});
  QAction* action = QV::Qt_interface::find_action("The same &folder");
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->isCheckable());
  EXPECT_TRUE(action->isChecked());
  action->trigger();
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

TEST_F(Shell, a_failing_command_is_reported_to_the_user_and_the_log_whatever_it_throws) {
  const struct {
    const char* item;
    std::function<void()> failure;
    const char* shown;
    const char* logged;
  } cases[] = {
      // A user reads the sentence; the log also keeps where the flaw was raised.
      {"flaw", [] { QV_FLAW("Broken model."); }, "Broken model.", "Flaw: Broken model. in " __FILE__ ", line "},
      {"text", [] { throw QV::Text("a text"); }, "Exception: a text", "Exception: a text"},
      {"c string", [] { throw "a C string"; }, "Exception: a C string", "Exception: a C string"},
      {"standard", [] { throw std::runtime_error("out of range"); }, "out of range", "out of range"},
      {"anything", [] { throw 42; }, "Unknown exception", "Unknown exception"},
  };
  // Each case adds a differently named item, so find_action finds only that case's action.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    {
      QV::Module_void_handle h = module().add(new Failing_command(c.failure));
      h.menu = "&Compute";
      h.item = c.item;
    }
    QAction* action = QV::Qt_interface::find_action(c.item);
    ASSERT_NE(action, nullptr);
    // The action must catch whatever the command throws; none of it may reach Qt.
    EXPECT_NO_THROW(action->trigger());
    const std::string warned = plain(window().warn->toPlainText());
    EXPECT_NE(warned.find(c.shown), std::string::npos) << warned;
    // The Warn text must name no source file and line, even for a flaw whose log line keeps them.
    EXPECT_EQ(warned.find(".cpp, line"), std::string::npos) << warned;
    EXPECT_NE(whole_file(root() + "Report/_log.txt").find(c.logged), std::string::npos);
  }
}

TEST_F(Shell, a_handle_without_a_command_is_refused) {
  // A Qt_interface of its own, apart from the one the window uses.
  QV::Qt_interface ui;
  int runs = 0;
  QV::Module_void_handle h = module().add(new Counting_command(runs));
  // Deleting the released command leaves the handle with none.
  delete h.command.release();
  h.menu = "&File";
  h.item = "&Empty";
  EXPECT_THROW(ui.add(h), QV::Flaw);
  EXPECT_EQ(QV::Qt_interface::find_action("&Empty"), nullptr);
}
