#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_detector.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Order.h"
#include "IO/Logger.h"
#include "IO/Text_output.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model_fixture.h"
#include "support/Recording_visuals.h"
#include "Util/Own.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using QV::Bond_detector;
using QV::Text;

namespace {

struct Recording_output : QV::Text_output {
  std::vector<std::string> prints;
  QV::Text_output& print(const Text& t) override {
    prints.push_back(t.c_str());
    return *this;
  }
  QV::Text_output& print_line(const Text& t) override {
    prints.push_back(std::string(t.c_str()) + "\n");
    return *this;
  }
  QV::Text_output& flush() override { return *this; }
};

// The model's bonds are drawn in one recording view, and the logger writes into a record.
class Bond_detection : public km_test::Model_fixture {
 protected:
  Bond_detection() {
    QV::Bond& prototype = model->bond_prototype();
    prototype.kit().add_visual(new km_test::Recording_visual_bond(prototype.kit(), "view"));
    output = new Recording_output;
    previous = QV::Logger::instance().set_output(output);
  }
  ~Bond_detection() override { QV::Logger::instance().set_output(previous.release()); }

  // Methane with C-H 1.09 A along the tetrahedral directions.
  void methane() {
    atom("C");
    const double d = 1.09 / std::sqrt(3.0);
    atom("H", d, d, d);
    atom("H", -d, -d, d);
    atom("H", -d, d, -d);
    atom("H", d, -d, -d);
  }

  std::string style_calls(int bond) {
    auto& visual = static_cast<km_test::Recording_visual_bond&>(model->bond(bond).kit().visuals().at(0));
    return std::to_string(visual.count("set_style 2"));
  }

  Recording_output* output = nullptr;  // owned by the logger
  QV::Own<QV::Text_output> previous;
};

TEST_F(Bond_detection, methane_gets_four_single_ball_and_stick_bonds_from_carbon_and_one_announcement) {
  methane();
  Bond_detector::detect_bonds(*model);
  EXPECT_EQ(bonds_of(*model), (std::vector<std::string>{"0-1", "0-2", "0-3", "0-4"}));
  for (int i = 0; i < model->bond_count(); ++i) {
    QV::Order order;
    EXPECT_EQ(model->bond(i).order(order), QV::Order::Single);
    ASSERT_EQ(model->bond(i).kit().visuals().size(), 1);
    EXPECT_EQ(style_calls(i), "1");
  }
  EXPECT_EQ(hints, (std::vector<int>{QV::Model_event::changed}));
  EXPECT_TRUE(user->reports.empty());
  EXPECT_TRUE(output->prints.empty());
}

TEST_F(Bond_detection, running_twice_adds_nothing_and_announces_nothing_the_second_time) {
  methane();
  Bond_detector::detect_bonds(*model);
  hints.clear();
  Bond_detector::detect_bonds(*model);
  EXPECT_EQ(model->bond_count(), 4);
  EXPECT_TRUE(hints.empty());
}

TEST_F(Bond_detection, existing_bonds_stay_and_get_no_twin) {
  methane();
  bond(model->atom(0), model->atom(2));
  model->atom(4).set_position(5, 5, 5);  // far away, yet its bond stays
  bond(model->atom(0), model->atom(4));
  Bond_detector::detect_bonds(*model);
  EXPECT_EQ(bonds_of(*model), (std::vector<std::string>{"0-2", "0-4", "0-1", "0-3"}));
}

TEST_F(Bond_detection, detection_again_replaces_the_single_bonds_the_distances_no_longer_give) {
  methane();
  model->atom(4).set_position(5, 5, 5);  // its C-H bond now spans 8 A
  bond(model->atom(0), model->atom(4));
  bond(model->atom(0), model->atom(1));
  atom("O", 20, 0, 0);
  atom("O", 24, 0, 0);
  bond(model->atom(5), model->atom(6), 'd');  // an order chosen by hand is no detection's
  atom("Na", 40, 0, 0);
  atom("Cl", 40, 4.884, 0);  // the rock-salt "bond" of fractional input read as angstrom
  bond(model->atom(7), model->atom(8));
  hints.clear();
  Bond_detector::redetect_bonds(*model);
  EXPECT_EQ(bonds_of(*model), (std::vector<std::string>{"0-1", "5-6", "0-2", "0-3"}));
  EXPECT_FALSE(hints.empty());
  // Nothing stale and nothing new: the bonds stay as they are.
  hints.clear();
  Bond_detector::redetect_bonds(*model);
  EXPECT_EQ(bonds_of(*model), (std::vector<std::string>{"0-1", "5-6", "0-2", "0-3"}));
  EXPECT_TRUE(hints.empty());
}

TEST_F(Bond_detection, a_model_without_atoms_is_left_alone) {
  Bond_detector::detect_bonds(*model);
  EXPECT_EQ(model->bond_count(), 0);
  EXPECT_TRUE(hints.empty());
  EXPECT_TRUE(user->reports.empty());
}

TEST_F(Bond_detection, a_pair_is_bonded_below_its_limit_only) {
  struct Case {
    const char* a;
    const char* b;
    double distance;
    bool bonded;
  };
  const Case cases[] = {
      {"C", "C", 1.54, true},  {"C", "C", 1.9, false},  {"C", "H", 1.09, true},
      {"C", "H", 1.40, false}, {"H", "H", 0.87, true},  {"H", "H", 0.90, false},
      {"Na", "Na", 0.5, false},
  };
  for (const Case& c : cases) {
    model->clear();
    atom(c.a);
    atom(c.b, c.distance);
    Bond_detector::detect_bonds(*model);
    EXPECT_EQ(model->bond_count(), c.bonded ? 1 : 0) << c.a << "-" << c.b << " at " << c.distance;
    EXPECT_TRUE(user->reports.empty()) << c.a << "-" << c.b;
  }
}

// Atoms piled at one place make a too-close pair of every two: the warning says how many there
// were, and the log lists only the first, so neither grows with the square of the atoms.
TEST_F(Bond_detection, atoms_piled_at_one_place_are_counted_and_a_bounded_number_is_logged) {
  for (int a = 0; a < 300; ++a) atom("C", 0, 0, 0);
  Bond_detector::detect_bonds(*model);
  EXPECT_EQ(model->bond_count(), 0);
  const std::string first = std::string("Atoms C 1 and C 2 are too close to each other.\nDistance is ") +
                            Text(0.0).c_str() + ". Min distance is " + Text(0.7 * (0.77 + 0.77)).c_str() + ".\n\n";
  EXPECT_EQ(user->reports,
            (std::vector<std::string>{"warning: Atoms too close to each other were not bonded to each other; the "
                                      "other bonds were detected.\n" + first +
                                      "44849 more pairs are too close; the first 100 are listed in the log.\n"}));
  EXPECT_EQ(output->prints.size(), 2 * Bond_detector::listed_close_pairs);
}

// A pair too close used to cost the whole model its bonds; now only that pair goes unbonded.
TEST_F(Bond_detection, atoms_too_close_are_left_unbonded_reported_by_number_and_the_rest_is_bonded) {
  methane();
  // Two carbons 1.0 A apart (the minimum is 0.7 * 1.54 = 1.078), met after methane's bonds.
  atom("C", 10, 0, 0);
  atom("C", 11, 0, 0);
  bond(model->atom(1), model->atom(2));  // kept whatever its length
  Bond_detector::detect_bonds(*model);

  EXPECT_EQ(bonds_of(*model), (std::vector<std::string>{"1-2", "0-1", "0-2", "0-3", "0-4"}));
  EXPECT_EQ(model->atom(5).bound_count(), 0);
  EXPECT_EQ(model->atom(6).bound_count(), 0);
  EXPECT_EQ(hints, (std::vector<int>{QV::Model_event::changed}));
  const std::string message = std::string("Atoms C 6 and C 7 are too close to each other.\nDistance is ") +
                              Text(1.0).c_str() + ". Min distance is " + Text(0.7 * (0.77 + 0.77)).c_str() +
                              ".\n\n";
  EXPECT_EQ(user->reports,
            (std::vector<std::string>{"warning: Atoms too close to each other were not bonded to each other; the "
                                      "other bonds were detected.\n" + message}));
  EXPECT_EQ(output->prints, (std::vector<std::string>{"\n=== Warning: ", message}));
  for (int i = 0; i < model->atom_count(); ++i) EXPECT_EQ(model->atom(i).kit().number(), i);
}

TEST_F(Bond_detection, every_close_pair_goes_to_the_log_and_the_user_is_warned_once) {
  atom("C");
  atom("C", 1.0);
  atom("O", 20);
  atom("H", 20.5);
  atom("C", 21.7);
  Bond_detector::detect_bonds(*model);
  EXPECT_EQ(user->reports, (std::vector<std::string>{
                               "warning: Atoms too close to each other were not bonded to each other; the other "
                               "bonds were detected.\nAtoms C 1 and C 2 are too close to each other.\n"
                               "Distance is 1. Min distance is 1.078.\n\n1 more such pairs are listed in the log.\n"}));
  ASSERT_EQ(output->prints.size(), 4u);
  EXPECT_EQ(output->prints[3], "Atoms O 3 and H 4 are too close to each other.\nDistance is 0.5. Min distance is " +
                                   std::string(Text(0.7 * (0.66 + 0.37)).c_str()) + ".\n\n");
  EXPECT_EQ(bonds_of(*model), (std::vector<std::string>{"2-4", "3-4"}));
}

// More bonds than one batch of bond making takes: every pair the search finds becomes a bond,
// in the order of the findings, each drawn ball and stick once.
TEST_F(Bond_detection, many_bonds_are_made_in_the_order_the_search_finds_them) {
  const double d = 1.09 / std::sqrt(3.0);
  for (int k = 0; k < 1100; ++k) {  // 4400 bonds
    const double x = 4.0 * (k % 40), y = 4.0 * (k / 40);
    atom("C", x, y, 0);
    atom("H", x + d, y + d, d);
    atom("H", x - d, y - d, d);
    atom("H", x - d, y + d, -d);
    atom("H", x + d, y - d, -d);
  }
  const Bond_detector::Findings found = Bond_detector::find_bonds(*model);
  ASSERT_EQ(found.bonds.size(), 4400u);
  Bond_detector::detect_bonds(*model);
  ASSERT_EQ(model->bond_count(), 4400);
  for (int i = 0; i < model->bond_count(); ++i) {
    const QV::Bond& bond = model->bond(i);
    ASSERT_EQ(&bond.atom(0), &model->atom(found.bonds[static_cast<std::size_t>(i)].first)) << i;
    ASSERT_EQ(&bond.atom(1), &model->atom(found.bonds[static_cast<std::size_t>(i)].second)) << i;
  }
  EXPECT_EQ(style_calls(0), "1");
  EXPECT_EQ(style_calls(4400 - 1), "1");
}

// Atoms at the far ends of a PDB file's coordinate columns: a grid over the whole box would
// need billions of cells, yet the model is detected like any other of its size.
TEST_F(Bond_detection, atoms_thousands_of_angstrom_apart_are_detected_like_any_others) {
  struct Case {
    double low, high;
  };
  for (const Case& c : {Case{-999, 9999}, Case{-800, 800}, Case{-999.999, -999.999 + 3000}}) {
    model->clear();
    atom("C", c.low, c.low, c.low);
    atom("C", c.high, c.high, c.high);
    atom("C", c.high + 1.54, c.high, c.high);
    atom("O", c.low, c.low + 1.43, c.low);
    Bond_detector::detect_bonds(*model);
    EXPECT_EQ(bonds_of(*model), (std::vector<std::string>{"0-3", "1-2"})) << c.low << " " << c.high;
    EXPECT_TRUE(user->reports.empty()) << c.low << " " << c.high;
  }
}

}  // namespace
