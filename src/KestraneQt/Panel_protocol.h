#ifndef KESTRANE_PANEL_PROTOCOL_H
#define KESTRANE_PANEL_PROTOCOL_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "ui_Panel_protocol.h"

namespace QV {

// The form of the protocol panel: the protocols, the stages of one, player buttons of its own
// and a slider. Its widgets do nothing yet; the panel is reached only through the registered
// Show_protocol service.
class Panel_protocol : public Panel, public Ui_Panel_protocol, public Dynamic_singleton<Panel_protocol> {
  Q_OBJECT

 public:
  Panel_protocol();
  ~Panel_protocol() override;
};

}  // namespace QV

#endif
