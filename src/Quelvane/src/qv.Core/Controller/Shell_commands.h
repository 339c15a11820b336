#ifndef QV_CONTROLLER_SHELL_COMMANDS_H
#define QV_CONTROLLER_SHELL_COMMANDS_H

#include "Event/Command.h"

namespace QV {

// The commands of the program's shell that menu modules look up in the prototype repository by
// these types and install as clones; the running front end registers what they do.
class Exit : public Cloneable_command {};      // leave the program
class Contents : public Cloneable_command {};  // open the documentation page
class Discuss : public Cloneable_command {};   // open the discussion page
class About : public Cloneable_command {};     // show the About dialog

}  // namespace QV

#endif
