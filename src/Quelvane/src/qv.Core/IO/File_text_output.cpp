#include "IO/File_text_output.h"

#include "Util/Text.h"

namespace QV {

File_text_output::File_text_output(const Text& path, const char* mode) : file_(path, mode) {}

Text_output& File_text_output::print(const Text& text) {
  std::fprintf(file_.file(), "%s", text.c_str());
  return *this;
}

Text_output& File_text_output::print_line(const Text& text) {
  std::fprintf(file_.file(), "%s\n", text.c_str());
  return *this;
}

Text_output& File_text_output::flush() {
  std::fflush(file_.file());
  return *this;
}

}  // namespace QV
