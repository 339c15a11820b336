/*
 * Simulation sends its trace to a Describer: Impl opens algorithm.log on its first line, and Stub
 * drops every line. execute frames start, cycle and finish with trace lines, and keeps running_
 * set only while it runs. On a failure the run is put back first, running_ is cleared, and the
 * failure is rethrown.
 */
#include "Simulations/Simulation.h"

#include "IO/File_text_output.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

namespace QV {

namespace Describer {

Impl::Impl() : path_(Program_folders::report() + "algorithm.log") {}

Impl::~Impl() = default;

void Impl::describe(const Text& line) {
  if (!output_.is_valid()) output_ = Own<File_text_output>(new File_text_output(path_, "w"));
  output_().print_line(line).flush();
}

Stub& Stub::instance() {
  static Stub stub;
  return stub;
}

}  // namespace Describer

Simulation::Simulation()
    : describe(true), steps_(1000000), describer_(&Describer::Stub::instance()), running_(false) {
  own_describer_ = Own<Describer::Impl>(new Describer::Impl);
  describer_ = &own_describer_();
}

Simulation::~Simulation() = default;

void Simulation::execute() {
  running_ = true;
  try {
    write_description("Simulation start.");
    if (steps() >= 0) {
      start();
      cycle();
      finish();
    }
    write_description("Simulation finish.");
  } catch (...) {
    put_back_after_failure();
    running_ = false;
    throw;
  }
  running_ = false;
}

}  // namespace QV
