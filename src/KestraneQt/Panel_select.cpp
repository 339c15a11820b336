/*
 * Builds the selection panel's form on the right side and nothing more.
 */
#include "Panel_select.h"

namespace QV {

Panel_select::Panel_select() : Panel("Select", "right") { setupUi(this); }

Panel_select::~Panel_select() = default;

}  // namespace QV
