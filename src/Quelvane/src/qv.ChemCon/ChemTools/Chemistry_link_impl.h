#ifndef QV_CHEMTOOLS_CHEMISTRY_LINK_IMPL_H
#define QV_CHEMTOOLS_CHEMISTRY_LINK_IMPL_H

#include "Storable/Chemistry_link.h"

namespace QV {

// The model files' road to the fine-type registry. Installed by install(); the link lives for
// the whole process.
class Chemistry_link_impl : public Chemistry_link {
 public:
  bool fine_type_exists(const Text& type) override;
  int fine_type_id(const Text& type) override;
  Text fine_type_name(int id) override;
  void add_fine_type(const Text& type) override;
  bool fine_type_attribute(const Text& type, const Text& scheme, Text& name) override;
  void map_fine_type(const Text& type, const Text& name, double number, const Text& scheme) override;

  static void install();
};

}  // namespace QV

#endif
