#ifndef KESTRANE_PANEL_SEQUENCE_H
#define KESTRANE_PANEL_SEQUENCE_H

#include "Dynamic_singleton.h"
#include "Panel.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

// The form of the sequence panel: the button row above the text of residue aliases.
class Ui_Panel_sequence {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QFrame* frame = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton* pushButton_Apply = nullptr;
  QCheckBox* checkBox_Auto_apply = nullptr;
  QPushButton* pushButton_Cancel = nullptr;
  QCheckBox* checkBox_threading = nullptr;
  QPushButton* pushButton_New = nullptr;
  QComboBox* comboBox = nullptr;
  QPushButton* pushButton_Delete = nullptr;
  QComboBox* comboBox_Alias = nullptr;
  QTextEdit* textEdit = nullptr;

  void setupUi(QWidget* panel);
};

namespace QV {

class Text;

// The "Sequence" page of the bottom tab area: a text of residue aliases (the words by which the
// residue files of the chain panel's folder name themselves), built on Apply into the current
// model's last chain, one residue per alias, each new residue taking the next conformation of the
// chain panel. The text is the queue of residues still to build: a build empties it, a failed
// one keeps it.
class Panel_sequence : public Panel, public Ui_Panel_sequence, public Dynamic_singleton<Panel_sequence> {
  Q_OBJECT

 public:
  Panel_sequence();
  ~Panel_sequence() override;

  // Writes the alias of the residue file name + ".qvl" of the chain panel's folder at the cursor,
  // then applies when "Auto" is checked.
  void insert_residue(const Text& name);

 public slots:
  void apply();
  void cancel();
};

}  // namespace QV

#endif
