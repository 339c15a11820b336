#ifndef KESTRANE_PROGRAM_ENTRY_H
#define KESTRANE_PROGRAM_ENTRY_H

namespace QV {

class Configuration;
class Text;
template <class T>
class Array_of_own;

// The program's start and end. Exit statuses of run_program:
enum Exit_status {
  exit_normal = 0,
  exit_failed = 1,   // the start-up or a queued run failed
  exit_refused = 2,  // the command line asks for something this program can not do
  go_on = -1,        // not an exit status: the start goes on
};

// The style sheet the graphic mode gives the application: bold text in frames, buttons and
// boxes.
extern const char* const main_style_sheet;

// The settings' application name for the program path as started: folder separators become "_",
// so that the settings file of a program started by its path is one file, not a folder tree.
Text settings_application_name(const char* program_path);

// The one setting, the folder the program was installed from ("bin"). "install" or "uninstall"
// as the only argument stores the start folder or clears the settings, says so and returns
// exit_normal; a stored folder that does not end in "bin" is reported and gives exit_failed;
// otherwise the base folder becomes the stored folder's parent (when one is stored) and the
// result is go_on.
int handle_installation(int argument_count, char** arguments);

// Why the command line can not be run, one line per reason followed by the usage line; empty
// when it can. Refused: a switch nobody knows. Arguments that are no switches are ignored.
Text refusal(int argument_count, char** arguments);

// What the graphic mode says (standard error and log) of a demo or self-test switch, which
// runs in a console mode only.
Text needs_console_mode(const char* argument);

// Makes the mode configuration that the first mode switch names ("-cs"/"-console",
// "-ct"/"-consecutive", "-g"/"-graphic"; when none is named, the console one if a demo or
// self-test switch is given, else the graphic one) and puts it on
// the list; then, in a console mode, one configuration per demo or self-test switch in
// command-line order, each queueing its run on the registered application. In the graphic mode
// those switches are reported (needs_console_mode) and the start goes on.
void make_configurations(int argument_count, char** arguments, Array_of_own<Configuration>& list);

// Installs every module's commands through the registered user interface.
// The File, Help, Analyse and Compute menus (graphic mode only); then install_modules.
void install_menu_modules();
void install_modules();

// Deletes every tool panel of the main window. The graphic run does it before the repository
// lets go of the project: the panels that follow the current model still hold its models.
void close_panels();

// Runs the registered application and returns its status; a failure that leaves the run (a
// queued run that failed) is reported on standard output and in the log and gives exit_failed,
// and so does a self-test run that counted a failed check or a crash.
int run_registered_application();

// The whole run: the start folder (the executable's), "Start at " and the folder on standard
// output and in the log, the installation setting; in the graphic mode the Qt application, the
// configuration, the main window, the modules and the event loop, whose result is the status;
// otherwise the configurations and the chemistry library's start, the modules and the registered
// application's run. Then the repository is shut down and the configurations go. Every start-up
// failure is reported (standard error in the graphic mode, standard output otherwise) and in the
// log, and ends the run with exit_failed. The graphic mode without a display to open its window
// on says so (standard error and log) and ends with exit_failed.
int run_program(int argument_count, char** arguments);

}  // namespace QV

#endif
