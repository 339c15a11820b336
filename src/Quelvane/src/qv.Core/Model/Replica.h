#ifndef QV_MODEL_REPLICA_H
#define QV_MODEL_REPLICA_H

#include "Measures/Temperature_unit.h"
#include "Util/DbC.h"

namespace QV {

class Force_field;
class Model_kit;

// The model's force field. Force fields belong to the chemistry library, which sits above the
// engine core: the core holds one as an opaque pointer together with the function that deletes
// it, and the chemistry library registers at start-up how the default force field is made.
// Without that registration (engine-only programs and tests) a kit holds no force field.
class Replica : public DbC {
 public:
  using Destroy = void (*)(Force_field*);
  struct Force_field_maker {
    Force_field* (*make_default)();  // a new default force field; null counts as a failure
    Destroy destroy;
  };
  // The maker every later kit uses (null: none). The maker must outlive those kits.
  static void set_maker(const Force_field_maker* maker);
  static const Force_field_maker* maker();

  // Holds a new default force field when a maker is set and default_force_field is true.
  explicit Replica(Model_kit& kit, bool default_force_field = true);
  ~Replica() override;
  Replica(const Replica&) = delete;
  Replica& operator=(const Replica&) = delete;

  Model_kit& kit() const { return *kit_; }
  Temperature_unit& temperature() { return temperature_; }

  bool has_force_field() const { return force_field_ != nullptr; }
  // Fails with "No force field." when none is held.
  Force_field& force_field() const;
  // Holds the new force field (null refused) and deletes the previous one.
  void replace(Force_field* force_field, Destroy destroy);

 private:
  Model_kit* kit_;
  Temperature_unit temperature_;
  Force_field* force_field_ = nullptr;
  Destroy destroy_ = nullptr;
};

}  // namespace QV

#endif
