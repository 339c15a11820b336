#ifndef KESTRANE_PANEL_SELECT_H
#define KESTRANE_PANEL_SELECT_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "ui_Panel_select.h"

namespace QV {

// The form of the selection panel: criteria by models, the selection, groups, chains,
// residues, molecules and atoms. Its widgets do nothing yet; the panel is reached only through
// the registered Select service.
class Panel_select : public Panel, public Ui_Panel_select, public Dynamic_singleton<Panel_select> {
  Q_OBJECT

 public:
  Panel_select();
  ~Panel_select() override;
};

}  // namespace QV

#endif
