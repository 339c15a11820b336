#ifndef QV_STORABLE_CHEMISTRY_LINK_H
#define QV_STORABLE_CHEMISTRY_LINK_H

#include "Util/Text.h"

namespace QV {

class Model;

// What the engine core needs from the chemistry library (the fine-type registry, the
// micro-object type list, the force field of a model) without depending on it: the chemistry
// library installs its own link. Every operation is pure, so a link that forgets one does not
// build. Until a link is installed a plain one answers: it knows the fine type "-" (id 0) only,
// no micro-object type but index 0, and no force field; whatever needs more fails with a Flaw
// instead of passing as done.
class Chemistry_link {
 public:
  virtual ~Chemistry_link() = default;

  virtual bool fine_type_exists(const Text& type) = 0;
  // The id of a registered type.
  virtual int fine_type_id(const Text& type) = 0;
  virtual Text fine_type_name(int id) = 0;
  virtual void add_fine_type(const Text& type) = 0;
  // The type's name under the scheme; false when it has none there.
  virtual bool fine_type_attribute(const Text& type, const Text& scheme, Text& name) = 0;
  // The type's number under the scheme (a force field's partial charge); false when it has none.
  virtual bool fine_type_number(const Text& type, const Text& scheme, double& number) = 0;
  virtual void map_fine_type(const Text& type, const Text& name, double number, const Text& scheme) = 0;

  // The name of the micro-object type at a list index; an index outside the list fails.
  virtual Text mot_type_name(int index) = 0;
  // The list index of a micro-object type name; 0 when the list does not know the name.
  virtual int mot_type_index(const Text& name) = 0;

  // The name of the model's force field; empty when it has none.
  virtual Text force_field_name(const Model& model) = 0;
  // The name of the force field every new model starts with (a file read gives it that one
  // unless it names another); empty when models start with none.
  virtual Text default_force_field_name() = 0;
  // Gives the model the named force field and types its atoms by it.
  virtual void set_force_field(Model& model, const Text& name) = 0;
  // The same for a model read from a file: the atoms keep the charges the file gave them; the
  // force field's charges come only when the user assigns the types again.
  virtual void set_force_field_keeping_charges(Model& model, const Text& name) = 0;

  // The installed link (not owned); null restores the plain one.
  static Chemistry_link& installed();
  static void install(Chemistry_link* link);
};

}  // namespace QV

#endif
