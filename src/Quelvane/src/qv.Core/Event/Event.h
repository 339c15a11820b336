#ifndef QV_EVENT_EVENT_H
#define QV_EVENT_EVENT_H

#include "Collections/Array_of.h"

#include <utility>
#include <vector>

namespace QV {

// A listener list: an owning array of commands of one signature, fired in index order.
// The size is read again after each listener, so one appended during a firing runs in it too.
// A listener removed during a firing leaves the list at once (every accessor sees the list
// without it, and it does not run again) but is deleted only after the firing ends, so neither
// the running listener nor the loop ever touches a deleted command. A listener is never null.
template <class C>
class Event : public Array_of_own<C> {
 public:
  ~Event() override { purge_removed(); }

  void attach(C* listener) { this->append(listener); }
  void detach(C* listener) { remove(listener); }

  void append(C* listener) override {
    if (!listener) QV_FLAW("A listener can not be null.");
    Array_of_own<C>::append(listener);
  }
  void adopt_all(Array_of_own<C>& other) override {
    for (int i = 0; i < other.size(); ++i)
      if (!other.pointer(i)) QV_FLAW("A listener can not be null.");
    Array_of_own<C>::adopt_all(other);
  }

  void remove(C* listener) override {
    if (firing_ == 0) {
      Array_of_own<C>::remove(listener);
      return;
    }
    const int i = this->index_of(listener);
    if (i < 0) QV_FLAW("No such reference.");
    this->items_.erase(this->items_.begin() + i);
    // Every running loop still steps to the listener that followed its current one.
    for (int* at : cursors_)
      if (i <= *at) --*at;
    removed_.push_back(listener);
  }

  void clear() override {
    if (firing_ == 0) {
      Array_of_own<C>::clear();
      return;
    }
    removed_.insert(removed_.end(), this->items_.begin(), this->items_.end());
    this->items_.clear();
    for (int* at : cursors_) *at = -1;
  }

  template <class... Args>
  void fire(Args&&... args) {
    int i = 0;
    cursors_.push_back(&i);
    ++firing_;
    try {
      for (; i < static_cast<int>(this->items_.size()); ++i) this->items_[i]->execute(args...);
    } catch (...) {
      end_firing();
      throw;
    }
    end_firing();
  }

  bool is_firing() const { return firing_ > 0; }

 private:
  void end_firing() {
    cursors_.pop_back();
    if (--firing_ > 0) return;
    purge_removed();
  }
  void purge_removed() {
    std::vector<C*> doomed;
    doomed.swap(removed_);
    for (C* p : doomed) delete p;
  }

  int firing_ = 0;
  std::vector<int*> cursors_;  // the index of each running firing, innermost last
  std::vector<C*> removed_;
};

}  // namespace QV

#endif
