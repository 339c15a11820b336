/*
 * Fills the angle table: set reports filling, then probes for the key, and either stores the value
 * in the free slot it gets back, names the three type labels of a key already stored, or reports a
 * full table.
 */
#include "ChemTools/Angle_Hash_table.h"

#include "ChemTools/Type_label.h"
#include "IO/User.h"
#include "Util/Text.h"

namespace QV {

Angle_Hash_table::Angle_Hash_table(int requested) : Hash_table_frame(requested) {}

void Angle_Hash_table::set(const Key& key, const Angle_parameter& value) {
  report_filling();
  int slot = 0;
  // probe writes into slot the free slot it found for the key.
  switch (probe(key, slot)) {
    case Probe::found: {
      Text names;
      for (int t : key) names += type_label(t) + " ";
      User::instance().error("Angle_Hash_table::set\nKey " + names + " already exist.");
      return;
    }
    case Probe::free:
      occupy(slot, key, value);
      return;
    case Probe::full:
      report_full(key);
      return;
  }
}

}  // namespace QV
