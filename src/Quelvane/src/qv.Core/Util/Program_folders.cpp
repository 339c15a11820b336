#include "Util/Program_folders.h"

#include <unistd.h>

#include <cstring>

namespace QV {

namespace {

char the_start_folder[Program_folders::start_folder_size] = "";

}  // namespace

const char* Program_folders::start_folder() { return the_start_folder; }

void Program_folders::set_start_folder(const char* folder) {
  if (!folder) folder = "";
  std::strncpy(the_start_folder, folder, start_folder_size - 1);
  the_start_folder[start_folder_size - 1] = '\0';
}

void Program_folders::set_start_folder_from_executable() {
  char path[start_folder_size];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) {
    if (!getcwd(path, sizeof path)) path[0] = '\0';
    set_start_folder(path);
    return;
  }
  path[n] = '\0';
  char* slash = std::strrchr(path, '/');
  if (slash) *slash = '\0';
  set_start_folder(path);
}

Text& Program_folders::base() {
  static Text the_base = Text(the_start_folder) + "/../";
  return the_base;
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
