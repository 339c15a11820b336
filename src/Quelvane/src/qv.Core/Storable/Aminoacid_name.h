#ifndef QV_STORABLE_AMINOACID_NAME_H
#define QV_STORABLE_AMINOACID_NAME_H

#include "Util/Text.h"

namespace QV {

// The names of the twenty standard amino acids in their three spellings: one-letter code ("A"),
// three-letter code ("Ala") and full name ("Alanine"). A name is given in any spelling and any
// letter case; its length chooses what it is compared with: one character the one-letter codes,
// three the three-letter codes, any other length the full names. The answer is spelled as the
// table spells it. The lookups return a reference into the table (or to `wrong`), valid until
// the program ends; callers copy what they keep.
class Aminoacid_name {
 public:
  Aminoacid_name() = delete;

  // "?", returned by every lookup of a name that matches no row.
  static const Text wrong;

  static const Text& one_letter(const Text& name);
  static const Text& three_letter(const Text& name);
  static const Text& full(const Text& name);
  // True when the one-letter lookup of the name finds a row.
  static bool is_known(const Text& name);
};

}  // namespace QV

#endif
