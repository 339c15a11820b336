#ifndef QV_STORABLE_AMINOACID_NAME_H
#define QV_STORABLE_AMINOACID_NAME_H

#include "Util/Text.h"

namespace QV {

// The names of the twenty standard amino acids in their three spellings: one-letter code ("A"),
// three-letter code ("Ala") and full name ("Alanine").
class Aminoacid_name {
 public:
  // True when the name, in any letter case, is one of them: a one-character name is compared
  // with the one-letter codes, a three-character one with the three-letter codes, any other
  // with the full names.
  static bool is_known(const Text& name);
};

}  // namespace QV

#endif
