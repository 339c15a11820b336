#ifndef KM_TESTS_GUI_PROBED_WIDGETS_H
#define KM_TESTS_GUI_PROBED_WIDGETS_H

#include "support/Child_program.h"

#include <optional>
#include <string>
#include <utility>

namespace km_test {

// The widgets of a program started with `environment()`, which loads the test probe: where a
// widget of a given object name stands, asked through files in the given folder.
class Probed_widgets {
 public:
  explicit Probed_widgets(const std::string& folder);
  Environment_changes environment() const;
  // The centre of the shown widget of that object name, in pixels from its window's top-left
  // corner (as X_user::click_pixel takes it), waited for up to `seconds`; none when no such widget
  // is shown or the program did not answer.
  std::optional<std::pair<int, int>> centre(const std::string& object_name, double seconds) const;

 private:
  std::string folder_;
};

}  // namespace km_test

#endif
