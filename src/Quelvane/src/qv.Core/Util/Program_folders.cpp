#include "Util/Program_folders.h"

#include <unistd.h>

#include <cstring>

namespace QV {

namespace {

char the_start_folder[Program_folders::start_folder_size] = "";

// The folder of the running executable (the working folder when it cannot be found).
void executable_folder(char (&path)[Program_folders::start_folder_size]) {
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) {
    if (!getcwd(path, sizeof path)) path[0] = '\0';
    return;
  }
  path[n] = '\0';
  char* slash = std::strrchr(path, '/');
  if (slash) *slash = '\0';
}

// The base as assigned, and the value it was last derived to; the base has not been assigned
// while it is empty or still holds that value. Never destroyed: objects that are destroyed at
// process exit may still ask for a folder.
struct Base_folder {
  Text value;
  Text derived;
};

Base_folder& the_base() {
  static Base_folder* const base = new Base_folder;
  return *base;
}

// The start folder's parent; a program that never set its start folder is taken to have been
// started from its executable's folder.
Text default_base() {
  if (the_start_folder[0] != '\0') return Text(the_start_folder) + "/../";
  char folder[Program_folders::start_folder_size];
  executable_folder(folder);
  return Text(folder) + "/../";
}

}  // namespace

const char* Program_folders::start_folder() { return the_start_folder; }

void Program_folders::set_start_folder(const char* folder) {
  if (!folder) folder = "";
  std::strncpy(the_start_folder, folder, start_folder_size - 1);
  the_start_folder[start_folder_size - 1] = '\0';
}

void Program_folders::set_start_folder_from_executable() {
  char path[start_folder_size];
  executable_folder(path);
  set_start_folder(path);
}

Text& Program_folders::base() {
  Base_folder& base = the_base();
  if (base.value.size() == 0 || base.value == base.derived) {
    base.derived = default_base();
    base.value = base.derived;
  }
  return base.value;
}

Text Program_folders::install_root() {
  const int n = static_cast<int>(std::strlen(the_start_folder));
  if (n < 3) return Text();
  Text root(the_start_folder);
  root[n - 3] = '\0';
  return root;
}

Text Program_folders::work() { return base() + "Work/"; }
Text Program_folders::doc() { return base() + "doc/"; }
Text Program_folders::data() { return base() + "data/"; }
Text Program_folders::report() { return base() + "Report/"; }
Text Program_folders::cp2k() { return base() + "CP2K/"; }
Text Program_folders::firefly() { return base() + "Firefly/"; }
Text Program_folders::nwchem() { return install_root() + "nwchem/"; }
Text Program_folders::nwchem_bin() { return install_root() + "nwchem/bin/"; }
Text Program_folders::images() { return data() + "Images/"; }
Text Program_folders::kernels() { return data() + "Kernels/"; }
Text Program_folders::repository() { return data() + "Repository/"; }
Text Program_folders::amino_acids() { return data() + "Repository/- Amino Acids/"; }
Text Program_folders::parameters() { return data() + "Parameters/"; }
Text Program_folders::icon() { return data() + "Icon/"; }
Text Program_folders::tests() { return data() + "Tests/"; }
Text Program_folders::tests_rubbish() { return data() + "TestsRubbish/"; }
Text Program_folders::force_field() { return data() + "ForceField/"; }

}  // namespace QV
