#include "Energy_reports.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Storable/Chemistry_link.h"
#include "support/Test_chemistry.h"

#include "Interaction/Composite_interaction.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Modules/Charged_pair_fixture.h"
#include "core/Model/Model_fixture.h"
#include "support/Recording_interaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using km_test::Charged_pair;

class Energy_reports : public km_test::Model_fixture {
 protected:
  ~Energy_reports() override { model->kit().interactions().remove_all(); }
  std::vector<std::string> journal;
};

TEST(Energy_units, the_energy_line_converts_with_independent_constants) {
  // 1 kcal/mol is 4.184 kJ/mol (thermochemical calorie); a hartree is 627.5095 kcal/mol; and
  // E / R in kelvin with R = 1.987204e-3 kcal/(mol K) (CODATA 2018; the line's factor stems from
  // an older R, 1.98718e-3, within 1e-5).
  const std::string line = QV::energy_in_units(10).c_str();
  double kj = 0, hartree = 0, kelvin = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), " kcal/mol    %lg kJ/mol      %lg Hartrees    %lg K           ", &kj, &hartree,
                        &kelvin),
            3)
      << line;
  EXPECT_DOUBLE_EQ(kj, 41.84);
  EXPECT_NEAR(hartree, 10 / 627.5095, 1e-6);
  EXPECT_NEAR(kelvin, 10 / 1.987204e-3, 1e-5 * 10 / 1.987204e-3);
  EXPECT_EQ(line.substr(line.size() - 13), " K           ");
}

TEST_F(Energy_reports, a_model_without_atoms_has_no_gradient_to_divide) {
  EXPECT_EQ(std::string(QV::gradient_text(*model).c_str()), "There are no atoms in the model.");
}

TEST_F(Energy_reports, the_energy_of_the_terms_comes_with_its_report_and_its_units) {
  atom("C", 0, 0, 0);
  model->kit().interactions().use_member = false;
  model->kit().interactions().add(new km_test::Recording_interaction(journal, "spring", 2.5));
  const QV::Energy_report r = QV::energy_report(*model);
  const std::string terms = r.terms.c_str();
  EXPECT_EQ(terms.substr(0, 5), "Full\n");
  EXPECT_NE(terms.find(" sec   "), std::string::npos);
  EXPECT_NE(terms.find(" sec   \n1 of 1 atoms have no force-field type."), std::string::npos) << terms;
  EXPECT_EQ(std::string(r.units.c_str()), "Energy 2.5 kcal/mol    10.46 kJ/mol      0.003984 Hartrees    1258.06 K           ");
}

TEST_F(Energy_reports, the_energy_report_says_how_many_atoms_have_no_force_field_type) {
  model->kit().interactions().use_member = false;
  model->kit().interactions().add(new km_test::Recording_interaction(journal, "spring", 2.5));
  // Stripping reads the type names through the chemistry.
  km_test::Test_chemistry chemistry;
  QV::Chemistry_link::install(&chemistry);
  QV::Atom* atoms[] = {&atom("C", 0, 0, 0), &atom("C", 2, 0, 0), &atom("C", 4, 0, 0)};
  struct Case {
    int typed;          // the first atoms that get a type
    const char* said;   // the report's last line; empty: it ends with the time
  };
  const Case cases[] = {{0, "3 of 3 atoms have no force-field type."},
                        {2, "1 of 3 atoms have no force-field type."},
                        {3, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    for (int i = 0; i < 3; ++i) atoms[i]->kit().set_mot_type_index(i < c.typed ? 1 : 0);
    const std::string terms = QV::energy_report(*model).terms.c_str();
    const std::string said = c.said;
    if (said.empty())
      EXPECT_EQ(terms.substr(terms.size() - 7), " sec   ") << terms;
    else
      EXPECT_EQ(terms.substr(terms.size() - said.size() - 1), "\n" + said) << terms;
  }
  QV::Chemistry_link::install(nullptr);
}

TEST_F(Energy_reports, the_gradient_is_the_root_of_the_squared_forces_over_three_n) {
  atom("C", 0, 0, 0);
  atom("C", 3, 0, 0);
  model->kit().interactions().use_member = false;
  const std::string text = QV::gradient_text(*model).c_str();
  double g = -1, t = -1;
  ASSERT_EQ(std::sscanf(text.c_str(), "gradient %lg   time %lg sec   ", &g, &t), 2) << text;
  EXPECT_EQ(g, 0) << "no term, no force";
  EXPECT_GE(t, 0);
}

// Two atoms pulled together by a known force: the gradient is sqrt(2 F^2) / (3 * 2), and the
// forces the report leaves on the atoms are the pull, toward each other.
TEST_F(Charged_pair, the_gradient_of_a_pair_is_its_pull_over_three_times_the_root_of_two) {
  const std::string text = QV::gradient_text(*model).c_str();
  double g = -1, t = -1;
  ASSERT_EQ(std::sscanf(text.c_str(), "gradient %lg   time %lg sec   ", &g, &t), 2) << text;
  const double F = pull();
  EXPECT_NEAR(g, std::sqrt(2 * F * F) / 6, 1e-5 * F) << text;
  EXPECT_NEAR(model->atom(0).kit().force().x(), F, 1e-5 * F);
  EXPECT_NEAR(model->atom(1).kit().force().x(), -F, 1e-5 * F);
}

}  // namespace
