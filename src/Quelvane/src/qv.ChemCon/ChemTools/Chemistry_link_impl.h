#ifndef QV_CHEMTOOLS_CHEMISTRY_LINK_IMPL_H
#define QV_CHEMTOOLS_CHEMISTRY_LINK_IMPL_H

#include "Storable/Chemistry_link.h"

namespace QV {

// The engine core's road to the fine-type registry, the micro-object type list and the
// models' force fields. Installed by install(); the link lives for the whole process.
class Chemistry_link_impl : public Chemistry_link {
 public:
  bool fine_type_exists(const Text& type) override;
  int fine_type_id(const Text& type) override;
  Text fine_type_name(int id) override;
  void add_fine_type(const Text& type) override;
  bool fine_type_attribute(const Text& type, const Text& scheme, Text& name) override;
  bool fine_type_number(const Text& type, const Text& scheme, double& number) override;
  void map_fine_type(const Text& type, const Text& name, double number, const Text& scheme) override;
  Text mot_type_name(int index) override;
  int mot_type_index(const Text& name) override;
  // The name of the force field the model's kit holds; empty when it holds none.
  Text force_field_name(const Model& model) override;
  Text default_force_field_name() override;
  void set_force_field(Model& model, const Text& name) override;
  void set_force_field_keeping_charges(Model& model, const Text& name) override;

  static void install();
};

}  // namespace QV

#endif
