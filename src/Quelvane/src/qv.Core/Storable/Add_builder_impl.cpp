/*
 * Makes, from the prototype, a builder bound to the given model.
 */
#include "Storable/Add_builder_impl.h"

namespace QV {

Add_builder* Add_builder_impl::create(Model& model) const { return new Add_builder_impl(model); }

}  // namespace QV
