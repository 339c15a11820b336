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

// The tool panels the menus open. The menu modules do not link the window library, so each
// panel is reached through the command the front end registers for it.
class Show_geometry : public Cloneable_command {};        // the geometry panel
class Show_model_movement : public Cloneable_command {};  // the move-model panel
class Show_monitor : public Cloneable_command {};         // the monitors panel
class Show_force_field : public Cloneable_command {};     // the force-field panel
class Show_performance : public Cloneable_command {};     // the performance panel
class Show_profiler : public Cloneable_command {};        // the profiler panel
class Show_information : public Cloneable_command {};     // the current model's summary, into the log
class Set_Z_viewpoint : public Cloneable_command {};      // the current view looks along Z again

// The selection and protocol forms; registered by the front end, looked up by nothing yet.
class Select : public Cloneable_command {};         // the selection panel
class Show_protocol : public Cloneable_command {};  // the protocol panel

}  // namespace QV

#endif
