#ifndef QV_ATOM_GROUPS_ORDER_H
#define QV_ATOM_GROUPS_ORDER_H

namespace QV {

// The order of a bond. Files and forms spell it as a name ("Single") or as one letter ('s').
class Order {
 public:
  enum Value { No = -1, Aromatic = 0, Single = 1, Double = 2, Triple = 3, Amide = 4, Unknown = 5, Dummy = 6 };

  Order() : value_(No) {}
  Order(Value value) : value_(value) {}
  // Any number is kept; only name() and letter() insist on a known order.
  explicit Order(int value) : value_(value) {}
  explicit Order(char letter);       // see from_letter
  explicit Order(const char* name);  // see from_name

  // The letter in either case; any other character fails.
  static Order from_letter(char letter);
  // A one-character text is read as a letter; a longer one must be exactly one of the names.
  static Order from_name(const char* name);

  int value() const { return value_; }
  const char* name() const;  // fails outside No..Dummy
  char letter() const;       // lower case; fails outside No..Dummy

  // Free functions, so that `Order::Single == order` reads as well as the other way round.
  friend bool operator==(const Order& a, const Order& b) { return a.value_ == b.value_; }
  friend bool operator!=(const Order& a, const Order& b) { return a.value_ != b.value_; }

 private:
  int value_;
};

}  // namespace QV

#endif
