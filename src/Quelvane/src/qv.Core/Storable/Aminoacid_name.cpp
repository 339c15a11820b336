#include "Storable/Aminoacid_name.h"

#include <cctype>
#include <string>

namespace QV {

namespace {

struct Row {
  const char* one;
  const char* three;
  const char* full;
};

const Row rows[] = {
    {"A", "Ala", "Alanine"},       {"R", "Arg", "Arginine"},      {"N", "Asn", "Asparagine"},
    {"D", "Asp", "Aspartic acid"}, {"C", "Cys", "Cysteine"},      {"E", "Glu", "Glutamic acid"},
    {"Q", "Gln", "Glutamine"},     {"G", "Gly", "Glycine"},       {"H", "His", "Histidine"},
    {"I", "Ile", "Isoleucine"},    {"L", "Leu", "Leucine"},       {"K", "Lys", "Lysine"},
    {"M", "Met", "Methionine"},    {"F", "Phe", "Phenylalanine"}, {"P", "Pro", "Proline"},
    {"S", "Ser", "Serine"},        {"T", "Thr", "Threonine"},     {"W", "Trp", "Tryptophan"},
    {"Y", "Tyr", "Tyrosine"},      {"V", "Val", "Valine"},
};

std::string upper(const char* s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

bool Aminoacid_name::is_known(const Text& name) {
  const std::string wanted = upper(name.c_str());
  for (const Row& row : rows) {
    const char* column = wanted.size() == 1 ? row.one : wanted.size() == 3 ? row.three : row.full;
    if (upper(column) == wanted) return true;
  }
  return false;
}

}  // namespace QV
