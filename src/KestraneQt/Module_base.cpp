/*
 * Implements the File and Help entries and registers them. The two toggles write static flags of
 * Current_folder, and Close all goes to the main window. install sets the shared folder to the
 * program's work folder, adds the entries in menu order, and then loads the fine-type table.
 * Module_help and Module_ are singletons with nothing to install, created under their own module
 * names.
 */
#include "Module_base.h"

#include "ChemTools/Fine_type.h"
#include "Controller/Shell_commands.h"
#include "Factory/Prototype_repository.h"
#include "Failure_report.h"
#include "Main_window.h"
#include "Model/Model.h"
#include "Model/New_model.h"
#include "Qt_file_commands.h"
#include "Util/Program_folders.h"



namespace QV {

// These commands keep no state of their own; each writes a static flag of Current_folder.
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
  // Set before any file command is added.
  Current_folder::shared_folder = Program_folders::work().to_QString();
  add(new Qt_open, {"&File", "&Open", "Ctrl+O", "File", "open.png", "Load model from file."});
  add(new New_model("New"), {"&File", "&New", "Ctrl+N", "File", "new.png", "Create new model."});
  add(new Qt_add, {"&File", "&Add", "", "", "", "Merge models."});
  add(new Qt_pull_on, {"&File", "&Pull on", "", "", "", "Pull on current model."});
  add_separator("&File");
  add(new Same_folder, {"&File", "The same &folder"}, true);
  add_separator("&File");
  add(new Qt_save_as, {"&File", "Sa&ve as..."});
  add(new Qt_save, {"&File", "&Save", "Ctrl+S", "File", "save.png"});
  add(new Qt_save_all, {"&File", "Save A&ll", "", "File", "save_all.png"});
  add(new Write_files_with_comments, {"&File", "With &comments"}, false);
  add_separator("&File");
  add(new Close_all, {"&File", "&Close All"});
  // Exit, Contents and About are copies of the objects held in the prototype repository.
  add(prototype<Exit>().clone(), {"&File", "E&xit"});
  add(prototype<Contents>().clone(), {"&Help", "&Contents"});
  add(prototype<About>().clone(), {"&Help", "&About"});
  // The fine types every reader and force field names atoms by. A broken file is reported by
  // the storage part, any other failure here to the user; the install goes on either way. An
  // installation without the file has no types to read.
  try {
    Fine_type::read_shipped_table();
  } catch (...) {
    // A failure is reported and install returns normally, so the entries above stay in place.
    report_failure_to_user("Reading the fine types");
  }
}

Module_help& Module_help::instance() {
  static Module_help the_module;
  return the_module;
}

Module_help::Module_help() : Module("Help") {}
Module_help::~Module_help() = default;

Module_& Module_::instance() {
  static Module_ the_module;
  return the_module;
}

Module_::Module_() : Module("!!!") {}
Module_::~Module_() = default;

}  // namespace QV
