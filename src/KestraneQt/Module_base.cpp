#include "Module_base.h"

#include "Controller/Shell_commands.h"
#include "Factory/Prototype_repository.h"
#include "Failure_report.h"
#include "Main_window.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Qt_file_commands.h"
#include "Storable/Storable.h"
#include "Util/Program_folders.h"

#include <QFileInfo>

#include <memory>

namespace QV {

void Module_base::Same_folder::execute(bool on) { Current_folder::same_folder = on; }
void Module_base::Write_files_with_comments::execute(bool on) { Current_folder::with_comments = on; }
void Module_base::Close_all::execute() { Main_window::instance().close_all(); }

Module_base& Module_base::instance() {
  static Module_base the_module;
  return the_module;
}

Module_base::Module_base() : Module("Base") {}
Module_base::~Module_base() = default;

void Module_base::install() {
  Current_folder::shared_folder = Program_folders::work().to_QString();
  {
    Module_void_handle h = add(new Qt_open);
    h.menu = "&File";
    h.item = "&Open";
    h.shortcut = "Ctrl+O";
    h.tool_bar = "File";
    h.icon = "open.png";
    h.tip = "Load model from file.";
  }
  {
    Module_void_handle h = add(new New_model("New"));
    h.menu = "&File";
    h.item = "&New";
    h.shortcut = "Ctrl+N";
    h.tool_bar = "File";
    h.icon = "new.png";
    h.tip = "Create new model.";
  }
  {
    Module_void_handle h = add(new Qt_add);
    h.menu = "&File";
    h.item = "&Add";
    h.tip = "Merge models.";
  }
  {
    Module_void_handle h = add(new Qt_pull_on);
    h.menu = "&File";
    h.item = "&Pull on";
    h.tip = "Pull on current model.";
  }
  add_separator("&File");
  {
    Module_bool_handle h = add(new Same_folder);
    h.menu = "&File";
    h.item = "The same &folder";
    h.checked = true;
  }
  add_separator("&File");
  {
    Module_void_handle h = add(new Qt_save_as);
    h.menu = "&File";
    h.item = "Sa&ve as...";
  }
  {
    Module_void_handle h = add(new Qt_save);
    h.menu = "&File";
    h.item = "&Save";
    h.shortcut = "Ctrl+S";
    h.tool_bar = "File";
    h.icon = "save.png";
  }
  {
    Module_void_handle h = add(new Qt_save_all);
    h.menu = "&File";
    h.item = "Save A&ll";
    h.tool_bar = "File";
    h.icon = "save_all.png";
  }
  {
    Module_bool_handle h = add(new Write_files_with_comments);
    h.menu = "&File";
    h.item = "With &comments";
    h.checked = false;
  }
  add_separator("&File");
  {
    Module_void_handle h = add(new Close_all);
    h.menu = "&File";
    h.item = "&Close All";
  }
  {
    Module_void_handle h = add(prototype<Exit>().clone());
    h.menu = "&File";
    h.item = "E&xit";
  }
  {
    Module_void_handle h = add(prototype<Contents>().clone());
    h.menu = "&Help";
    h.item = "&Contents";
  }
  {
    Module_void_handle h = add(prototype<About>().clone());
    h.menu = "&Help";
    h.item = "&About";
  }
  // The fine types every reader and force field names atoms by. A broken file is reported by
  // the storage part, any other failure here to the user; the install goes on either way. An
  // installation without the file has no types to read.
  const Text fine_types = Program_folders::force_field() + "FineType.qvl";
  if (!QFileInfo::exists(fine_types.to_QString())) return;
  try {
    std::unique_ptr<Model> table(prototype<Model>().clone());
    table->kit().storable().open(fine_types, "auto detect");
  } catch (...) {
    report_failure_to_user("Reading the fine types");
  }
}

}  // namespace QV
