#ifndef QV_CHEMTOOLS_MODEL_FORCE_FIELD_H
#define QV_CHEMTOOLS_MODEL_FORCE_FIELD_H

namespace QV {

class Force_field;
class Model_kit;
class Text;

// Makes every model kit built from now on hold a default force field (read from "default.ff");
// called once at start-up by programs that use force fields.
void register_model_force_field();

// The force field of the model's kit; a kit without one fails with "No force field.".
Force_field& force_field(Model_kit& kit);

// Gives the model the named force field, which replaces and deletes the old one, then types the
// atoms: each atom with a fine type that maps to a micro-object type under the force field's
// name gets that type, the type's mass as its mass, the mapping's charge when the mapping has
// one, and its induction quantity from the force field's per-type charges (the atom's charge
// where the table has none). Atoms without a fine type or a mapping are left alone. Announces
// hint 2. With the charges kept (a model read from a file that holds them) no atom's charge
// changes.
enum class Force_field_charges { assigned, kept };
void set_force_field(Model_kit& kit, const Text& name, Force_field_charges charges = Force_field_charges::assigned);

}  // namespace QV

#endif
