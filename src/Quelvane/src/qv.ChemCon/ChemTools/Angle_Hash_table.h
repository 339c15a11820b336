#ifndef QV_CHEMTOOLS_ANGLE_HASH_TABLE_H
#define QV_CHEMTOOLS_ANGLE_HASH_TABLE_H

#include "ChemTools/Force_field_records.h"
#include "ChemTools/Hash_table_frame.h"

namespace QV {

// Angle parameters keyed by the three types of an angle (the apex in the middle).
class Angle_Hash_table : public Hash_table_frame<3, Angle_parameter> {
 public:
  explicit Angle_Hash_table(int requested);

  // Stores a new key. A key already present is refused with an error to the user and keeps
  // its first value.
  void set(const Key& key, const Angle_parameter& value);
};

}  // namespace QV

#endif
