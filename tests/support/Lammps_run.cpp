/*
 * Finds the lmp program on the search path and runs it as a child process in a given working
 * folder, with its standard output and error merged into one stream so the caller gets everything
 * it printed in order. A start failure, a timeout or a bad exit is recorded as a non-fatal test
 * failure rather than thrown.
 */
#include "support/Lammps_run.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

namespace km_test {

QString lammps_program() { return QStandardPaths::findExecutable("lmp"); }

std::string run_lammps(const QString& lmp, const std::string& folder, const std::string& input, int timeout_ms) {
  QProcess process;
  process.setWorkingDirectory(QString::fromStdString(folder));
  process.setProcessChannelMode(QProcess::MergedChannels);
  // With -log none LAMMPS writes no log file into the working folder.
  process.start(lmp, QStringList{"-in", QString::fromStdString(input), "-log", "none", "-nocite"});
  if (!process.waitForStarted(30000)) {
    ADD_FAILURE() << "LAMMPS did not start: " << process.errorString().toStdString();
    return "";
  }
  // On a timeout the process is killed and given five seconds to end, so what it printed so far
  // can still be read below.
  if (!process.waitForFinished(timeout_ms)) {
    process.kill();
    process.waitForFinished(5000);
    ADD_FAILURE() << "LAMMPS did not end: " << process.errorString().toStdString();
  }
  const std::string output = process.readAll().toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(process.exitCode(), 0) << output;
  return output;
}

}  // namespace km_test
