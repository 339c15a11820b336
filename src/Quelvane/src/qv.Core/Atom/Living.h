#ifndef QV_ATOM_LIVING_H
#define QV_ATOM_LIVING_H

namespace QV {

class Object;

// Ownership and the dead mark of the objects a model holds (atoms, bonds, molecules, residues,
// joints). Code marks objects dead and the model deletes them together later, with whatever
// depends on them.
class Living {
 public:
  virtual ~Living() = default;
  // Deletes the object when it has no owner or the requester is its owner; otherwise nothing.
  virtual void release(const Object* requester) = 0;
  // Deletes the object.
  virtual void release() = 0;
  virtual const Object* owner() const = 0;
  virtual Object* owner() = 0;
  virtual void set_owner(Object* owner) = 0;
  virtual bool is_alive() const = 0;
  virtual bool is_dead() const = 0;
  virtual void set_dead(bool dead) = 0;
};

// The two fields every living object carries. Objects released through it must live on the heap.
class Living_frame : public Living {
 public:
  void release(const Object* requester) override {
    if (owner_ == nullptr || requester == owner_) delete this;
  }
  void release() override { delete this; }
  const Object* owner() const override { return owner_; }
  Object* owner() override { return owner_; }
  void set_owner(Object* owner) override { owner_ = owner; }
  bool is_alive() const override { return dead_ == 0; }
  bool is_dead() const override { return dead_ != 0; }
  void set_dead(bool dead) override { dead_ = dead ? 1 : 0; }

 protected:
  Living_frame() = default;
  Living_frame(const Living_frame&) = delete;
  Living_frame& operator=(const Living_frame&) = delete;

 private:
  Object* owner_ = nullptr;
  unsigned char dead_ = 0;
};

}  // namespace QV

#endif
