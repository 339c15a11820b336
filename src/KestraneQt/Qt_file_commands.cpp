#include "Qt_file_commands.h"

#include "Busy_cursor.h"
#include "Main_window.h"
#include "Main_window_user.h"
#include "Modal_dialogs.h"
#include "Model/Add_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Model_view_composite.h"
#include "Model/New_model.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "IO/User.h"
#include "Project/Project.h"
#include "Storable/Model_file.h"
#include "Storable/Storable.h"
#include "Util/Flaw.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTabBar>

#include <memory>

namespace QV {

QString Current_folder::shared_folder;
bool Current_folder::same_folder = true;
bool Current_folder::with_comments = false;

QStringList Qt_choose_file::list_filters(int mode) const {
  if (mode != 0 && mode != 1) QV_FLAW("@ Qt_choose_file::list_filters");
  QStringList out;
  if (!last_filter.isEmpty()) out << last_filter;
  QString any = "Any chemical (*.qvl ";
  bool first = true;
  QStringList lines;
  for (int i = 0; i < Model_file::count(); ++i) {
    const Model_file& format = Model_file::at(i);
    const QString title = format.title().to_QString();
    if (title == "Quelvane") continue;
    if (!(mode == 0 ? format.can_read() : format.can_write())) continue;
    QString line = title;
    for (int k = title.size(); k < 12; ++k) line += "  ";
    line += "  (";
    if (first)
      first = false;
    else
      any += " ";
    for (int e = 0; e < format.extension_count(); ++e) {
      if (e > 0) {
        line += " ";
        any += " ";
      }
      const QString pattern = "*." + format.extension(e).to_QString();
      line += pattern;
      any += pattern;
    }
    lines << line + ")";
  }
  any += ")";
  if (mode == 0) out << any << "Any files           (*.*)";
  out << "Quelvane      (*.qvl)" << lines;
  return out;
}

QString Qt_choose_file::chosen_format() const {
  const QString name = last_filter.left(last_filter.indexOf('(')).trimmed();
  if (name.isEmpty() || name == "Any files" || name == "Any chemical") return "auto detect";
  return name;
}

QString Qt_choose_file::start_directory() const {
  const QFileInfo start(start_folder());
  return start.isDir() ? start.absoluteFilePath() : start.absolutePath();
}

QStringList Qt_choose_file::choose(const QString& caption, bool save, bool several, int mode, const QString& start) {
  QFileDialog dialog(&Main_window::instance(), caption, start.isEmpty() ? start_folder() : start);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setMinimumSize(950, 580);
  dialog.setViewMode(QFileDialog::List);
  dialog.setNameFilters(list_filters(mode));
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog would ask about the name typed, which the format may change: the save asks
    // about the file it will write.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  if (run_modal(dialog) != QDialog::Accepted) return {};
  last_filter = dialog.selectedNameFilter();
  QStringList files = dialog.selectedFiles();
  // A name typed without a suffix takes the selected format's when saving; under a filter that
  // names no format it is a native file. (The dialog's own default suffix would be taken for
  // one the user typed.)
  if (save && chosen_format() == "auto detect")
    for (QString& file : files)
      if (QFileInfo(file).suffix().isEmpty()) file += ".qvl";
  return files;
}

Model* active_window_model() {
  auto* window = dynamic_cast<Model_RM_window*>(Main_window::instance().current_window_widget());
  return window ? &window->model() : nullptr;
}

namespace {

// A file opened a second time gets a window of its own, each with its own copy of the model:
// the user hears of the other window, whose saves would write over this one's and the reverse.
void say_if_open_elsewhere(Model& opened, const QFileInfo& file) {
  const QString path = file.canonicalFilePath();
  Project& project = Project::instance();
  for (int i = 0; i < project.model_count(); ++i) {
    Model& other = project.model(i);
    const Storable& storage = other.kit().storable();
    if (&other == &opened || !storage.is_named() || QFileInfo(storage.file_name().to_QString()).canonicalFilePath() != path)
      continue;
    const Text said = Text("The file ") + Text(file.absoluteFilePath()) + " is open in another window already, as the model " +
                      storage.file_name() +
                      ". Each window holds its own copy: a save in either asks before it writes over what the other saved.";
    User::instance().warning(said);
    User::instance().status(said);
    return;
  }
}

}  // namespace

void Qt_open::execute() {
  const QStringList files = choose("Open file", false, true, 0);
  const Text format = chosen_format();
  for (const QString& file : files) {
    const QFileInfo chosen(file);
    take_folder(chosen.absoluteFilePath());
    const Text path = chosen.absoluteFilePath();
    // The wait cursor from here until the model is drawn, or the open fails (before its message).
    // The window is repainted where the dialog was and the cursor shown before the read, which
    // processes no event until it ends.
    auto busy = std::make_unique<Busy_cursor>();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    New_model(path).execute();
    Model& model = Project::instance().current_model();
    Main_window_user::Error_record errors;
    // An empty window named after a file it does not hold would offer to save over that file,
    // and so would the dialogs starting on it: the window goes, the dialogs start in its folder.
    const auto refuse = [&] {
      model.close();
      take_folder(chosen.absolutePath());
    };
    try {
      // Through the model, so that its views and panels hear of the atoms read.
      model.load_replacing(path, format);
    } catch (...) {
      refuse();
      throw;
    }
    // The model takes the file's name only with its contents.
    if (!model.kit().storable().is_named()) {
      busy.reset();
      refuse();
      const Text why = errors.text().is_blank() ? Text("Can not open file ") + path + "." : errors.text();
      QMessageBox box(QMessageBox::Warning, "File not opened", why.to_QString(), QMessageBox::Ok,
                      &Main_window::instance());
      run_modal(box);
      continue;
    }
    say_if_open_elsewhere(model, chosen);
    model.kit().views().fit_to_screen();
    Model_view_composite& views = model.kit().views();
    for (int i = 0; i < views.size(); ++i)
      if (auto* window = dynamic_cast<Model_RM_window*>(&views.at(i)))
        if (Model_RM_widget* view = window->first_view()) view->keep_busy_until_drawn();
  }
}

void Qt_add::execute() {
  const QStringList files = choose("Choose a file to add", false, false, 0);
  if (files.isEmpty()) return;
  const QString path = QFileInfo(files.front()).absoluteFilePath();
  take_folder(path);
  Project::instance().current_model().kit().add_builder().add_file(path.toLocal8Bit().constData(),
                                                                   chosen_format().toLocal8Bit().constData());
}

void Qt_pull_on::execute() {
  const QStringList files = choose("Choose a file to pull on", false, false, 0);
  if (files.isEmpty()) return;
  const QString path = QFileInfo(files.front()).absoluteFilePath();
  take_folder(path);
  Project::instance().current_model().pull_on(path, chosen_format());
}

namespace {

// Whether the file, which the save is about to write, may be written. A save that would lose
// what the file there holds, or what the model holds that the format does not keep, happens
// only when the user says so, told what would be lost; so does the replacing of any existing
// file when ask_always (one that is not the model's own), and of the model's own file once
// another program or window has written over it. The format serves the model saved.
// Each question names this file, the one that will be written.
bool may_replace(const Model_file& format, const Text& file_name, bool ask_always) {
  // A folder is never replaced: the save fails and says so, with nothing to answer first.
  if (QFileInfo(file_name.to_QString()).isDir()) return true;
  const bool exists = QFileInfo::exists(file_name.to_QString());
  const Text lost = format.lost_by_saving(file_name);
  const Text changed = format.model().kit().storable().changed_on_disk(file_name);
  if (lost.is_blank() && changed.is_blank() && (!exists || !ask_always)) return true;
  Text question;
  if (!changed.is_blank())
    question = changed + "\n";
  else if (exists && ask_always)
    question = file_name + " already exists.\n";
  if (lost.is_blank())
    question = question + "Do you want to replace it?";
  else if (exists && ask_always)
    // Save as is the route the hint would point to: there it would read as the Save button's.
    question = question + lost + "\n\nReplace the file?";
  else if (exists)
    question = question + lost + "\n\nReplace the file? (Save as keeps it and writes a new one.)";
  else
    question = lost + "\n\nSave " + file_name + "?";
  QMessageBox box(QMessageBox::Question, exists ? "Replace file?" : "Save file?", question.to_QString(),
                  QMessageBox::Save | QMessageBox::Cancel, &Main_window::instance());
  box.setDefaultButton(QMessageBox::Cancel);
  return run_modal(box) == QMessageBox::Save;
}

// How a save of a model under its own name went.
enum class Written { saved, failed, kept, unnamed };

// Writes a named model under its name in its own format, telling the user how it went; unnamed
// when the model must go through Save as (never saved, or read from a format not written), kept
// when the user chose to keep the file as it is. A failure's message goes to failure.
Written write_named(Model& model, Text& failure) {
  Storable& storage = model.kit().storable();
  if (!storage.is_named() || !storage.file_type().can_write()) return Written::unnamed;
  const Text name = storage.file_name();
  if (!may_replace(storage.file_type(), name, false)) {
    User::instance().status(Text("File ") + name + " was not saved: it is kept as it was.");
    return Written::kept;
  }
  if (storage.write(Current_folder::with_comments, &failure)) {
    User::instance().status(Text("File ") + name + " saved.");
    return Written::saved;
  }
  User::instance().status(failure);
  User::instance().error(failure);
  return Written::failed;
}

// Makes the model's window the current one, so that Save as saves this model.
void make_window_current(Model& model) {
  model.kit().views().set_focus();
  Main_window& main = Main_window::instance();
  for (QMdiSubWindow* sub : main.MDI_panel->subWindowList())
    if (auto* window = dynamic_cast<Model_RM_window*>(sub->widget()))
      if (&window->model() == &model) main.MDI_panel->setActiveSubWindow(sub);
}

}  // namespace

bool save_model(Model& model, QString* not_saved) {
  Text failure;
  const Written written = write_named(model, failure);
  if (not_saved != nullptr) {
    if (written == Written::failed) *not_saved = failure.to_QString();
    if (written == Written::kept)
      *not_saved = (Text("File ") + model.kit().storable().file_name() + " was kept as it was.").to_QString();
  }
  if (written != Written::unnamed) return written == Written::saved;
  make_window_current(model);
  Qt_save_as save_as;
  save_as.execute();
  if (not_saved != nullptr) *not_saved = save_as.failure;
  return save_as.saved;
}

void Qt_save_all::execute() {
  Project& project = Project::instance();
  // The saves that did not happen, for the status line: a failure shown only on the Warn tab
  // would leave "saved" there.
  QStringList not_saved;
  for (int i = 0; i < project.model_count(); ++i) {
    QString why;
    save_model(project.model(i), &why);
    if (!why.isEmpty()) not_saved << why;
  }
  if (not_saved.size() == 1) User::instance().status(Text(not_saved.front()));
  if (not_saved.size() > 1)
    User::instance().status(Text(QString("%1 saves did not happen. ").arg(not_saved.size()) + not_saved.join(" ")));
}

namespace {

// Whether the folder is the other folder or lies below it, links resolved.
bool inside(const QString& folder, const QString& other) {
  const QString path = QFileInfo(folder).canonicalFilePath(), top = QFileInfo(other).canonicalFilePath();
  return !path.isEmpty() && !top.isEmpty() && (path == top || path.startsWith(top + "/"));
}

// Whether the file name ends in the extension of a format that is written, in any case.
bool names_written_format(const QString& file) {
  const Text format = Storable::detect_format(Text(file));
  return format != "unknown" && Model_file::by_title(format).can_write();
}

}  // namespace

void Qt_save_as::execute() {
  saved = false;
  failure.clear();
  // Without a model window there is nothing to save: no dialog either.
  Model* model = active_window_model();
  if (!model) return;
  // The dialog offers this model's name: its file, or its bare name in the start folder for a
  // model never saved (a file chosen last for another model must not be offered to be replaced).
  // The program's data folder (the examples, the kernels) is no place for a new model's file:
  // when the start folder lies in it, the Work folder is offered instead.
  const Storable& storage = model->kit().storable();
  const QString own = storage.file_name().to_QString();
  const QString folder = inside(start_directory(), Program_folders::data().to_QString())
                             ? QFileInfo(Program_folders::work().to_QString()).absoluteFilePath()
                             : start_directory();
  const QString offered = storage.is_named() ? QFileInfo(own).absoluteFilePath() : folder + "/" + QFileInfo(own).fileName();
  const QStringList files = choose("Save file as ...", true, false, 1, offered);
  if (files.isEmpty()) return;
  take_folder(QFileInfo(files.front()).absoluteFilePath());
  // A suffix the user typed that names a written format decides the format, whatever filter is
  // selected: "x.pdb" is saved as PDB.
  const Text format = names_written_format(files.front()) ? Text("auto detect") : Text(last_filter);
  // The filter may change the name's suffix: the question is about the file the save writes.
  Text type;
  const Text to_write = Storable::name_to_write(Text(files.front()), format, &type);
  std::unique_ptr<Model_file> as_written;
  if (type != "unknown") as_written.reset(Model_file::by_title(type).create(*model));
  if (as_written && !may_replace(*as_written, to_write, true)) {
    User::instance().status(Text("File ") + to_write + " was not saved: it is kept as it was.");
    return;
  }
  // A failed save is reported by the storage part; the window keeps its title.
  Text written, why;
  if (!model->kit().storable().save(files.front(), format, &written, with_comments, &why)) {
    failure = why.to_QString();
    return;
  }
  saved = true;
  Main_window& main = Main_window::instance();
  const QString name = written.to_QString();
  main.window_tab_bar->setTabText(main.window_tab_bar->currentIndex(), QFileInfo(name).fileName());
  if (QMdiSubWindow* sub = main.MDI_panel->currentSubWindow()) sub->setWindowTitle(name);
  if (QWidget* widget = main.current_window_widget()) widget->setWindowTitle(name);
}

void Qt_save::execute() {
  // A model read from a format we can not write is never written back to its file as if saved.
  if (Model* model = active_window_model()) save_model(*model);
}

}  // namespace QV
