#include "Util/Own.h"
#include "Util/Text.h"
#include "Util/Type_name.h"

#include <gtest/gtest.h>

namespace QV {
class Model;
class Text_output;
}  // namespace QV

TEST(Type_name, fixed_form_table) {
  struct Case {
    const std::type_info& type;
    const char* expected;
  } cases[] = {
      {typeid(int), "int"},
      {typeid(void), "void"},
      {typeid(unsigned long), "unsigned long"},
      {typeid(int*), "int *"},
      {typeid(QV::Model*), "class QV::Model *"},
      {typeid(QV::Model**), "class QV::Model * *"},
      {typeid(QV::Text), "class QV::Text"},
      {typeid(QV::Own<QV::Text_output>), "class QV::Own<class QV::Text_output>"},
      {typeid(const char*), "char const *"},
  };
  for (const auto& c : cases) EXPECT_STREQ(QV::type_name(c.type).c_str(), c.expected);
}
