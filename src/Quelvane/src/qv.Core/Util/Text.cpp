#include "Util/Text.h"

#include <QByteArray>
#include <QString>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace QV {

void Text::make_room(int capacity) {
  capacity_ = capacity < 0 ? 0 : capacity;
  if (!is_local()) heap_ = new char[capacity_ + 1];
  chars()[0] = '\0';
}

Text::Text() : capacity_(0) { make_room(0); }

Text::Text(const Text& other) : capacity_(0) {
  make_room(other.capacity_);
  std::strcpy(chars(), other.chars());
}

Text::Text(const char* s) : capacity_(0) {
  if (!s) s = "";
  const int n = static_cast<int>(std::strlen(s));
  make_room(n);
  std::memcpy(chars(), s, n + 1);
}

Text::Text(bool b) : Text(b ? "true" : "false") {}

Text::Text(char c) : capacity_(0) {
  make_room(1);
  chars()[0] = c;
  chars()[1] = '\0';
}

Text::Text(short v) : capacity_(0) { take_formatted("%hi", v); }
Text::Text(int v) : capacity_(0) { take_formatted("%i", v); }
Text::Text(long v) : capacity_(0) { take_formatted("%li", v); }
Text::Text(unsigned short v) : capacity_(0) { take_formatted("%hu", v); }
Text::Text(unsigned int v) : capacity_(0) { take_formatted("%u", v); }
Text::Text(unsigned long v) : capacity_(0) { take_formatted("%lu", v); }
Text::Text(float v) : capacity_(0) { take_formatted("%g", static_cast<double>(v)); }
Text::Text(double v) : capacity_(0) { take_formatted("%lg", v); }
Text::Text(double v, int digits) : capacity_(0) { take_formatted("%.*lg", digits, v); }
Text::Text(long double v) : capacity_(0) { take_formatted("%Lg", v); }
Text::Text(const void* p) : capacity_(0) { take_formatted("%p", p); }

Text::Text(const QString& s) : capacity_(0) {
  // Encoded with the locale's codec; to_QString decodes with the same one.
  const QByteArray bytes = s.isEmpty() ? QByteArray() : s.toLocal8Bit();
  make_room(bytes.size());
  if (bytes.size() > 0) std::memcpy(chars(), bytes.constData(), bytes.size());
  chars()[bytes.size()] = '\0';
}

Text::~Text() {
  if (!is_local()) delete[] heap_;
  capacity_ = 0;
}

void Text::take_formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  make_room(n < 0 ? 0 : n);
  if (n > 0) std::vsnprintf(chars(), capacity_ + 1, format, again);
  va_end(again);
}

Text& Text::operator=(const Text& other) {
  if (this == &other) return *this;
  if (capacity_ < other.size()) reserve(other.capacity_);
  std::strcpy(chars(), other.chars());
  return *this;
}

Text& Text::operator+=(const Text& other) {
  const int a = size();
  const int b = other.size();
  if (capacity_ < a + b) {
    if (this == &other) {
      const Text copy(other);
      reserve(a + b);
      std::memcpy(chars() + a, copy.chars(), b + 1);
      return *this;
    }
    reserve(a + b);
  }
  std::memmove(chars() + a, other.chars(), b + 1);
  return *this;
}

int Text::size() const { return static_cast<int>(std::strlen(chars())); }

Text Text::upper() const {
  Text r(*this);
  for (char* p = r.chars(); *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return r;
}

Text Text::lower() const {
  Text r(*this);
  for (char* p = r.chars(); *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return r;
}

bool Text::is_blank() const {
  for (const char* p = chars(); *p; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\n') return false;
  return true;
}

int Text::to_int() const {
  int v = 0;
  if (std::sscanf(chars(), "%i", &v) != 1) return 0;
  return v;
}

double Text::to_double() const {
  double v = 0;
  if (std::sscanf(chars(), "%lg", &v) != 1) return 0;
  return v;
}

void Text::clear() { chars()[0] = '\0'; }

// The characters are kept when they fit the new capacity; the old storage goes after the copy.
void Text::reserve(int n) {
  if (n < 0) n = 0;
  const int kept = size();
  char local_copy[local_capacity + 1];
  char* old_heap = nullptr;
  const char* old = nullptr;
  if (is_local()) {
    std::memcpy(local_copy, local_, sizeof local_copy);
    old = local_copy;
  } else {
    old_heap = heap_;
    old = old_heap;
  }
  make_room(n);
  if (n >= kept) std::memcpy(chars(), old, kept + 1);
  delete[] old_heap;
}

QString Text::to_QString() const { return QString::fromLocal8Bit(chars()); }

Text operator+(const Text& a, const Text& b) {
  Text r(a);
  r += b;
  return r;
}

bool operator==(const Text& a, const Text& b) { return std::strcmp(a.c_str(), b.c_str()) == 0; }
bool operator!=(const Text& a, const Text& b) { return !(a == b); }
bool operator<(const Text& a, const Text& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; }

}  // namespace QV
