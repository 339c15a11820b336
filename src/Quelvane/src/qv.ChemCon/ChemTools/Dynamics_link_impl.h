#ifndef QV_CHEMTOOLS_DYNAMICS_LINK_IMPL_H
#define QV_CHEMTOOLS_DYNAMICS_LINK_IMPL_H

namespace QV {

// Gives the dynamics of the engine core the force field's missing-parameter bookkeeping, the Ad
// hoc switch and the pressure measure.
void register_dynamics_link();

}  // namespace QV

#endif
