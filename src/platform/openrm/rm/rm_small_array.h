#ifndef KM_PLATFORM_RM_SMALL_ARRAY_H
#define KM_PLATFORM_RM_SMALL_ARRAY_H

// An array of plain values that keeps up to N of them in itself and only more on the heap: an
// atom's sphere holds one centre, colour and radius, a bond's cylinder two to four vertices, and
// a heap block for each of those cost more than the values.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

template <class T, std::size_t N>
class Rm_small_array {
  static_assert(std::is_trivially_copyable<T>::value, "plain values only");

 public:
  Rm_small_array() = default;
  ~Rm_small_array() {
    if (data_ != inline_) delete[] data_;
  }
  Rm_small_array(const Rm_small_array&) = delete;
  Rm_small_array& operator=(const Rm_small_array&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  void assign(const T* first, const T* last) {
    const std::size_t n = std::size_t(last - first);
    reserve(n);
    std::copy(first, last, data_);
    size_ = std::uint32_t(n);
  }
  void push_back(const T& value) {
    if (size_ == capacity_) reserve(2 * capacity_);
    data_[size_++] = value;
  }
  void clear() { size_ = 0; }

 private:
  void reserve(std::size_t n) {
    if (n <= capacity_) return;
    T* grown = new T[n];
    std::copy(data_, data_ + size_, grown);
    if (data_ != inline_) delete[] data_;
    data_ = grown;
    capacity_ = std::uint32_t(n);
  }

  T inline_[N];
  T* data_ = inline_;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = N;
};

#endif
