#ifndef QV_UTIL_PROGRAM_FOLDERS_H
#define QV_UTIL_PROGRAM_FOLDERS_H

#include "Util/Text.h"

namespace QV {

// The fixed folder tree the program reads and writes below one base folder.
// Every accessor returns a fresh path ending in '/', ready to have a file name appended.
class Program_folders {
 public:
  enum { start_folder_size = 1000 };

  // The folder the program was started from (the executable's folder); filled once at start.
  static const char* start_folder();
  static void set_start_folder(const char* folder);
  // Fills the start folder with the folder of the running executable.
  static void set_start_folder_from_executable();

  // The base folder; assignable. Until another value is assigned it is derived afresh on every
  // call from the start folder as it is then (its parent; with no start folder set, the parent
  // of the executable's folder). Assigning the empty text returns it to that default.
  static Text& base();
  // The start folder without its last three characters (the folder above "bin").
  static Text install_root();

  static Text work();
  static Text doc();
  static Text data();
  static Text report();
  static Text cp2k();
  static Text firefly();
  static Text nwchem();
  static Text nwchem_bin();
  static Text images();
  static Text kernels();
  static Text repository();
  static Text amino_acids();
  static Text parameters();
  static Text icon();
  static Text tests();
  static Text tests_rubbish();
  static Text force_field();
};

}  // namespace QV

#endif
