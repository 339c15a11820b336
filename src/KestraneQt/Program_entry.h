#ifndef KESTRANE_PROGRAM_ENTRY_H
#define KESTRANE_PROGRAM_ENTRY_H

namespace QV {

class Configuration;
class Text;
template <class T>
class Array_of_own;

// The program's start and end in the modes without windows. Exit statuses of run_program:
enum Exit_status {
  exit_normal = 0,
  exit_failed = 1,   // the start-up or a queued run failed
  exit_refused = 2,  // the command line asks for something this program can not do
};

// Why the command line can not be run, one line per reason followed by the usage line; empty
// when it can. Refused: a switch nobody knows, the graphic mode (also when no mode is given)
// and the demo and self-test switches, which need the window and the self-test suites.
// Arguments that are no switches are ignored.
Text refusal(int argument_count, char** arguments);

// Makes the mode configuration that the first mode switch names ("-cs"/"-console" or
// "-ct"/"-consecutive") and puts it on the list.
void make_configurations(int argument_count, char** arguments, Array_of_own<Configuration>& list);

// Installs every module's commands through the registered user interface.
void install_modules();

// Runs the registered application and returns its status; a failure that leaves the run (a
// queued run that failed) is reported on standard output and in the log and gives exit_failed.
int run_registered_application();

// The whole run: the start folder (the executable's), "Start at " and the folder on standard
// output and in the log, the configurations and the chemistry library's start, the modules, the
// registered application's run; then the repository is shut down and the configurations go.
// Every failure is reported on standard output and in the log and ends the run with exit_failed.
int run_program(int argument_count, char** arguments);

}  // namespace QV

#endif
