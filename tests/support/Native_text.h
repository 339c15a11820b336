#ifndef KM_TESTS_NATIVE_TEXT_H
#define KM_TESTS_NATIVE_TEXT_H

#include "IO/Text_output.h"
#include "Storable/Quelvane_file.h"
#include "Util/Text.h"

#include <string>

namespace km_test {

// What a native save of the model writes, without comments, whatever format the model was read
// from.
inline std::string native_text(QV::Model& model) {
  struct Lines : QV::Text_output {
    QV::Text_output& print(const QV::Text& t) override {
      all += t.c_str();
      return *this;
    }
    QV::Text_output& print_line(const QV::Text& t) override {
      all += t.c_str();
      all += '\n';
      return *this;
    }
    std::string all;
  } lines;
  QV::Quelvane_file(model).write(lines, false);
  return lines.all;
}

}  // namespace km_test

#endif
