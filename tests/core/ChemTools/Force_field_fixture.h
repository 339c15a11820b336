#ifndef KM_TESTS_FORCE_FIELD_FIXTURE_H
#define KM_TESTS_FORCE_FIELD_FIXTURE_H

#include "ChemTools/Force_field.h"
#include "core/ChemTools/Chem_fixture.h"

#include <memory>
#include <string>

namespace km_test {

// A Chem_fixture that writes definition files and tables, with the Ad hoc switch off.
class Force_field_fixture : public Chem_fixture {
 protected:
  void SetUp() override {
    Chem_fixture::SetUp();
    QV::ad_hoc = false;
  }
  void TearDown() override {
    QV::ad_hoc = false;
    Chem_fixture::TearDown();
  }

  // A definition file "<name>.ff" with the usual two header lines.
  std::string definition(const std::string& name, const std::string& lines) const {
    return force_field_file(name + ".ff",
                            "string          \tstring                     \tstring\n"
                            "Type            \tFile                       \tRemarks\n" +
                                lines);
  }
  // A parameter table with two header lines.
  std::string table(const std::string& file, const std::string& rows) const {
    return force_field_file(file, "string\tstring\tdouble\nType1\tType2\tK\n" + rows);
  }
  std::unique_ptr<QV::Force_field> load(const std::string& name) const {
    return std::make_unique<QV::Force_field>(QV::Text(name.c_str()));
  }
};

}  // namespace km_test

#endif
