#ifndef KM_TESTS_SHIPPED_DISPLAY_TYPES_H
#define KM_TESTS_SHIPPED_DISPLAY_TYPES_H

namespace km_test {

// Makes sure the process-wide display-type table is the one shipped in data/Parameters of the
// source tree (it is read once per process, on first use). Call before anything draws.
void load_shipped_display_types();

}  // namespace km_test

#endif
