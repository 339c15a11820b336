#ifndef QV_UTIL_TEXT_H
#define QV_UTIL_TEXT_H

class QString;

namespace QV {

// The engine's 8-bit string: a buffer ending in a zero byte, with value semantics. A text of up to
// six characters (atom and residue names, numbered IDs up to a million, "-", the empty text) keeps
// them in the object itself, so the millions of names a model holds take no heap; longer ones
// live on the heap. The length is never stored; it is the position of the first zero byte.
class Text {
 public:
  Text();
  Text(const Text& other);
  Text(const char* s);  // a null pointer gives the empty text
  Text(bool b);
  Text(char c);
  Text(short v);
  Text(int v);
  Text(long v);
  Text(unsigned short v);
  Text(unsigned int v);
  Text(unsigned long v);
  Text(float v);
  Text(double v);
  Text(double v, int digits);
  Text(long double v);
  Text(const void* p);
  Text(const QString& s);
  ~Text();

  Text& operator=(const Text& other);
  Text& operator+=(const Text& other);

  int size() const;
  int capacity() const;
  const char* c_str() const { return chars_; }
  char& operator[](int i) { return chars_[i]; }
  const char& operator[](int i) const { return chars_[i]; }

  Text upper() const;
  Text lower() const;
  bool is_blank() const;
  int to_int() const;        // 0 when the text does not begin with a number
  double to_double() const;  // 0 when the text does not begin with a number
  void clear();
  void reserve(int n);
  QString to_QString() const;

 private:
  static constexpr int inline_capacity = 6;  // characters, before the zero byte

  void take_formatted(const char* format, ...);
  // An empty buffer for capacity characters: the inline one when they fit; sets the capacity.
  char* buffer(int capacity);
  bool is_inline() const { return chars_ == inline_; }
  void free_buffer() {
    if (!is_inline()) delete[] chars_;
  }

  char* chars_;
  // The characters of an inline text; a text on the heap keeps its capacity in their place.
  char inline_[inline_capacity + 1];
  unsigned char inline_capacity_;  // the capacity of an inline text
};

Text operator+(const Text& a, const Text& b);
bool operator==(const Text& a, const Text& b);
bool operator!=(const Text& a, const Text& b);
bool operator<(const Text& a, const Text& b);

}  // namespace QV

#endif
