#ifndef KESTRANE_PANEL_PROTOCOL_H
#define KESTRANE_PANEL_PROTOCOL_H

#include "Dynamic_singleton.h"
#include "Panel.h"

class QHBoxLayout;
class QListView;
class QSlider;
class QSplitter;
class QToolButton;
class QVBoxLayout;

namespace QV {

// The form of the protocol panel, built in code with the widgets' object names.
struct Ui_Panel_protocol {
  QVBoxLayout* vboxLayout;
  QSplitter* splitter;
  QListView* listView_Protocols;
  QListView* listView_Protocol;
  QVBoxLayout* vboxLayout1;
  QHBoxLayout* hboxLayout;
  QToolButton* toolButton_Stop;
  QToolButton* toolButton_Back;
  QToolButton* toolButton_Start;
  QToolButton* toolButton_Forward;
  QToolButton* toolButton_Pause;
  QSlider* horizontalSlider;

  void setupUi(QWidget* form);
};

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
