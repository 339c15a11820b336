#ifndef QV_SIMULATIONS_DYNAMICS_LINK_H
#define QV_SIMULATIONS_DYNAMICS_LINK_H

namespace QV {

class Force_field;
class Model;

// What the dynamics needs of the chemistry library, which sits above the engine core: the force
// field's missing-parameter bookkeeping, the Ad hoc switch and the pressure of a model. The
// chemistry library registers it at start-up; without it (engine-only programs and tests) no
// parameter is counted missing, Ad hoc is off and the pressure is 0.
struct Dynamics_link {
  void (*reset_errors)(Force_field& force_field, bool report);
  int (*missing_count)(const Force_field& force_field);
  bool (*ad_hoc)();
  double (*pressure)(Model& model);

  // The link every later call uses (null: none). It must outlive them.
  static void set(const Dynamics_link* link);
  static const Dynamics_link* get();
};

}  // namespace QV

#endif
