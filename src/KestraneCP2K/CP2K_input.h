#ifndef KESTRANE_CP2K_INPUT_H
#define KESTRANE_CP2K_INPUT_H

#include "Util/Text.h"

namespace QV {

class Model;

// The choices of the CP2K form that its input file is written from.
struct CP2K_options {
  Text run_type = "Energy";  // "Energy" or "Electrostatics" (RESP charges): also the options page
  Text functional = "BLYP";  // "BLYP", "PADE (LDA)" or "PBE"
  double cutoff = 180;
  double cell = 20;  // edge of the cubic cell, Å
  Text basis = "aug-DZVP-GTH";
  Text accuracy = "Fast";  // "Fast" or "Accurate"
  int charge = 0;
  double rmin = 3, rmax = 3.5;
  int stride = 2;
};

// Why CP2K can not take the job, or the empty text: only H, C, N and O have basis and
// pseudopotential sections, and the "DZV-GTH" basis exists for hydrogen only.
Text cp2k_refusal(const CP2K_options& options, const Model& model);

// The whole "CP2K.input" for the model. Fails with "Unknown DFT" for a functional outside the three.
Text cp2k_input(const CP2K_options& options, const Model& model);

}  // namespace QV

#endif
