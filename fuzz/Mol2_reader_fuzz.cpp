// The Mol2 reader under libFuzzer.
#include "Model_file_fuzz.h"
#include "Storable/Mol2_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static makes set-up run once per process, and each input rewrites the same .mol2 file.
  static const std::string path = km_fuzz::set_up(".mol2");
  return km_fuzz::read_as<QV::Mol2_file>(path, data, size);
}
