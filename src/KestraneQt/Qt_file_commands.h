#ifndef KM_KESTRANEQT_QT_FILE_COMMANDS_H
#define KM_KESTRANEQT_QT_FILE_COMMANDS_H

#include "Util/DbC.h"
#include "Event/Command.h"

#include <QString>
#include <QStringList>

class QFileDialog;

namespace QV {

class Model;

// Where a file command's dialogs start: its own last file, or the shared folder while the
// File menu's "The same folder" is on.
class Current_folder {
 public:
  Current_folder() : folder(shared_folder) {}
  QString folder;

  static QString shared_folder;  // the Work folder, set at start-up
  static bool same_folder;       // on at start
  static bool with_comments;     // every save passes it to the writer; off at start

 protected:
  QString start_folder() const { return same_folder ? shared_folder : folder; }
  void take_folder(const QString& path) { (same_folder ? shared_folder : folder) = path; }
};

// A file command with a Qt file dialog whose filters come from the model-file registry.
class Qt_choose_file : public DbC, public Current_folder {
 public:
  // Mode 0: the formats that can be read; 1: those that can be written. The filter chosen last
  // comes first.
  QStringList list_filters(int mode) const;
  // The format the last filter names, "auto detect" for the "Any ..." lines.
  QString chosen_format() const;

  QString last_filter;

 protected:
  // Runs the dialog through the modal seam; the chosen files, none when it was cancelled. The
  // dialog starts at `start` when given, else at the start folder.
  QStringList choose(const QString& caption, bool save, bool several, int mode, const QString& start = QString());
  // The folder the start folder names (it may name a file chosen last).
  QString start_directory() const;
  bool invariant() const override { return true; }
};

// File > Open: every chosen file in a model window of its own, its views fitted. A file the
// model does not take leaves no window: a box says why.
class Qt_open : public Cloneable_command, public Qt_choose_file {
 public:
  void execute() override;
  Qt_open* clone() const override { return new Qt_open; }
};

// File > Add: the chosen file is added to the current model through its addition builder.
class Qt_add : public Cloneable_command, public Qt_choose_file {
 public:
  void execute() override;
  Qt_add* clone() const override { return new Qt_add; }
};

// File > Pull on: the current model's atoms take the coordinates of the chosen file.
class Qt_pull_on : public Cloneable_command, public Qt_choose_file {
 public:
  void execute() override;
  Qt_pull_on* clone() const override { return new Qt_pull_on; }
};

// Writes every named model under its name; each other one gets its window focused and the
// Save-as dialog. The status line names every save that did not happen, and why.
class Qt_save_all : public Cloneable_command, public Qt_choose_file {
 public:
  void execute() override;
  Qt_save_all* clone() const override { return new Qt_save_all; }
};

// Saves the model of the current model window under a chosen name; its tab and window take
// that name. The dialog offers the model's own name. Nothing happens without a model window.
class Qt_save_as : public Cloneable_command, public Qt_choose_file {
 public:
  void execute() override;
  Qt_save_as* clone() const override { return new Qt_save_as; }

  // How the last execute went: whether the model was saved, and the message of a save that failed.
  bool saved = false;
  QString failure;
};

// Writes the model of the current model window under its name; a model never saved, or read
// from a format that can not be written, goes to Save as. Writing over a file that holds records
// the format neither reads nor writes asks first, saying what would be lost.
class Qt_save : public Cloneable_command, public Qt_choose_file {
 public:
  void execute() override;
  Qt_save* clone() const override { return new Qt_save; }
};

// The one way the shell saves a model (Save, Save All, the close question): under its name in
// its format, or through Save as with its window current. True when it was saved; a failure has
// been reported, a cancel or a refusal to replace says nothing more. not_saved, when given,
// receives why a save that was tried did not happen (empty otherwise).
bool save_model(Model& model, QString* not_saved = nullptr);

// The model of the current model window, or null when there is none.
Model* active_window_model();

}  // namespace QV

#endif
