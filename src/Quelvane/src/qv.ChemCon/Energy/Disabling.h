#ifndef QV_ENERGY_DISABLING_H
#define QV_ENERGY_DISABLING_H

namespace QV {

// An on/off switch, on when made. Code that sums terms asks it before taking a term.
class Disabling {
 public:
  Disabling() = default;
  Disabling(const Disabling&) = default;
  Disabling& operator=(const Disabling&) = default;
  virtual bool enabled() const { return enabled_; }
  virtual void set_enabled(bool enabled) { enabled_ = enabled; }
  // A switch that outlives its owner through a stale reference reads as off.
  virtual ~Disabling() { enabled_ = false; }

 private:
  bool enabled_ = true;
};

}  // namespace QV

#endif
