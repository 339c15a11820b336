/*
 * Lets a Qt signal run an owned engine command. Any exception the command throws, of any type, is
 * caught and reported to the user with one fixed message.
 */
#include "Qt_command.h"

#include "Failure_report.h"

namespace QV {

Qt_command::Qt_command(QObject* parent, Command* command) : QObject(parent), command_(command) {}

void Qt_command::execute() {
  try {
    command_().execute();
  } catch (...) {
    report_failure_to_user("The command failed.");
  }
}

Qt_bool_command::Qt_bool_command(QObject* parent, Command_1<bool>* command) : QObject(parent), command_(command) {}

void Qt_bool_command::execute(bool on) {
  try {
    command_().execute(on);
  } catch (...) {
    report_failure_to_user("The command failed.");
  }
}

}  // namespace QV
