#ifndef QV_FACTORY_DEFAULT_PROTOTYPES_H
#define QV_FACTORY_DEFAULT_PROTOTYPES_H

namespace QV {

class Add_builder;

// Files the engine's default prototypes in the prototype repository, each adopted and filed under
// its interface pointer type, in the order new objects need them: the identity (ID*), the atom
// (Atom*: a carbon with a default HyperChem record), the bond (Bond*), the distance restraint
// (Distance_restraint*), the residue (Residue*), the joint (Joint*), the molecule (Molecule*), the
// model (Model*, with its kit in the prototype form) and the model-addition builder (Add_builder*).
// The engine start-up calls it once; every call files new objects. Without an installed
// add-builder maker the ninth entry is left out, and asking a model for its add builder fails.
void register_default_prototypes();

// The add builder is an editor, made by the building library above the core; that library
// installs its maker so that the ninth prototype is still filed in its place.
using Add_builder_maker = Add_builder* (*)();
void set_add_builder_maker(Add_builder_maker make);

}  // namespace QV

#endif
