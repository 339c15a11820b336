/*
 * Grows the partner table when a column is full.
 */
#include "Atom/Partner_list.h"

#include "Util/Flaw.h"
#include "Util/Text.h"

namespace QV {

// Copies through rows() before rows_.heap overwrites the held rows and capacity_ changes; 2 held
// rows become 4 heap rows.
void Partner_list::grow() {
  constexpr int most = 0xFFFF;
  if (capacity_ >= most) QV_FLAW(Text("An atom can not have more than ") + Text(most) + " bonds.");
  const int capacity = capacity_ * 2 > most ? most : capacity_ * 2;
  Row* grown = new Row[capacity]();
  const Row* old = rows();
  for (int i = 0; i < capacity_; ++i) grown[i] = old[i];
  if (capacity_ > inline_rows) delete[] rows_.heap;
  rows_.heap = grown;
  capacity_ = static_cast<std::uint16_t>(capacity);
}

}  // namespace QV
