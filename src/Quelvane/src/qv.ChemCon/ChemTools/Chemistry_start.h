#ifndef QV_CHEMTOOLS_CHEMISTRY_START_H
#define QV_CHEMTOOLS_CHEMISTRY_START_H

namespace QV {

// Connects the chemistry library to the engine core, which can not call it: the model files'
// link to the fine-type registry, the default force field and the force-field interaction of
// every model kit made from now on, and the fine-type names the atoms ask for (so that atoms typed C_alpha, C_amide or N_amide
// count as backbone). A program calls it once, after the engine start-up: the model prototype
// made there holds no force field.
void start_chemistry();

// The atoms' lookup: a fine type's name under the scheme "Name"; null when it has none there or
// the id is not registered.
const char* fine_type_descriptive_name(int fine_type_id);

}  // namespace QV

#endif
