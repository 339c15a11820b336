#ifndef KESTRANE_PANEL_SEQUENCE_EDITOR_H
#define KESTRANE_PANEL_SEQUENCE_EDITOR_H

#include "Dynamic_singleton.h"
#include "Model/Torsion_setter.h"
#include "Panel.h"
#include "ui_Panel_sequence_editor.h"

#include <QDir>

#include <memory>

class QAction;
class QListWidgetItem;

namespace QV {

class Model_impl;
class Quelvane_file;

// The "Chain" page of the middle tab area: the residue folders of the repository, one button per
// residue file of the chosen folder (a button writes the residue's alias into the sequence
// panel), the folder's conformation files and the torsions of one conformation, which the
// sequence panel gives to the residues it builds.
class Panel_sequence_editor : public Panel,
                              public Ui_Panel_sequence_editor,
                              public Dynamic_singleton<Panel_sequence_editor> {
  Q_OBJECT

 public:
  Panel_sequence_editor();
  ~Panel_sequence_editor() override;

  // The folder whose sub-folders the chain-type list shows.
  QDir folder;
  // The torsions of the conformation file read last.
  Torsion_setter conformations;

  void clear_conformation();

 public slots:
  QDir repository() const;
  void change_repository(QListWidgetItem* item);
  void renew_chain_type();
  void renew_residues();
  void renew_conformational_type();
  void renew_conformation_N();
  void renew_conformation();
  void add_residue(QAction* action);

 private:
  std::unique_ptr<Model_impl> conformation_model_;
  std::unique_ptr<Quelvane_file> conformation_reader_;
};

}  // namespace QV

#endif
