#ifndef KESTRANE_FIREFLY_INPUT_H
#define KESTRANE_FIREFLY_INPUT_H

#include "Util/Text.h"

namespace QV {

class Model;

// The choices of the Firefly form that its input file is written from.
struct Firefly_options {
  Text run_type = "ENERGY";  // "ENERGY", "Extrapolation", "Electrostatics", "OPTIMIZE": also the page
  Text correlation = "MP2";  // "HF", "MP2", "MP3", "MP4" or "DFT"
  Text functional = "PBE0";
  Text basis_tab = "Standard";  // "Standard", "Assembly" or "Options"
  Text standard_basis = "6-311+G(2d,p)";
  int gauss = 6;
  Text assembly_basis = "RM1";
  bool diffSP = false, diffS = false, f_functions = false, split3 = false, split2 = false;
  int d_functions = 1, p_functions = 0;
  Text split3_text = ".3,.73,1.8", split2_text = "0.4,1.4";
  int multiplicity = 1;
  Text memory = "0.56E8";
  Text coordinates = "UNIQUE";
  int nprint = -2;
  Text accuracy = "Normal";  // "Normal", "Accurate" or "Fast"
  int charge = 0;
  Text constraint = "CHARGE";
  int nfreq = -99, maxpdc = 100000;
  double vdwscl = 1.1, vdwinc = 0.2;
  int layer = 1, iemom = 2;
  Text gradient = "1e-06";
  int method = 0;  // index of the optimiser: GDIIS, QA, NR, RFO, SCHLEGEL, CONOPT
  int nstep = 2000;
  double dxmax = 0.1, trmax = 0.2;
};

// Why no program can run the job, or the empty text: the model's electrons (its atoms' less the
// charge) must be at least the unpaired ones the multiplicity asks for, and both odd or both even.
Text firefly_refusal(const Firefly_options& options, const Model& model);

// Correlation may be asked for unless a semi-empirical method is assembled.
bool firefly_correlation_allowed(const Firefly_options& options);
// The correlation-consistent sets and sbsse-2 are spherical.
bool firefly_spherical_basis(const Firefly_options& options);
// The $BASIS lines; `library` gets the external basis library they name (empty for built-in sets).
Text firefly_basis_text(const Firefly_options& options, Text& library);
// The $DATA group of the model.
Text firefly_data_text(const Model& model);

// The whole "input" file, starting with the given first line; `library` as for the basis text.
Text firefly_input(const Firefly_options& options, const Model& model, const char* first_line, Text& library);

// The limit E of E_X = E + A·X^α through (X, Ex) and (Y, Ey); false when X equals Y or the
// result is not a finite number.
bool extrapolated_energy(double ex, double ey, double x, double y, double alpha, double& energy);

}  // namespace QV

#endif
