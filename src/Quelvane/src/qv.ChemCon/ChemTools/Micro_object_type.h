#ifndef QV_CHEMTOOLS_MICRO_OBJECT_TYPE_H
#define QV_CHEMTOOLS_MICRO_OBJECT_TYPE_H

#include <vector>

namespace QV {
class Text;
}

// The process-wide list of force-field atom types (micro-object types). Every force-field
// table is keyed by these types; atoms and tables store a type's index in this list, so
// reading another list changes what every stored index means.
//
// Index 0 is "?" (no type; also the index of a name the list does not hold) and index 1 the
// wildcard of the parameter tables, stored and found as "**" but named "*". The types of the
// table file follow from index 2, in file order.
class Micro_object_type {
 public:
  // count always stays below this, so an index fits the force field's square tables.
  static constexpr int max_count = 400;
  // Answer of water_oxygen when the list has no water oxygen type.
  static constexpr int no_type = -1;

  // The list, made on first use by reading "OPLS_and_AMBER94_atom_types.xls" from the
  // ForceField folder. When that read fails, the first caller receives the failure and the
  // list holds the two pseudo-types only.
  static Micro_object_type& instance();
  // Drops the list back to the two pseudo-types and makes the next instance() read the
  // initial table again (tests need a fresh list in one process).
  static void restart();

  virtual ~Micro_object_type();
  Micro_object_type(const Micro_object_type&) = delete;
  Micro_object_type& operator=(const Micro_object_type&) = delete;

  // Replaces the list by the types of a table file: two header lines, then one type per line,
  // its name (up to four characters) and its mass. Lines may end in LF, CR LF or CR. When the file
  // cannot be opened or holds too many types the list stays as it was.
  void read(const QV::Text& path);

  // The first index whose name equals the given one exactly; 0 for null, empty or unknown names.
  int index_of(const char* name) const;
  int index_of(const QV::Text& name) const;
  // "?" for 0, "*" for 1, else the name read. An index outside the list fails.
  QV::Text name(int index) const;
  int count() const { return static_cast<int>(names_.size()); }
  // Atomic mass units; 0 for the pseudo-types and for types read without a mass.
  // An index outside the list fails.
  double mass(int index) const;

  // The index of the water oxygen "OW", or no_type when the list has none. Looked up on the
  // first call after the list was made or read anew.
  int water_oxygen() const;

 private:
  struct Name {
    char chars[5];  // up to four characters and the zero byte
  };
  static constexpr int not_looked_up = -2;

  Micro_object_type();
  static Micro_object_type& the_list();
  void keep_pseudo_types_only();
  void check_index(int index) const;

  std::vector<Name> names_;
  std::vector<double> masses_;
  mutable int water_oxygen_;
};

#endif
