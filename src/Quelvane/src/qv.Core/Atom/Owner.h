#ifndef QV_ATOM_OWNER_H
#define QV_ATOM_OWNER_H

namespace QV {

// What holds an object and can be asked to give it up: the owner takes the object out of its
// lists and deletes it. The object no longer exists when remove returns; when the object owns
// this record, the record goes with it, so remove touches nothing of its own after deleting.
template <class T>
class Owner {
 public:
  virtual ~Owner() = default;
  virtual void remove(T& object) = 0;
  // What the object holding this record calls when it holds it no more (it goes, or takes
  // another record): a record of its own is deleted; a record an owner shares among all its
  // objects stays with the owner.
  virtual void let_go() noexcept { delete this; }
  // Asked before the object changes in a way the owner keeps (for an atom: its place, charge or
  // element): fails, before anything changes, while the owner may not change. An owner with no
  // such rule lets every change through.
  virtual void before_change(const T&) const {}
};

// Something that refers to an object and must learn that the object is being detached.
template <class T>
class Aware {
 public:
  virtual ~Aware() = default;
  virtual void detaching(T& object) = 0;
};

}  // namespace QV

#endif
