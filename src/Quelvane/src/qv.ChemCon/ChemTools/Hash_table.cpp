/*
 * Stores torsion terms under a four-type key in a probed table of fixed size.
 */
#include "ChemTools/Hash_table.h"

namespace QV {

Hash_table::Hash_table(int requested) : Hash_table_frame(requested) {}

void Hash_table::set(const Key& key, const Torsion_terms& terms) {
  report_filling();
  int slot = 0;
  switch (probe(key, slot)) {
    case Probe::found:
      // A repeated key gathers terms, so two rows for the same four types give one list of two
      // terms.
      values_[slot].insert(values_[slot].end(), terms.begin(), terms.end());
      return;
    case Probe::free:
      occupy(slot, key, terms);
      return;
    case Probe::full:
      report_full(key);
      return;
  }
}

void Hash_table::clear_with_lists() { clear(); }

}  // namespace QV
