/*
 * Points the program's base folder at the source tree while the display-type singleton first
 * loads, then restores it, even when loading throws.
 */
#include "support/Shipped_display_types.h"

#include "Model/View_atom_type_manager.h"
#include "Util/Program_folders.h"

#include <string>

namespace km_test {

void load_shipped_display_types() {
  QV::Text& base = QV::Program_folders::base();
  const std::string saved = base.c_str();
  base = KM_SOURCE_DIR "/";
  try {
    QV::View_atom_type_manager::instance();
  } catch (...) {
    base = saved.c_str();
    throw;
  }
  base = saved.c_str();
}

}  // namespace km_test
