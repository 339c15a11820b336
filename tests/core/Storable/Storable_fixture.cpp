/*
 * Makes extra empty models for the storable tests, owned by the fixture, and splits text into
 * lines.
 */
#include "Storable_fixture.h"

#include "Factory/Prototype_repository.h"
#include "Model/Model.h"

#include <sstream>

namespace km_test {

QV::Model& Storable_fixture::other_model() {
  // Each clone sits behind its own pointer, so returned references survive later calls that grow
  // the vector.
  others.emplace_back(QV::prototype<QV::Model>().clone());
  return *others.back();
}

std::vector<std::string> Storable_fixture::lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace km_test
