/*
 * Defines the program's single static Std_streams_module and its accessor.
 */
#include "Controller/Std_streams_module.h"

namespace QV {

namespace {

Std_streams_module the_std_streams_module;

}  // namespace

Std_streams_module& Std_streams_module::instance() { return the_std_streams_module; }

}  // namespace QV
