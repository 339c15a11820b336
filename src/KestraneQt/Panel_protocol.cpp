/*
 * Builds the protocol panel's form and gives its five player buttons their icons. Each icon path
 * is the program's icon folder text joined with a relative name such as "Player/Start.png" and
 * turned into a QString for QIcon.
 */
#include "Panel_protocol.h"

#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QIcon>
#include <QToolButton>

namespace QV {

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
