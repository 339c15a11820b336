/*
 * Reads the command line to pick a run mode, refuses what cannot be run, and drives the program
 * from start to end. kind_of sorts each argument by an exact, case-sensitive table match. mode_of
 * then takes the first mode switch and falls back to graphic. Both refusal and make_configurations
 * use mode_of, so they always agree on the mode. run_program checks the refusal first, then sets
 * the start folder and announces it. Next come the build prototypes, the configurations, the
 * chemistry start and the modules, and the application runs only if all of these succeeded.
 */
#include "Program_entry.h"

#include "Add_builder_impl.h"
#include "ChemTools/Chemistry_start.h"
#include "Collections/Array_of.h"
#include "Controller/Module.h"
#include "Controller/Std_streams_module.h"
#include "Factory/Application.h"
#include "Factory/Console_application.h"
#include "Factory/Console_configuration.h"
#include "Factory/Prototype_repository.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cstdio>
#include <cstring>

namespace QV {

namespace {

// not_a_switch means no leading '-'. unknown_switch starts with '-' but is in no row. extra_switch
// is known but always refused.
enum Switch_kind { not_a_switch, unknown_switch, console_switch, consecutive_switch, graphic_switch, extra_switch };

Switch_kind kind_of(const char* argument) {
  struct Row {
    const char* short_form;
    const char* long_form;
    Switch_kind kind;
  };
  static const Row rows[] = {
      {"-cs", "-console", console_switch},         {"-ct", "-consecutive", consecutive_switch},
      {"-g", "-graphic", graphic_switch},          {"-d", "-demo", extra_switch},
      {"-tc", "-test_correctness", extra_switch},  {"-tp", "-test_performance", extra_switch},
      {"-tt", "-test_temporary", extra_switch},    {"-ta", "-test_all", extra_switch},
  };
  // Only whole-argument matches count: "-CS" or "-console=1" is an unknown switch.
  for (const Row& row : rows)
    if (std::strcmp(argument, row.short_form) == 0 || std::strcmp(argument, row.long_form) == 0) return row.kind;
  // An empty argument has '\0' first and so is not a switch.
  return argument[0] == '-' ? unknown_switch : not_a_switch;
}

// The first mode switch decides; later ones are ignored.
Switch_kind mode_of(int argument_count, char** arguments) {
  // Example: for "x.pdb -ct -cs" the result is consecutive_switch, because "-cs" comes later and
  // is ignored.
  for (int i = 1; i < argument_count; ++i) {
    const Switch_kind kind = kind_of(arguments[i]);
    if (kind == console_switch || kind == consecutive_switch || kind == graphic_switch) return kind;
  }
  return graphic_switch;
}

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

Text refusal(int argument_count, char** arguments) {
  Text reasons;
  for (int i = 1; i < argument_count; ++i) {
    const Switch_kind kind = kind_of(arguments[i]);
    // Each bad argument adds its own line, in command-line order. An argument has one kind, so it
    // gives at most one line.
    if (kind == unknown_switch) reasons = reasons + "Unknown switch \"" + arguments[i] + "\".\n";
    if (kind == extra_switch)
      reasons = reasons + "The demo and self-test runs are not available yet: \"" + arguments[i] + "\" is refused.\n";
  }
  if (mode_of(argument_count, arguments) == graphic_switch)
    reasons = reasons + "The graphic mode is not available yet.\n";
  // The usage line is added only when there is at least one reason.
  if (reasons.is_blank()) return reasons;
  return reasons + "Usage: kestrane -cs | -console | -ct | -consecutive\n";
}

void make_configurations(int argument_count, char** arguments, Array_of_own<Configuration>& list) {
  switch (mode_of(argument_count, arguments)) {
    case console_switch:
      list.adopt(new Console_configuration(argument_count, arguments));
      return;
    case consecutive_switch:
      list.adopt(new Consecutive_configuration(argument_count, arguments));
      return;
    // mode_of returns only the three mode kinds, so this is the graphic mode, which refusal
    // already stops in run_program.
    default:
      QV_FLAW("The graphic mode is not available yet.");
  }
}

void install_modules() {
  // Without a reference the standard-stream module would not be linked in.
  Std_streams_module::instance();
  Module::install_all();
}

int run_registered_application() {
  try {
    return Application::registered().run();
  } catch (...) {
    report_failure_in_hand();
    return exit_failed;
  }
}

int run_program(int argument_count, char** arguments) {
  const Text refused = refusal(argument_count, arguments);
  // A refused command line goes to standard error only: nothing is logged and the start folder is
  // never set.
  if (!refused.is_blank()) {
    std::fputs(refused.c_str(), stderr);
    return exit_refused;
  }
  Program_folders::set_start_folder_from_executable();
  say_and_log("Start at ");
  say_and_log(Program_folders::start_folder());
  say_and_log("\n\n");

  int status = exit_normal;
  Array_of_own<Configuration> configurations;
  // One try covers all four steps: the first failure skips the rest and the application run too.
  try {
    // Before the first configuration starts the engine, so the add builder is filed in its place.
    install_build_prototypes();
    make_configurations(argument_count, arguments, configurations);
    start_chemistry();
    install_modules();
  } catch (...) {
    report_failure_in_hand();
    status = exit_failed;
  }
  // The run happens only when every start step succeeded. Otherwise the status stays exit_failed.
  if (status == exit_normal) status = run_registered_application();
  // The services go before the configurations that registered them.
  Prototype_repository::instance().shutdown();
  configurations.clear();
  return status;
}

}  // namespace QV
