#ifndef QV_ATOM_HYPERCHEM_ATTRIBUTES_H
#define QV_ATOM_HYPERCHEM_ATTRIBUTES_H

#include "Util/DbC.h"
#include "Util/Text.h"

namespace QV {

class Atom;
class Order;

// What a HyperChem file gave an atom: its number, name, type and flags texts.
class Hyperchem_attributes : public DbC {
 public:
  // A record for the atom: number -1, name "-", type "**", flags "-".
  explicit Hyperchem_attributes(Atom& atom);
  // A copy of another record that belongs to the given atom.
  Hyperchem_attributes(Atom& atom, const Hyperchem_attributes& other);
  ~Hyperchem_attributes() override = default;
  Hyperchem_attributes(const Hyperchem_attributes&) = delete;
  Hyperchem_attributes& operator=(const Hyperchem_attributes&) = delete;

  bool invariant() const override;  // no text is empty
  // Number -1, name "-", type "**", flags "-": what a new record holds.
  bool has_default_values() const;

  int number() const { return number_; }
  const Text& name() const { return name_; }
  const Text& type() const { return type_; }
  const Text& flags() const { return flags_; }
  // Fills out with the order of the atom's bond at the index and returns it; a wrong index fails.
  Order& bond_order(Order& out, int i) const;

  void set_number(int number) { number_ = number; }
  void set_name(const Text& name) { name_ = name; }
  void set_type(const Text& type) { type_ = type; }
  void set_flags(const Text& flags) { flags_ = flags; }

 private:
  Atom* atom_;
  int number_;
  Text name_;
  Text type_;
  Text flags_;
};

}  // namespace QV

#endif
