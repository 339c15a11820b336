/*
 * Raises the flaw for checked_group_index, with holder and items filling the message, as in "the
 * molecule has 12 atoms."
 */
#include "Atom_groups/Group_index.h"

#include "Util/Flaw.h"
#include "Util/Text.h"

namespace QV {

void group_index_failure(int i, int count, const char* holder, const char* items) {
  QV_FLAW(Text("Index ") + Text(i) + " is out of range: the " + holder + " has " + Text(count) + " " + items + ".");
}

}  // namespace QV
