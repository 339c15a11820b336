/*
 * Out-of-line helpers of the hash table template: slot-count rounding, key hashing, and the fill
 * and full reports that every instantiation shares.
 */
#include "ChemTools/Hash_table_frame.h"

#include "ChemTools/Type_label.h"
#include "IO/User.h"
#include "Util/Text.h"

namespace QV {

int hash_table_size(int requested) {
  static const int sizes[] = {7, 11, 13, 101, 211, 307, 401, 503, 701, 1009, 2003, 3001, 4001, 5003};
  for (int s : sizes)
    if (s >= requested) return s;
  return requested;
}

std::uint32_t hash_of_key(const int* key, int length) {
  std::uint32_t h = 0;
  // Key {2, 3} hashes to 2 + (3 << 8) = 770.
  for (int i = 0; i < length; ++i) h += static_cast<std::uint32_t>(key[i]) << ((8 * i) % 32);
  return h;
}

// Errors from one slot short of full and warns from half full; for size 101 the warning starts at
// count 50 and the error at count 100.
void report_hash_table_filling(int count, int size) {
  if (count >= size - 1)
    User::instance().error("Hash_table::set\nOverflow");
  else if (count >= size / 2)
    User::instance().warning("Hash_table::set\nOverflow");
}

void report_hash_table_full(const int* key, int length) {
  Text names;
  for (int i = 0; i < length; ++i) names += type_label(key[i]) + " ";
  User::instance().error("Hash_table::set\nFull: the key " + names + "was not stored.");
}

}  // namespace QV
