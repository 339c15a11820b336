#ifndef KM_TESTS_LAMMPS_RUN_H
#define KM_TESTS_LAMMPS_RUN_H

#include <QString>

#include <string>

namespace km_test {

// The path of LAMMPS (`lmp`), empty when it is not installed.
QString lammps_program();

// Runs LAMMPS on the input file in the folder, the folder being its working folder (the input's
// data files are named relative to it), and returns everything it printed. A program that does
// not start, does not end within the time or ends with an error is a test failure; the output
// is returned all the same, so the caller can show it.
std::string run_lammps(const QString& lmp, const std::string& folder, const std::string& input, int timeout_ms);

}  // namespace km_test

#endif
