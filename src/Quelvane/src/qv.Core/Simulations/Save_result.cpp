#include "Simulations/Save_result.h"

#include "IO/File_text_output.h"
#include "Storable/Xyz_file.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cstdio>

namespace QV {

Text Save_result::frame_name(int i) { return Program_folders::report() + "step " + Text(i) + ".xmol"; }

void Save_result::execute() {
  for (int i = 0; i < frame_limit; ++i) {
    const Text name = frame_name(i);
    if (std::FILE* existing = std::fopen(name.c_str(), "r")) {
      std::fclose(existing);
      continue;
    }
    // Written straight to the frame file: the model's own file name stays as it is.
    File_text_output out(name, "w");
    Xyz_file(*model_).write(out, false);
    return;
  }
}

}  // namespace QV
