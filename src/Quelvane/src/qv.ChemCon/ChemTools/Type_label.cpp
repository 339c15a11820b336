/*
 * Turns a type index into a label that is safe to use in messages.
 */
#include "ChemTools/Type_label.h"

#include "ChemTools/Micro_object_type.h"
#include "Util/Text.h"

namespace QV {

Text type_label(int index) {
  const Micro_object_type& types = Micro_object_type::instance();
  // Checked first because name() fails on an index outside the list.
  if (index < 0 || index >= types.count()) return Text(index);
  return types.name(index);
}

}  // namespace QV
