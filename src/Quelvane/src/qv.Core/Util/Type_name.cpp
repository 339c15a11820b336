#include "Util/Type_name.h"

#include "Util/Text.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace QV {

namespace {

bool is_fundamental_word(const std::string& w) {
  static const char* const words[] = {"void",  "bool",   "char",     "signed", "unsigned", "short",
                                      "int",   "long",   "float",    "double", "wchar_t",  "char16_t",
                                      "char32_t", "const", "volatile", "__int128", "decltype"};
  for (const char* k : words)
    if (w == k) return true;
  return false;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Rewrites g++'s demangled form ("QV::Own<QV::Text_output>*") into the fixed form
// ("class QV::Own<class QV::Text_output> *"): class names get "class ", pointers and
// references a blank before them.
std::string fixed_form(const std::string& d) {
  std::string out;
  std::size_t i = 0;
  bool after_scope = false;
  while (i < d.size()) {
    const char c = d[i];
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
    if (c == '*' || c == '&') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      out += c;
      ++i;
      continue;
    }
    if (c == ' ' && i + 1 < d.size() && (d[i + 1] == '*' || d[i + 1] == '&')) {
      ++i;
      continue;
    }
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
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string plain = (status == 0 && demangled) ? demangled : type.name();
  std::free(demangled);
  return Text(fixed_form(plain).c_str());
}

}  // namespace QV
