#ifndef QV_EVENT_EVENT_H
#define QV_EVENT_EVENT_H

#include "Collections/Array_of.h"

#include <utility>
#include <vector>

namespace QV {

// A listener list: an owning array of commands of one signature, fired in index order.
// The size is read again after each listener, so one appended during a firing runs in it too.
// A listener removed during a firing is not run again and is deleted after the firing ends,
// so neither the running listener nor the loop ever touches a deleted command.
template <class C>
class Event : public Array_of_own<C> {
 public:
  ~Event() override { purge_removed(); }

  void attach(C* listener) { this->append(listener); }
  void detach(C* listener) { remove(listener); }

  void remove(C* listener) override {
    if (firing_ == 0) {
      Array_of_own<C>::remove(listener);
      return;
    }
    const int i = this->index_of(listener);
    if (i < 0) QV_FLAW("No such reference.");
    this->items_[i] = nullptr;
    removed_.push_back(listener);
  }

  void clear() override {
    if (firing_ == 0) {
      Array_of_own<C>::clear();
      return;
    }
    for (C*& p : this->items_) {
      if (p) removed_.push_back(p);
      p = nullptr;
    }
  }

  template <class... Args>
  void fire(Args&&... args) {
    ++firing_;
    try {
      for (int i = 0; i < static_cast<int>(this->items_.size()); ++i) {
        C* listener = this->items_[i];
        if (listener) listener->execute(args...);
      }
    } catch (...) {
      end_firing();
      throw;
    }
    end_firing();
  }

  bool is_firing() const { return firing_ > 0; }

 private:
  void end_firing() {
    if (--firing_ > 0) return;
    std::vector<C*> kept;
    kept.reserve(this->items_.size());
    for (C* p : this->items_)
      if (p) kept.push_back(p);
    this->items_.swap(kept);
    purge_removed();
  }
  void purge_removed() {
    std::vector<C*> doomed;
    doomed.swap(removed_);
    for (C* p : doomed) delete p;
  }

  int firing_ = 0;
  std::vector<C*> removed_;
};

}  // namespace QV

#endif
