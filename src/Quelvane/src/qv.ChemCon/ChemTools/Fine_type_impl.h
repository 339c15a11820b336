#ifndef QV_CHEMTOOLS_FINE_TYPE_IMPL_H
#define QV_CHEMTOOLS_FINE_TYPE_IMPL_H

#include "Util/Text.h"

#include <map>
#include <set>

namespace QV {

template <class T>
class Array_of_obj;

// The registry behind the Fine_type operations (see ChemTools/Fine_type.h).
// Ids run from 0 to count - 1 without gaps and are never reused; nothing is ever removed.
class Fine_type_impl {
 public:
  // A type's name under one naming scheme; the number may be Fine_type::no_number.
  struct Attribute {
    Text text;
    double number;
  };

  Fine_type_impl();

  bool exists(const Text& type) const;
  int id(const Text& type) const;
  const char* name(int id) const;
  const char* attribute(const Text& type, const Text& scheme, double* number) const;
  void map(const Text& type, const Text& text, double number, const Text& scheme);
  void schemes(Array_of_obj<Text>& list) const;
  void add(const Text& type);

 private:
  std::map<int, Text> names_;
  std::map<Text, int> ids_;
  int count_;
  std::map<Text, std::map<Text, Attribute>> attributes_;
  std::set<Text> extra_schemes_;
};

}  // namespace QV

#endif
