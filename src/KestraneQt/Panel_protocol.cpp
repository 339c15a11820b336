#include "Panel_protocol.h"

#include "Form_naming.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QListView>
#include <QSlider>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace QV {

namespace {

QToolButton* player_button(const char* name, int size) {
  QToolButton* button = named(new QToolButton, name);
  button->setAutoRaise(true);
  button->setIconSize(QSize(size, size));
  return button;
}

}  // namespace

void Ui_Panel_protocol::setupUi(QWidget* form) {
  form->setObjectName("Panel_protocol");
  form->setWindowTitle("Form");
  vboxLayout = named(new QVBoxLayout(form), "vboxLayout");
  splitter = named(new QSplitter(Qt::Vertical), "splitter");
  listView_Protocols = named(new QListView, "listView_Protocols");
  listView_Protocol = named(new QListView, "listView_Protocol");
  splitter->addWidget(listView_Protocols);
  splitter->addWidget(listView_Protocol);
  vboxLayout->addWidget(splitter);
  vboxLayout1 = named(new QVBoxLayout, "vboxLayout1");
  hboxLayout = named(new QHBoxLayout, "hboxLayout");
  hboxLayout->setSpacing(0);
  toolButton_Stop = player_button("toolButton_Stop", 22);
  toolButton_Back = player_button("toolButton_Back", 22);
  toolButton_Start = player_button("toolButton_Start", 28);
  toolButton_Start->setArrowType(Qt::NoArrow);
  toolButton_Forward = player_button("toolButton_Forward", 22);
  toolButton_Pause = player_button("toolButton_Pause", 22);
  for (QToolButton* b : {toolButton_Stop, toolButton_Back, toolButton_Start, toolButton_Forward, toolButton_Pause})
    hboxLayout->addWidget(b);
  vboxLayout1->addLayout(hboxLayout);
  horizontalSlider = named(new QSlider(Qt::Horizontal), "horizontalSlider");
  vboxLayout1->addWidget(horizontalSlider);
  vboxLayout->addLayout(vboxLayout1);
}

Panel_protocol::Panel_protocol() : Panel("Protocol", "right") {
  setupUi(this);
  const Text folder = Program_folders::icon();
  const std::pair<QToolButton*, const char*> icons[] = {{toolButton_Start, "Player/Start.png"},
                                                        {toolButton_Pause, "Player/Pause.png"},
                                                        {toolButton_Stop, "Player/Stop.png"},
                                                        {toolButton_Back, "Player/Back.png"},
                                                        {toolButton_Forward, "Player/Forward.png"}};
  for (const auto& icon : icons) icon.first->setIcon(QIcon((folder + icon.second).to_QString()));
}

Panel_protocol::~Panel_protocol() = default;

}  // namespace QV
