#ifndef QV_ATOM_ELEMENT_H
#define QV_ATOM_ELEMENT_H

namespace QV {

// A chemical element or pseudo-element: an index into one fixed, process-wide table.
// For rows 1 to 105 the index is the atomic number. The readers below are inline and
// touch one row of a plain array, since bond detection calls them for every atom.
class Element {
 public:
  static constexpr int count = 111;  // rows in the table

  Element() : index_(unknown_row) {}
  // Not explicit: models compare elements with symbols, as in `atom.element() == "C"`.
  Element(const char* symbol);

  // True when some row has exactly this symbol (case-sensitive); never fails.
  static bool is_element(const char* symbol);
  // The element of the row (0 to count - 1); any other number fails.
  static Element from_number(int number);

  const char* symbol() const { return rows_[index_].symbol; }
  double mass() const { return rows_[index_].mass; }                      // amu
  double covalent_radius() const { return rows_[index_].covalent_radius; }  // angstrom, 0 when unknown
  double van_der_Waals_radius() const { return rows_[index_].van_der_Waals_radius; }  // angstrom
  // The row index: the nuclear charge for the real elements.
  int number() const { return index_; }

  bool operator==(const Element& other) const { return index_ == other.index_; }
  bool operator!=(const Element& other) const { return index_ != other.index_; }

 private:
  struct Row {
    char symbol[8];  // zero-padded
    double mass;
    double covalent_radius;
    double van_der_Waals_radius;
  };
  static constexpr int unknown_row = 107;
  static const Row rows_[];

  static int find(const char* symbol);  // -1 when no row has the symbol

  int index_;
};

}  // namespace QV

#endif
