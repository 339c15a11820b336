// The HyperChem reader under libFuzzer.
#include "Model_file_fuzz.h"
#include "Storable/Hyperchem_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Set-up runs on the first input only, and every later input overwrites this one file.
  static const std::string path = km_fuzz::set_up(".hin");
  return km_fuzz::read_as<QV::Hyperchem_file>(path, data, size);
}
