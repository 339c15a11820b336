/*
 * Writes a scalar monitor's statistics as a tab-separated table. write recreates the file with its
 * header. collected appends one line per stored sample, reopening the file each time and writing
 * the header first if write has not run yet.
 */
#include "Measures/Monitor/Collect_scalar_to_file.h"

#include "IO/File_ptr.h"
#include "Measures/Monitor/Collect_scalar.h"
#include "Util/Flaw.h"

#include <cstdio>

namespace QV {

namespace {

void put(const File_ptr& file, const Text& text, const Text& file_name) {
  // A failed write or flush fails with the file's name, so a write error surfaces on the sample
  // that hit it.
  if (std::fputs(text.c_str(), file.file()) < 0 || std::fflush(file.file()) != 0)
    QV_FLAW(Text("Can not write file ") + file_name + ".");
}

}  // namespace

Collect_scalar_to_file::Collect_scalar_to_file(Collect_scalar& monitor, const Text& file_name)
    : Monitor_presentation_frame(monitor), scalar_(monitor), file_name_(file_name) {}

const char* Collect_scalar_to_file::header() { return "# \tA \t<A>10 \t<A>100 \t<A> \trmsd \trmsd10 \trmsd100\n"; }

void Collect_scalar_to_file::write() {
  File_ptr file(file_name_, "w");
  put(file, header(), file_name_);
  started_ = true;
}

void Collect_scalar_to_file::collected() {
  const int n = scalar_.sample_count();
  // With no stored sample there is no line to write, and latest would fail.
  if (n == 0) return;
  if (!started_) write();
  const Text tab("\t");
  const Text line = Text(scalar_.calls()) + tab + Text(scalar_.latest()) + tab + scalar_.average10_text() + tab +
                    scalar_.average100_text() + tab + Text(scalar_.sum(n - 1) / n) + tab + Text(scalar_.rmsd(n - 1)) +
                    tab + scalar_.rmsd10_text() + tab + scalar_.rmsd100_text() + "\n";
  File_ptr file(file_name_, "a");
  put(file, line, file_name_);
}

}  // namespace QV
