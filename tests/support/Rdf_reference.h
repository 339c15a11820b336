#ifndef KM_TESTS_RDF_REFERENCE_H
#define KM_TESTS_RDF_REFERENCE_H

#include <string>

namespace QV {
class Model;
}

namespace km_test {

// Runs NumPy's radial distribution (tests/support/rdf_reference.py) over the model's atoms in its
// current cell, between the atoms of elements a and b (by atomic number), and expects the 100
// "centre<TAB>g" lines of the file written by the program to hold the same numbers; the pairs
// should spread over many bins. The atoms go through a file in the given folder.
void expect_reference_rdf(const QV::Model& model, int element_a, int element_b, const std::string& ours,
                          const std::string& folder);

}  // namespace km_test

#endif
