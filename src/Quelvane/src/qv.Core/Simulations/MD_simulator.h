#ifndef QV_SIMULATIONS_MD_SIMULATOR_H
#define QV_SIMULATIONS_MD_SIMULATOR_H

#include "Util/DbC.h"

namespace QV {

class Text;

// A molecular-dynamics simulator of one model.
class MD_simulator : public DbC {
 public:
  ~MD_simulator() override = default;
  // The integration method by name ("HMC": hybrid Monte Carlo).
  virtual void set_method(const Text& name) = 0;
  virtual const Text& method() const = 0;
};

}  // namespace QV

#endif
