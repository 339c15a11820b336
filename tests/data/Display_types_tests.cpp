/*
 * Loads the shipped display-type table and checks that it holds exactly one row per element. Each
 * row must be named by an element symbol, have a radius between 0.5 and 3.5 and a colour read from
 * the file. Carbon's radius of 1.7 and oxygen's red of 255 are checked as spot values.
 */
#include "Model/View_atom_type_manager.h"

#include "Atom/Element.h"
#include "support/Shipped_display_types.h"

#include <gtest/gtest.h>

using QV::View_atom_type;
using QV::View_atom_type_manager;

namespace {

TEST(Shipped_display_types, every_element_of_the_table_has_a_row_with_a_radius_and_a_colour) {
  km_test::load_shipped_display_types();
  const View_atom_type_manager& table = View_atom_type_manager::instance();
  EXPECT_EQ(QV::Element::count, table.size());
  for (int i = 0; i < table.size(); ++i) {
    const View_atom_type& row = table.at(i);
    SCOPED_TRACE(row.name.c_str());
    EXPECT_TRUE(QV::Element::is_element(row.name.c_str()));
    EXPECT_GT(row.radius, 0.5);
    EXPECT_LT(row.radius, 3.5);
    // the default colour (255, 20, 147) means a colour field went unread
    EXPECT_FALSE(row.red == 255 && row.green == 20 && row.blue == 147);
  }
  EXPECT_DOUBLE_EQ(1.7, table.find("C").radius);
  EXPECT_EQ(table.find("O").red, 255);
}

}  // namespace
