/*
 * Implements the small-buffer string. buffer() chooses where the characters live and records the
 * capacity: in the one-byte field for an inline text, or as an int copied into the unused inline
 * bytes for a heap text. is_inline() tells the two apart by whether chars_ points at inline_.
 * Constructors fill a fresh buffer, reserve() moves characters between buffers, and every length
 * is recomputed with strlen.
 */
#include "Util/Text.h"

#include <QByteArray>
#include <QString>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace QV {

// On a 64-bit platform the 8-byte pointer, the 7 inline bytes and the capacity byte fill exactly
// 16 bytes.
static_assert(sizeof(Text) == 16, "a text is two words");

char* Text::buffer(int capacity) {
  char* b;
  // Capacity 6 ("ABCDEF") stays inline, while capacity 7 takes 8 heap bytes counting the zero
  // byte. The caller must store the result in chars_, since is_inline() reads chars_.
  if (capacity <= inline_capacity) {
    inline_capacity_ = static_cast<unsigned char>(capacity);
    b = inline_;
  } else {
    b = new char[capacity + 1];
    static_assert(sizeof capacity <= sizeof inline_, "the heap capacity takes the place of the inline characters");
    std::memcpy(inline_, &capacity, sizeof capacity);
  }
  b[0] = '\0';
  return b;
}

int Text::capacity() const {
  if (is_inline()) return inline_capacity_;
  int c;
  std::memcpy(&c, inline_, sizeof c);
  return c;
}

Text::Text() : chars_(inline_), inline_capacity_(0) { inline_[0] = '\0'; }

// The copy takes the other's capacity, not just its length, so a reserved text stays reserved when
// copied.
Text::Text(const Text& other) : chars_(buffer(other.capacity())) { std::strcpy(chars_, other.chars_); }

Text::Text(const char* s) {
  if (!s) s = "";
  const int n = static_cast<int>(std::strlen(s));
  chars_ = buffer(n);
  std::memcpy(chars_, s, n + 1);
}

Text::Text(bool b) : Text(b ? "true" : "false") {}

Text::Text(char c) : chars_(buffer(1)) {
  chars_[0] = c;
  chars_[1] = '\0';
}

Text::Text(short v) : chars_(nullptr) { take_formatted("%hi", v); }
Text::Text(int v) : chars_(nullptr) { take_formatted("%i", v); }
Text::Text(long v) : chars_(nullptr) { take_formatted("%li", v); }
Text::Text(unsigned short v) : chars_(nullptr) { take_formatted("%hu", v); }
Text::Text(unsigned int v) : chars_(nullptr) { take_formatted("%u", v); }
Text::Text(unsigned long v) : chars_(nullptr) { take_formatted("%lu", v); }
Text::Text(float v) : chars_(nullptr) { take_formatted("%g", static_cast<double>(v)); }
Text::Text(double v) : chars_(nullptr) { take_formatted("%lg", v); }
Text::Text(double v, int digits) : chars_(nullptr) { take_formatted("%.*lg", digits, v); }
Text::Text(long double v) : chars_(nullptr) { take_formatted("%Lg", v); }
Text::Text(const void* p) : chars_(nullptr) { take_formatted("%p", p); }

Text::Text(const QString& s) : chars_(nullptr) {
  if (s.isEmpty()) {
    chars_ = buffer(0);
    return;
  }
  // Encoded with the locale's codec; to_QString decodes with the same one.
  const QByteArray bytes = s.toLocal8Bit();
  chars_ = buffer(bytes.size());
  std::memcpy(chars_, bytes.constData(), bytes.size());
  chars_[bytes.size()] = '\0';
}

Text::~Text() {
  free_buffer();
  chars_ = nullptr;
}

void Text::take_formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf consumes args, so the second pass needs its own copy. The first pass
  // writes nothing and only measures, for example 7 for 1234567, which then goes to the heap.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  chars_ = buffer(n < 0 ? 0 : n);
  if (n > 0) std::vsnprintf(chars_, n + 1, format, again);
  va_end(again);
}

Text& Text::operator=(const Text& other) {
  if (this == &other) return *this;
  // When the other's capacity is below this text's length, reserve() empties the text first;
  // strcpy then overwrites it, so nothing is lost.
  if (capacity() < other.size()) reserve(other.capacity());
  std::strcpy(chars_, other.chars_);
  return *this;
}

Text& Text::operator+=(const Text& other) {
  const int a = size();
  const int b = other.size();
  if (capacity() < a + b) {
    // A text appended to itself: reserve() would free the very buffer being read, so its
    // characters are copied out first.
    if (this == &other) {
      const Text copy(other);
      reserve(a + b);
      std::memcpy(chars_ + a, copy.chars_, b + 1);
      return *this;
    }
    reserve(a + b);
  }
  // memmove, because with room enough a self-append overlaps: "ab" becomes "abab" by moving "ab"
  // and its zero byte from offset 0 to offset 2.
  std::memmove(chars_ + a, other.chars_, b + 1);
  return *this;
}

int Text::size() const { return static_cast<int>(std::strlen(chars_)); }

Text Text::upper() const {
  Text r(*this);
  // The cast to unsigned char keeps bytes above 127 out of the negative range that toupper and
  // tolower do not accept.
  for (char* p = r.chars_; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return r;
}

Text Text::lower() const {
  Text r(*this);
  for (char* p = r.chars_; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return r;
}

bool Text::is_blank() const {
  for (const char* p = chars_; *p; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\n') return false;
  return true;
}

int Text::to_int() const {
  int v = 0;
  // %i reads the base from the prefix, so "0x10" gives 16 and "010" gives 8.
  if (std::sscanf(chars_, "%i", &v) != 1) return 0;
  return v;
}

double Text::to_double() const {
  double v = 0;
  if (std::sscanf(chars_, "%lg", &v) != 1) return 0;
  return v;
}

void Text::clear() { chars_[0] = '\0'; }

// A capacity below the length leaves the text empty.
void Text::reserve(int n) {
  if (n < 0) n = 0;
  const bool keep = n >= size();
  if (n <= inline_capacity && is_inline()) {
    if (!keep) inline_[0] = '\0';
    inline_capacity_ = static_cast<unsigned char>(n);
    return;
  }
  char* old = chars_;
  const bool old_inline = is_inline();
  // buffer() writes a heap capacity into inline_, which would overwrite an inline text's
  // characters before they were copied.
  char kept[inline_capacity + 1];
  if (old_inline) {  // the new buffer is on the heap, but copy first all the same
    std::memcpy(kept, inline_, sizeof kept);
    old = kept;
  }
  char* b = buffer(n);
  if (keep) std::strcpy(b, old);
  if (!old_inline) delete[] old;
  chars_ = b;
}

QString Text::to_QString() const { return QString::fromLocal8Bit(chars_); }

Text operator+(const Text& a, const Text& b) {
  Text r(a);
  r += b;
  return r;
}

bool operator==(const Text& a, const Text& b) { return std::strcmp(a.c_str(), b.c_str()) == 0; }
bool operator!=(const Text& a, const Text& b) { return !(a == b); }
bool operator<(const Text& a, const Text& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; }

}  // namespace QV
