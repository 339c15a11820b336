#include "IO/File_input.h"

#include "Util/Flaw.h"

namespace QV {

namespace {

// One formatted conversion; true when it converted, false at the end of the file.
template <class T>
bool scan(std::FILE* file, const char* format, T* value, const char* failure) {
  const int converted = std::fscanf(file, format, value);
  if (converted == 1) return true;
  if (std::feof(file)) return false;
  QV_FLAW(failure);
}

}  // namespace

File_input::File_input(const Text& path) : file_(path, "r") {}

bool File_input::next_line(char* buffer, int size) {
  // A smaller buffer has no room for a character, a line end and the zero byte: it would read
  // nothing and answer true for ever (or write outside a buffer of no bytes).
  if (!buffer || size < 3) QV_FLAW("A line buffer needs at least 3 bytes.");
  std::FILE* f = file_.file();
  int n = 0;
  // At most size - 2 characters, so that a two-character line end and the zero byte still fit.
  while (n < size - 2) {
    const int c = std::fgetc(f);
    if (c == EOF) {
      if (std::ferror(f)) QV_FLAW("Can not read line.");
      buffer[n] = '\0';
      return n > 0;
    }
    buffer[n++] = static_cast<char>(c);
    if (c == '\n' || c == '\r') {
      const int partner = (c == '\n') ? '\r' : '\n';
      const int d = std::fgetc(f);
      if (d == partner)
        buffer[n++] = static_cast<char>(d);
      else if (d != EOF)
        std::ungetc(d, f);
      buffer[n] = '\0';
      return true;
    }
  }
  buffer[n] = '\0';
  return true;
}

bool File_input::next_word(char* buffer, int size) {
  if (size < 2) return false;  // no room for a character and the zero byte
  char format[32];
  std::snprintf(format, sizeof format, "%%%ds", size - 1);
  return scan(file_.file(), format, buffer, "Can not read word.");
}

bool File_input::next_integer(int& value) { return scan(file_.file(), "%i", &value, "Can not read integer."); }

bool File_input::next_float(float& value) { return scan(file_.file(), "%g", &value, "Can not read float."); }

bool File_input::next_double(double& value) { return scan(file_.file(), "%lg", &value, "Can not read double."); }

}  // namespace QV
