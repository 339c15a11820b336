#include "Atom_groups/Order.h"

#include "Util/Flaw.h"

#include <cstring>

namespace QV {

namespace {

const char* const no_such_order = "No such bond type.";

// Indexed by value + 1.
const char* const names[] = {"No", "Aromatic", "Single", "Double", "Triple", "Amide", "Unknown", "Dummy"};
const char letters[] = {'n', 'a', 's', 'd', 't', 'm', 'u', 'y'};
constexpr int known = sizeof(letters);

static_assert(sizeof(names) / sizeof(names[0]) == known, "one name per letter");

bool is_known(int value) { return value >= Order::No && value <= Order::Dummy; }

}  // namespace

Order::Order(char letter) : Order(from_letter(letter)) {}

Order::Order(const char* name) : Order(from_name(name)) {}

Order Order::from_letter(char letter) {
  for (int i = 0; i < known; ++i) {
    // Upper case by arithmetic: std::toupper is undefined for negative chars.
    if (letter == letters[i] || letter == letters[i] - 'a' + 'A') return Order(i - 1);
  }
  QV_FLAW(no_such_order);
}

Order Order::from_name(const char* name) {
  if (name != nullptr) {
    if (name[0] != '\0' && name[1] == '\0') return from_letter(name[0]);
    for (int i = 0; i < known; ++i) {
      if (std::strcmp(name, names[i]) == 0) return Order(i - 1);
    }
  }
  // An unknown name must not pass as some order: a bond would silently get a wrong one.
  QV_FLAW(no_such_order);
}

const char* Order::name() const {
  if (!is_known(value_)) QV_FLAW(no_such_order);
  return names[value_ + 1];
}

char Order::letter() const {
  if (!is_known(value_)) QV_FLAW(no_such_order);
  return letters[value_ + 1];
}

}  // namespace QV
