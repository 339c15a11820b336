#ifndef QV_COLLECTIONS_SHORT_LIST_H
#define QV_COLLECTIONS_SHORT_LIST_H

#include <algorithm>
#include <climits>
#include <new>

namespace QV {

// A list of pointers to objects owned elsewhere that holds one in itself and more on the heap: a
// model's molecules are mostly of one atom or a few (a file read before detection makes a
// million of one), and a list in two words with no allocation for the first entry costs them
// little. Accessors do no bounds checks; callers check indices.
template <class T>
class Short_list {
 public:
  Short_list() = default;
  ~Short_list() {
    if (on_heap()) delete[] items_.many;
  }
  Short_list(const Short_list&) = delete;
  Short_list& operator=(const Short_list&) = delete;

  int size() const { return size_; }
  T& at(int i) const { return *data()[i]; }
  T* pointer(int i) const { return data()[i]; }
  T& last() const { return *data()[size_ - 1]; }
  int index_of(const T* element) const {
    T* const* d = data();
    for (int i = 0; i < size_; ++i)
      if (d[i] == element) return i;
    return -1;
  }

  void append(T* element) {
    if (size_ == capacity_) grow();
    data()[size_++] = element;
  }
  // Takes out the first entry of the element, keeping the order of the rest; false when the
  // element is not listed.
  bool remove(const T* element) {
    const int i = index_of(element);
    if (i < 0) return false;
    T** d = data();
    std::copy(d + i + 1, d + size_, d + i);
    --size_;
    return true;
  }
  // The same for the last entry of the element, searched from the end: where a list of unique
  // entries keeps the latest ones.
  bool remove_last(const T* element) {
    T** d = data();
    int i = size_ - 1;
    while (i >= 0 && d[i] != element) --i;
    if (i < 0) return false;
    std::copy(d + i + 1, d + size_, d + i);
    --size_;
    return true;
  }
  // Keeps, in order, the entries whose object passes the test.
  template <class Test>
  void keep_if(Test keep) {
    T** d = data();
    int n = 0;
    for (int i = 0; i < size_; ++i)
      if (keep(*d[i])) d[n++] = d[i];
    size_ = n;
  }
  // Empties the list; the heap rows stay for the next entries.
  void clear() { size_ = 0; }

 private:
  bool on_heap() const { return capacity_ > 1; }
  T* const* data() const { return on_heap() ? items_.many : &items_.one; }
  T** data() { return on_heap() ? items_.many : &items_.one; }
  // Three rows first (a water molecule's atoms), then twice as many each time.
  void grow() {
    if (capacity_ > INT_MAX / 2) throw std::bad_alloc();
    const int capacity = capacity_ < 3 ? 3 : 2 * capacity_;
    T** rows = new T*[capacity];
    std::copy(data(), data() + size_, rows);
    if (on_heap()) delete[] items_.many;
    items_.many = rows;
    capacity_ = capacity;
  }

  union Items {
    T* one;
    T** many;
  } items_{};
  int size_ = 0;
  int capacity_ = 1;
};

}  // namespace QV

#endif
