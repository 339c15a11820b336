#ifndef KESTRANE_PANEL_SEQUENCE_H
#define KESTRANE_PANEL_SEQUENCE_H

#include "Dynamic_singleton.h"
#include "Panel.h"
#include "ui_Panel_sequence.h"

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
