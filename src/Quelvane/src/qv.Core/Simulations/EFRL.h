#ifndef QV_SIMULATIONS_EFRL_H
#define QV_SIMULATIONS_EFRL_H

#include "Simulations/Single_step_method.h"

namespace QV {

// The extended Forest-Ruth-like fourth-order integrators: four force evaluations per step with
// the coefficients xi, lambda and chi; the list is renewed every step.
class EFRL : public Single_step_method {
 public:
  void start() override { start_with_forces(); }
  virtual double xi() const = 0;
  virtual double lambda() const = 0;
  virtual double chi() const = 0;

 protected:
  EFRL() : Single_step_method(1, 0.5) {}
};

class VEFRL : public EFRL {
 public:
  QV_MD_METHOD_NAMES(VEFRL, "VEFRL", "Velocity Extended Forest-Ruth-Like", "VEFRL")
  void step() override;
  double xi() const override { return 0.164498651557576; }
  double lambda() const override { return -0.02094333910398989; }
  double chi() const override { return 1.235692651138917; }
};

class PEFRL : public EFRL {
 public:
  QV_MD_METHOD_NAMES(PEFRL, "PEFRL", "Position Extended Forest-Ruth-Like", "PEFRL")
  void step() override;
  double xi() const override { return 0.1786178958448091; }
  double lambda() const override { return -0.2123418310626054; }
  double chi() const override { return -0.0662645826698185; }
};

}  // namespace QV

#endif
