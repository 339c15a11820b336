/*
 * Keeps the process-wide start flag and the recorded arguments, and starts the engine when the
 * first configuration is built. forget_engine_start clears the flag so that the next configuration
 * starts it again.
 */
#include "Factory/Configuration.h"

#include "Collections/Array_of.h"
#include "Factory/Default_prototypes.h"
#include "Util/Numeric_tolerances.h"
#include "Util/Performance_timer.h"
#include "Util/Text.h"

#include <clocale>

namespace QV {

namespace {

bool started = false;
int the_argument_count = 0;

}  // namespace

Configuration::Configuration() { start_engine_once(); }

Configuration::Configuration(int argument_count, char** arguments) {
  // Only the last count is kept while the texts pile up: two constructions with 2 arguments leave
  // the count at 2 and four texts.
  the_argument_count = argument_count;
  for (int i = 0; i < argument_count; ++i) Configuration::arguments().append(Text(arguments[i]));
  start_engine_once();
}

Configuration::~Configuration() = default;

void Configuration::start_engine() {
  std::setlocale(LC_ALL, "");
  // Files and messages always carry numbers with a decimal point, whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  set_numeric_tolerances();
  Performance_timer::instance();
  register_default_prototypes();
}

void Configuration::start_engine_once() {
  if (started) return;
  start_engine();
  // Set only after start_engine returns, so a start-up that throws is tried again by the next
  // configuration.
  started = true;
}

bool Configuration::engine_started() { return started; }

void Configuration::forget_engine_start() { started = false; }

int Configuration::argument_count() { return the_argument_count; }

Array_of_obj<Text>& Configuration::arguments() {
  static Array_of_obj<Text> the_arguments;
  return the_arguments;
}

}  // namespace QV
