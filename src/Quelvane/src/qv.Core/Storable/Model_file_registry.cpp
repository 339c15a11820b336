#include "Storable/Hyperchem_file.h"
#include "Storable/Model_file.h"
#include "Storable/Mol2_file.h"
#include "Storable/Pdb_file.h"
#include "Storable/Quelvane_file.h"
#include "Storable/Xyz_file.h"
#include "Util/Flaw.h"

#include <vector>

namespace QV {

namespace {

// The one list of formats, in the order the file dialogs show them and detection tries them.
// Kept explicit so that the order never depends on how static objects happen to be initialised.
const std::vector<const Model_file*>& registry() {
  static const Hyperchem_file hyperchem;
  static const Mol2_file mol2;
  static const Quelvane_file quelvane;
  static const Pdb_file pdb;
  static const Xyz_file xyz;
  static const std::vector<const Model_file*> list{&hyperchem, &mol2, &quelvane, &pdb, &xyz};
  return list;
}

}  // namespace

int Model_file::count() { return static_cast<int>(registry().size()); }

const Model_file& Model_file::at(int i) { return *registry()[static_cast<std::size_t>(i)]; }

const Model_file& Model_file::by_title(const Text& title) {
  for (const Model_file* type : registry())
    if (type->title() == title) return *type;
  QV_FLAW(Text("No file type '") + title + "'.");
}

}  // namespace QV
