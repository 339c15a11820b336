/*
 * Tests type_name, which turns a type_info into one fixed textual form. Class types get a leading
 * "class ", pointers a space before each "*", const comes after the type, and template arguments
 * are separated by commas without spaces. The expected strings cover plain and class types,
 * pointers and template arguments, then numeric, character and truth-value template arguments,
 * pointers to functions, members and arrays, and lambdas.
 */
#include "Util/Own.h"
#include "Util/Text.h"
#include "Util/Type_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>

namespace QV {
// Only declared: the tests take typeid of pointers to these types, which needs no definition.
class Model;
class Text_output;
// Provides a negative non-type template argument for the second test.
template <int N>
struct Signed_argument {};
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
  // A pointer to const char reads "char const *", with const after the type it qualifies.
  for (const auto& c : cases) EXPECT_STREQ(QV::type_name(c.type).c_str(), c.expected);
}

// Names that are not plain class names stay readable: template arguments that are numbers or
// truth values, pointers to functions and to members, lambdas.
TEST(Type_name, template_arguments_and_function_pointers_stay_readable) {
  auto lambda = [](int) {};
  struct Case {
    const std::type_info& type;
    const char* expected;
  } cases[] = {
      {typeid(std::array<int, 4>), "class std::array<int,4>"},
      {typeid(std::integral_constant<long long, 5>), "class std::integral_constant<long long,5>"},
      {typeid(std::integral_constant<unsigned, 16>), "class std::integral_constant<unsigned int,16>"},
      {typeid(std::integral_constant<bool, true>), "class std::integral_constant<bool,true>"},
      {typeid(std::integral_constant<char, 'A'>), "class std::integral_constant<char,(char)65>"},
      {typeid(QV::Signed_argument<-3>), "class QV::Signed_argument<-3>"},
      {typeid(std::nullptr_t), "decltype(nullptr)"},
      {typeid(void (*)(int)), "void (*)(int)"},
      {typeid(void (*)() noexcept), "void (*)() noexcept"},
      {typeid(int (*)(QV::Model*, double)), "int (*)(class QV::Model *,double)"},
      {typeid(void (QV::Text::*)(int)), "void (class QV::Text::*)(int)"},
      {typeid(int (*)[4]), "int (*) [4]"},
      {typeid(std::string),
       "class std::__cxx11::basic_string<char,class std::char_traits<char>,class std::allocator<char> >"},
  };
  for (const auto& c : cases) EXPECT_STREQ(QV::type_name(c.type).c_str(), c.expected);

  const std::string of_lambda = QV::type_name(typeid(lambda)).c_str();
  // A lambda keeps its numbered form and gets no "class " prefix.
  EXPECT_NE(of_lambda.find("{lambda(int)#1}"), std::string::npos) << of_lambda;
  EXPECT_EQ(of_lambda.find("class lambda"), std::string::npos) << of_lambda;
}
