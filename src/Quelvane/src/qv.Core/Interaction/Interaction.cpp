/*
 * Runs the evaluation steps in fixed order under a scoped busy mark.
 */
#include "Interaction/Interaction.h"

#include "Interaction/Lock.h"

namespace QV {

void Interaction::compute() {
  Lock<Interaction> lock(*this);
  clear();
  prepare();
  start();
  forces();
  finish();
}

}  // namespace QV
