#ifndef QV_ATOM_GROUPS_GROUP_INDEX_H
#define QV_ATOM_GROUPS_GROUP_INDEX_H

namespace QV {

// Fails with "Index <i> is out of range: the <holder> has <count> <items>.".
[[noreturn]] void group_index_failure(int i, int count, const char* holder, const char* items);

// The group accessors check their index: a wrong one fails instead of reading past the list.
inline int checked_group_index(int i, int count, const char* holder, const char* items) {
  if (i < 0 || i >= count) group_index_failure(i, count, holder, items);
  return i;
}

}  // namespace QV

#endif
