#ifndef QV_PROJECT_INTENTION_H
#define QV_PROJECT_INTENTION_H

namespace QV {

class Text;

// The purpose of a protocol stage, named by the first word of its line ("Equilibration",
// "Pause" ...): it checks whether the stage's settings make sense for that purpose.
class Intention {
 public:
  virtual ~Intention() = default;
  virtual Text name() const = 0;
  // Why the last check answered as it did; empty before the first check.
  virtual Text remark() const = 0;
  virtual bool check() = 0;
  // Fails for the null intention; does nothing otherwise.
  virtual void confirm() = 0;
  virtual bool is_usable() const = 0;
};

}  // namespace QV

#endif
