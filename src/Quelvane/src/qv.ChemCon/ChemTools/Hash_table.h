#ifndef QV_CHEMTOOLS_HASH_TABLE_H
#define QV_CHEMTOOLS_HASH_TABLE_H

#include "ChemTools/Force_field_records.h"
#include "ChemTools/Hash_table_frame.h"

namespace QV {

// Torsion terms keyed by the four types of a torsion. A torsion with several Fourier terms is
// stored term by term: a store under a key already present appends to that key's terms.
class Hash_table : public Hash_table_frame<4, Torsion_terms> {
 public:
  explicit Hash_table(int requested);

  void set(const Key& key, const Torsion_terms& terms);
  // Empties every slot and releases the term lists.
  void clear_with_lists();
};

}  // namespace QV

#endif
