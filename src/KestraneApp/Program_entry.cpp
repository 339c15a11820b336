/*
 * Starts the program from its command line. run_program refuses unknown switches, records the
 * start folder, then handles an install, an uninstall or a recorded install folder before it picks
 * one of three modes; the first mode switch picks the mode, and the graphic mode is the default.
 * Each mode makes its configurations and then starts the chemistry and installs the modules. The
 * graphic mode first makes the Qt application, the main window and the menu modules, then runs the
 * event loop. The console modes run the registered application instead. Teardown shuts the
 * prototype repository down before it clears the configurations; the graphic mode also deletes the
 * panels first and the main window last.
 */
#include "Program_entry.h"

#include "Add_builder_impl.h"
#include "Crystal_builder_impl.h"
#include "ChemTools/Chemistry_start.h"
#include "Collections/Array_of.h"
#include "Controller/Module.h"
#include "Controller/Std_streams_module.h"
#include "Factory/Application.h"
#include "Factory/Console_application.h"
#include "Factory/Console_configuration.h"
#include "Factory/Prototype_repository.h"
#include "Failure_report.h"
#include "Graphic_configuration.h"
#include "Guarded_application.h"
#include "Main_window.h"
#include "Module_analyse.h"
#include "Module_base.h"
#include "Module_edit.h"
#include "Module_min.h"
#include "Module_preset.h"
#include "Module_view.h"
#include "Module_energy.h"
#include "Module_project.h"
#include "Module_Qt.h"
#include "Module_CP2K.h"
#include "Module_GAMESS.h"
#include "Module_NWChem.h"
#include "Module_build.h"
#include "Module_free_drawing.h"
#include "Panel.h"
#include "Test/Test_configurations.h"
#include "Test/Test_module.h"
#include "Test/Test_suite.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QApplication>
#include <QGLFormat>
#include <QPalette>
#include <QPointer>
#include <QSettings>
#include <QStyleFactory>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QV {

// Set on the whole application once the main window is shown, it makes the text of these widget
// kinds bold.
const char* const main_style_sheet =
    "QFrame, QAbstractButton, QComboBox, QLineEdit, QSpinBox, QMenuBar,QDoubleSpinBox { font: bold }";

namespace {

// extra_switch marks demo and self-test switches, which are neither errors nor mode switches.
enum Switch_kind { not_a_switch, unknown_switch, console_switch, consecutive_switch, graphic_switch, extra_switch };

// A listed switch matches its short or long form exactly and a test switch counts as extra. Any
// other argument is unknown if it begins with '-'; an empty argument reads as not a switch.
Switch_kind kind_of(const char* argument) {
  struct Row {
    const char* short_form;
    const char* long_form;
    Switch_kind kind;
  };
  static const Row rows[] = {
      {"-cs", "-console", console_switch},         {"-ct", "-consecutive", consecutive_switch},
      {"-g", "-graphic", graphic_switch},
  };
  for (const Row& row : rows)
    if (std::strcmp(argument, row.short_form) == 0 || std::strcmp(argument, row.long_form) == 0) return row.kind;
  if (is_test_switch(argument)) return extra_switch;
  return argument[0] == '-' ? unknown_switch : not_a_switch;
}

// The first mode switch decides; later ones are ignored.
Switch_kind mode_of(int argument_count, char** arguments) {
  // Starts at 1 to skip the program path. With "-cs -g" the console mode wins, and with no mode
  // switch at all the mode is graphic.
  for (int i = 1; i < argument_count; ++i) {
    const Switch_kind kind = kind_of(arguments[i]);
    if (kind == console_switch || kind == consecutive_switch || kind == graphic_switch) return kind;
  }
  return graphic_switch;
}

// Echoes start and installation messages to stdout, flushed at once, and records each of them in
// the log.
void say_and_log(const Text& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  log_record(text);
}

// The report ends the line, so that the shell's prompt does not follow it.
void report_failure_in_hand() {
  report_console_failure();
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

// Returns a blank text when every switch is known. Otherwise it returns one line per unknown
// switch, followed by the usage line.
Text refusal(int argument_count, char** arguments) {
  Text reasons;
  for (int i = 1; i < argument_count; ++i) {
    const Switch_kind kind = kind_of(arguments[i]);
    if (kind == unknown_switch) reasons = reasons + "Unknown switch \"" + arguments[i] + "\".\n";
  }
  if (reasons.is_blank()) return reasons;
  return reasons +
         "Usage: kestrane [-g | -graphic | -cs | -console | -ct | -consecutive] [-d | -demo | -tc | -test_correctness "
         "| -tp | -test_performance | -tt | -test_temporary | -ta | -test_all]... | install | uninstall\n";
}

// The note for a demo or test switch given in the graphic mode, which writes it to stderr and to
// the log.
Text needs_console_mode(const char* argument) {
  return Text("\"") + argument + "\" runs in a console mode only (-cs or -ct); in the graphic mode Ctrl+T runs the " +
         "correctness self-tests. The switch is ignored.\n";
}

// The list gets the mode's configuration first. Outside the graphic mode it then gets one
// configuration per demo or test switch, so two test switches after -cs give a console
// configuration followed by two test ones.
void make_configurations(int argument_count, char** arguments, Array_of_own<Configuration>& list) {
  const Switch_kind mode = mode_of(argument_count, arguments);
  switch (mode) {
    case console_switch:
      list.adopt(new Console_configuration(argument_count, arguments));
      break;
    case consecutive_switch:
      list.adopt(new Consecutive_configuration(argument_count, arguments));
      break;
    default:
      list.adopt(new Graphic_configuration(argument_count, arguments));
  }
  // One queued run per demo or self-test switch, in command-line order. The graphic mode has no
  // queue to put them on: the start goes on without them.
  for (int i = 1; i < argument_count; ++i) {
    if (!is_test_switch(arguments[i])) continue;
    if (mode == graphic_switch) {
      const Text note = needs_console_mode(arguments[i]);
      std::fputs(note.c_str(), stderr);
      std::fflush(stderr);
      log_record(note);
      continue;
    }
    list.adopt(new_test_configuration(arguments[i]));
  }
}

void install_menu_modules() {
  // The menu modules live in the main window: made only in the graphic mode, before the
  // install pass.
  Module_analyse::instance();
  Module_energy::instance();
  Module_project::instance();
  Module_Qt::instance();
  Module_view::instance();
  Module_::instance();
  Module_base::instance();
  Module_help::instance();
  Module_edit::instance();
  Module_select::instance();
  // The building tools.
  Module_free_drawing::instance();
  Module_build::instance();
  Module_CP2K::instance();
  Module_GAMESS::instance();
  Module_NWChem::instance();
  Module_min::instance();
  Module_preset::instance();
}

void install_modules() {
  // Without a reference these modules would not be linked in.
  Std_streams_module::instance();
  Test_module::instance();
  // Installs every module made so far, so in the graphic mode the menu modules must be made before
  // this call.
  Module::install_all();
  // The crystal builder every model clones: the Build menu files it; the modes without that
  // menu need it as well.
  install_crystal_builder_prototype();
}

// Does nothing when the main window was never made.
void close_panels() {
  Main_window* window = Main_window::existing();
  if (!window) return;
  // Guarded pointers: deleting one panel may destroy panels it owns, and their pointers then read
  // null, so delete does nothing for them.
  QList<QPointer<Panel>> panels;
  for (Panel* panel : window->findChildren<Panel*>()) panels.append(panel);
  for (const QPointer<Panel>& panel : panels) delete panel.data();
}

// An exception is reported and becomes exit_failed. A normal run also becomes exit_failed when
// self-tests failed during it; with 2 failures before the run and 3 after, exit_normal turns into
// exit_failed.
int run_registered_application() {
  try {
    const int failures_before = Test_suite::failures_since_start();
    const int status = Application::registered().run();
    return status == exit_normal && Test_suite::failures_since_start() > failures_before ? exit_failed : status;
  } catch (...) {
    report_failure_in_hand();
    return exit_failed;
  }
}

// Replaces each slash and backslash with '_', so each install location keeps its own settings:
// "/a/bin/kestrane" gives "_a_bin_kestrane". A null path gives a blank name.
Text settings_application_name(const char* program_path) {
  Text name(program_path ? program_path : "");
  for (int i = 0; i < name.size(); ++i)
    if (name[i] == '/' || name[i] == '\\') name[i] = '_';
  return name;
}

// Returns go_on unless it handled install or uninstall (exit_normal) or found a recorded folder
// that does not end in bin (exit_failed).
int handle_installation(int argument_count, char** arguments) {
  QSettings settings("Kestrane", settings_application_name(arguments[0]).to_QString());
  if (argument_count == 2 && std::strcmp(arguments[1], "install") == 0) {
    settings.setValue("bin", Text(Program_folders::start_folder()).to_QString());
    settings.sync();
    say_and_log(Text("Installed in ") + Program_folders::start_folder() + "\n");
    return exit_normal;
  }
  if (argument_count == 2 && std::strcmp(arguments[1], "uninstall") == 0) {
    settings.clear();
    settings.sync();
    say_and_log(Text("Uninstalled ") + Program_folders::start_folder() + "\n");
    return exit_normal;
  }
  const Text bin(settings.value("bin").toString());
  if (bin.is_blank()) return go_on;
  const int n = bin.size();
  // The recorded folder must end in "bin", and the base is that folder with those three letters
  // cut off: "/a/bin" gives "/a/".
  if (n < 3 || std::strcmp(bin.c_str() + n - 3, "bin") != 0) {
    say_and_log(Text("Program should be installed in dir /bin\nbut it was installed in ") + bin);
    return exit_failed;
  }
  Text base = bin;
  base[n - 3] = '\0';
  // Rebuilt from c_str so that the text ends at the written terminator instead of keeping its old
  // size.
  Program_folders::base() = Text(base.c_str());
  return go_on;
}

namespace {

// Once the window shows, quits the event loop when the test switch asks for it.
const char* const quit_when_shown = "KESTRANE_TEST_QUIT_WHEN_SHOWN";

void report_start_failure() {
  const Text text = Text("The program could not start:\n") + failure_in_hand() + "\n";
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  log_record(text);
}

// qt_count is a copy because the Qt application removes the arguments it takes from the count, and
// the configurations are made from what is left.
int run_graphic(int argument_count, char** arguments, Array_of_own<Configuration>& configurations) {
  int qt_count = argument_count;
  Guarded_application application(qt_count, arguments);
  // Qt sets the locale from the environment; numbers are read and written the "C" way.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setPalette(QPalette(QColor(231, 231, 220, 255)));
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  if (!QGLFormat::hasOpenGL())
    qWarning("OpenGL was not detected!\n\nThis program requires hardware or software OpenGL drivers! Please, "
             "consult with website of manufacturer of your videocard or your notebook/desktop and install the "
             "latest videodrivers.");
  int status = exit_normal;
  try {
    make_configurations(qt_count, arguments, configurations);
    start_chemistry();
    Main_window& window = Main_window::instance();
    install_menu_modules();
    install_modules();
    window.show();
    application.setStyleSheet(main_style_sheet);
    // When the environment variable is set, the loop quits as soon as it starts, after the window
    // has been shown.
    if (std::getenv(quit_when_shown)) QTimer::singleShot(0, &application, &QCoreApplication::quit);
    status = application.exec();
  } catch (...) {
    report_start_failure();
    status = exit_failed;
  }
  close_panels();
  Prototype_repository::instance().shutdown();
  configurations.clear();
  // The window goes before the Qt application; its log output then writes only the file.
  delete Main_window::existing();
  return status;
}

}  // namespace

int run_program(int argument_count, char** arguments) {
  const Text refused = refusal(argument_count, arguments);
  if (!refused.is_blank()) {
    std::fputs(refused.c_str(), stderr);
    return exit_refused;
  }
  Program_folders::set_start_folder_from_executable();
  say_and_log("Start at ");
  say_and_log(Program_folders::start_folder());
  say_and_log("\n\n");

  const int installed = handle_installation(argument_count, arguments);
  if (installed != go_on) return installed;

  // Before the first configuration starts the engine, so the add builder is filed in its place.
  install_build_prototypes();
  Array_of_own<Configuration> configurations;
  // The graphic mode returns from here and does its own teardown.
  if (mode_of(argument_count, arguments) == graphic_switch) return run_graphic(argument_count, arguments, configurations);

  int status = exit_normal;
  try {
    make_configurations(argument_count, arguments, configurations);
    start_chemistry();
    install_modules();
  } catch (...) {
    report_failure_in_hand();
    status = exit_failed;
  }
  // The application runs only when every step of the start succeeded.
  if (status == exit_normal) status = run_registered_application();
  // The services go before the configurations that registered them.
  Prototype_repository::instance().shutdown();
  configurations.clear();
  return status;
}

}  // namespace QV
