#ifndef QV_STORABLE_CHEMISTRY_LINK_H
#define QV_STORABLE_CHEMISTRY_LINK_H

#include "Util/Text.h"

namespace QV {

class Model;

// What the model files need from the chemistry library (the fine-type registry, the force field
// of a model) without the core depending on it: the chemistry library installs its own link.
// Until it does, only the fine type "-" (id 0) is known and models have no force field.
class Chemistry_link {
 public:
  virtual ~Chemistry_link() = default;

  virtual bool fine_type_exists(const Text& type);
  // The id of a registered type.
  virtual int fine_type_id(const Text& type);
  virtual Text fine_type_name(int id);
  virtual void add_fine_type(const Text& type);
  // The type's name under the scheme; false when it has none there.
  virtual bool fine_type_attribute(const Text& type, const Text& scheme, Text& name);
  virtual void map_fine_type(const Text& type, const Text& name, double number, const Text& scheme);

  // The name of the model's force field; empty when it has none.
  virtual Text force_field_name(const Model& model);
  // Loads the named force field into the model.
  virtual void set_force_field(Model& model, const Text& name);

  // The installed link (not owned); null restores the plain one.
  static Chemistry_link& installed();
  static void install(Chemistry_link* link);
};

}  // namespace QV

#endif
