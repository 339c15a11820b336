#ifndef KESTRANE_QT_COMMAND_H
#define KESTRANE_QT_COMMAND_H

#include "Event/Command.h"
#include "Util/Own.h"

#include <QObject>

namespace QV {

// Runs an engine command (owned) when its action is triggered. A failure never leaves the slot:
// it goes to the user as an error and to the log, and the program carries on.
class Qt_command : public QObject, public Command {
  Q_OBJECT

 public:
  Qt_command(QObject* parent, Command* command);

 public slots:
  void execute() override;

 private:
  Own<Command> command_;
};

// The checkable counterpart: runs its command with the action's check state.
class Qt_bool_command : public QObject, public Command_1<bool> {
  Q_OBJECT

 public:
  Qt_bool_command(QObject* parent, Command_1<bool>* command);

 public slots:
  void execute(bool on) override;

 private:
  Own<Command_1<bool>> command_;
};

}  // namespace QV

#endif
