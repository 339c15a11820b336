/*
 * Turns a std::type_info into one printed name. The ABI demangler gives the compiler's readable
 * form, and the raw mangled name is used when demangling fails. fixed_form then rewrites that text
 * token by token: numbers, brace groups, words, the anonymous namespace, pointer and reference
 * signs, and ", " separators each have their own rule. type_name is the only entry point; the
 * helpers in the unnamed namespace serve fixed_form alone.
 */
#include "Util/Type_name.h"

#include "Util/Text.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace QV {

namespace {

// Words that never get the "class " prefix: built-in type names, cv-qualifiers, and keywords or
// literals that can appear inside template arguments.
bool is_fundamental_word(const std::string& w) {
  static const char* const words[] = {"void",     "bool",     "char",     "signed",   "unsigned",   "short",
                                      "int",      "long",     "float",    "double",   "wchar_t",    "char8_t",
                                      "char16_t", "char32_t", "const",    "volatile", "__int128",   "__float128",
                                      "decltype", "true",     "false",    "nullptr",  "noexcept",   "auto"};
  for (const char* k : words)
    if (w == k) return true;
  return false;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Rewrites g++'s demangled form ("QV::Own<QV::Text_output>*") into the fixed form
// ("class QV::Own<class QV::Text_output> *"): class names get "class ", pointers and
// references a blank before them. What is not a class name stays readable: numbers in
// template arguments lose their type suffix ("4ul" is "4"), a pointer in a declarator
// keeps its parentheses tight ("void (*)(int)"), lambdas are copied as they are.
std::string fixed_form(const std::string& d) {
  std::string out;
  std::size_t i = 0;
  // True right after a "::" has been copied, so the next word continues a qualified name and gets
  // no second "class ". For "QV::Own", only "QV" is prefixed.
  bool after_scope = false;
  while (i < d.size()) {
    const char c = d[i];
    // A number runs over all following name characters. A trailing u/U/l/L suffix is dropped only
    // when the rest is all digits. "4ul" trims back to "4", which is decimal, so "4" is copied;
    // "0x1f" keeps its length because 'x' is not a digit.
    if (is_digit(c)) {
      std::size_t j = i;
      while (j < d.size() && is_name_char(d[j])) ++j;
      std::size_t end = j;
      while (end > i && std::strchr("uUlL", d[end - 1])) --end;
      bool decimal = end > i;
      for (std::size_t k = i; k < end; ++k) decimal = decimal && is_digit(d[k]);
      out += d.substr(i, decimal ? end - i : j - i);
      i = j;
      after_scope = false;
      continue;
    }
    // Copies up to the matching close brace, counting nested braces, so the names inside a
    // lambda's signature never get "class ".
    if (c == '{') {  // "{lambda(int)#1}", "{unnamed type#1}"
      std::size_t j = i;
      int depth = 0;
      do {
        if (d[j] == '{') ++depth;
        if (d[j] == '}') --depth;
        ++j;
      } while (j < d.size() && depth > 0);
      out += d.substr(i, j - i);
      i = j;
      after_scope = false;
      continue;
    }
    // Only words that start with a letter or underscore reach here, because the digit branch above
    // takes every token that starts with a digit.
    if (is_name_char(c) && !std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t j = i;
      while (j < d.size() && is_name_char(d[j])) ++j;
      const std::string word = d.substr(i, j - i);
      if (!after_scope && !is_fundamental_word(word)) out += "class ";
      out += word;
      i = j;
      after_scope = false;
      if (d.compare(i, 2, "::") == 0) {
        out += "::";
        i += 2;
        after_scope = true;
      }
      continue;
    }
    // The demangler's "(anonymous namespace)" is printed as "`anonymous namespace'" and, like a
    // name, opens a qualified name when "::" follows.
    if (c == '(' && d.compare(i, 21, "(anonymous namespace)") == 0) {
      if (!after_scope) out += "class ";
      out += "`anonymous namespace'";
      i += 21;
      after_scope = false;
      if (d.compare(i, 2, "::") == 0) {
        out += "::";
        i += 2;
        after_scope = true;
      }
      continue;
    }
    // Puts a blank before '*' or '&' unless the output already ends in a blank, '(' (so "(*)"
    // stays tight), ':', or is the first '&' of "&&". "int*" becomes "int *", and "void (*)(int)"
    // keeps "(*)".
    if (c == '*' || c == '&') {
      const char before = out.empty() ? ' ' : out.back();
      const bool tight = before == '(' || before == ':' || (c == '&' && before == '&');
      if (before != ' ' && !tight) out += ' ';
      out += c;
      ++i;
      continue;
    }
    // Drops the demangler's own blank before '*' or '&', because the branch above decides the
    // spacing itself.
    if (c == ' ' && i + 1 < d.size() && (d[i + 1] == '*' || d[i + 1] == '&')) {
      ++i;
      continue;
    }
    // ", " between arguments becomes ",".
    if (c == ',' && i + 1 < d.size() && d[i + 1] == ' ') {
      out += ',';
      i += 2;
      continue;
    }
    out += c;
    ++i;
    after_scope = false;
  }
  return out;
}

}  // namespace

Text type_name(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, or null with a nonzero status. std::free below
  // handles both cases.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string plain = (status == 0 && demangled) ? demangled : type.name();
  std::free(demangled);
  return Text(fixed_form(plain).c_str());
}

}  // namespace QV
