#ifndef KM_TESTS_CHEM_FIXTURE_H
#define KM_TESTS_CHEM_FIXTURE_H

#include "ChemTools/Micro_object_type.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "support/Log_capture.h"
#include "support/User_tree.h"

#include <string>

namespace km_test {

// A program tree whose ForceField folder holds a small type list, a recording user in the
// repository, and the log captured.
class Chem_fixture : public User_tree {
 protected:
  static constexpr const char* type_header = "string \tdouble \tstring\t\nType   \tMass   \tReference\t\n";
  // Indices of the initial list.
  enum { CT = 2, HC, OW, HW, N, C, O, H, CH3E };

  void SetUp() override {
    User_tree::SetUp();
    Micro_object_type::restart();
    force_field_file("OPLS_and_AMBER94_atom_types.xls",
                     std::string(type_header) +
                         "CT\t12.01\tA\nHC\t1.008\tA\nOW\t15.9994\tA\nHW\t1.008\tA\nN\t14.01\tA\nC\t12.01\tA\n"
                         "O\t16\tA\nH\t1.008\tA\nCH3E\t15.035\tA\n");
    Micro_object_type::instance();
  }
  void TearDown() override {
    Micro_object_type::restart();
    User_tree::TearDown();
  }
  // Writes a file into the ForceField folder and returns its path.
  std::string force_field_file(const std::string& name, const std::string& contents) const {
    return write_file("data/ForceField/" + name, contents);
  }
  std::string force_field_path(const std::string& name) const { return root() + "data/ForceField/" + name; }
  std::string report_path(const std::string& name) const { return root() + "Report/" + name; }

  Log_capture log;
};

}  // namespace km_test

#endif
