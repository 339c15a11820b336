#ifndef QV_COLLECTIONS_ARRAY_OF_H
#define QV_COLLECTIONS_ARRAY_OF_H

#include "Util/Flaw.h"

#include <vector>

namespace QV {

// Indexed sequence interface; the implementations differ only in ownership.
// Accessors do no bounds checks: model-sized arrays are walked in hot loops.
template <class T>
class Array_of {
 public:
  virtual ~Array_of() = default;
  virtual int size() const = 0;
  virtual T& at(int i) = 0;
  virtual const T& at(int i) const = 0;
};

namespace detail {

template <class T>
class Pointer_array : public Array_of<T> {
 public:
  int size() const override { return static_cast<int>(items_.size()); }
  T& at(int i) override { return *items_[i]; }
  const T& at(int i) const override { return *items_[i]; }
  virtual T& first() { return *items_.front(); }
  virtual const T& first() const { return *items_.front(); }
  virtual T& last() { return *items_.back(); }
  virtual const T& last() const { return *items_.back(); }
  virtual void append(T* element) { items_.push_back(element); }

  // The stored pointer at an index (may be null).
  T* pointer(int i) const { return items_[i]; }
  int index_of(const T* element) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == element) return static_cast<int>(i);
    return -1;
  }

 protected:
  std::vector<T*> items_;
};

}  // namespace detail

// Refers to objects owned elsewhere; never deletes.
template <class T>
class Array_of_ref : public detail::Pointer_array<T> {
 public:
  void remove(T* element) {
    const int i = this->index_of(element);
    if (i < 0) QV_FLAW("No such reference.");
    this->items_.erase(this->items_.begin() + i);
  }
  // Removes the entry at the index; an index outside the list fails and changes nothing.
  void remove_at(int i) {
    if (i < 0 || i >= this->size()) QV_FLAW("No such reference.");
    this->items_.erase(this->items_.begin() + i);
  }
  void clear() { this->items_.clear(); }
};

// Owns its elements: deletes them on removal, clearing and destruction.
template <class T>
class Array_of_own : public detail::Pointer_array<T> {
 public:
  Array_of_own() = default;
  Array_of_own(const Array_of_own&) = delete;
  Array_of_own& operator=(const Array_of_own&) = delete;
  ~Array_of_own() override {
    for (T* p : this->items_) delete p;
  }

  virtual void adopt_all(Array_of_own& other) {
    if (&other == this) return;
    this->items_.insert(this->items_.end(), other.items_.begin(), other.items_.end());
    other.items_.clear();
  }
  virtual void adopt(T* element) { this->append(element); }
  virtual void remove(T* element) {
    const int i = this->index_of(element);
    if (i < 0) QV_FLAW("No such reference.");
    this->items_.erase(this->items_.begin() + i);
    delete element;
  }
  // Takes the element out without deleting it; answers whether it was there.
  bool release(T* element) {
    const int i = this->index_of(element);
    if (i < 0) return false;
    this->items_.erase(this->items_.begin() + i);
    return true;
  }
  virtual void clear() {
    std::vector<T*> doomed;
    doomed.swap(this->items_);
    for (T* p : doomed) delete p;
  }
};

// Stores copies of values.
template <class T>
class Array_of_obj : public Array_of<T> {
 public:
  int size() const override { return static_cast<int>(items_.size()); }
  T& at(int i) override { return items_[i]; }
  const T& at(int i) const override { return items_[i]; }
  virtual T& first() { return items_.front(); }
  virtual const T& first() const { return items_.front(); }
  virtual T& last() { return items_.back(); }
  virtual const T& last() const { return items_.back(); }
  virtual void append(const T& value) { items_.push_back(value); }
  void clear() { items_.clear(); }

 private:
  std::vector<T> items_;
};

}  // namespace QV

#endif
