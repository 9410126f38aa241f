#pragma once

// Package names in a row, kept end to end in one buffer: a list of a few
// hundred apps costs two allocations that grow, not one per name, and it is
// moved from the reader into the compile's result, never copied.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class AppNames {
 public:
  // Walks the names as views into the list.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const AppNames* names, std::size_t index) : names_(names), index_(index) {}
    std::string_view operator*() const { return (*names_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) { return {names_, index_++}; }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const AppNames* names_ = nullptr;
    std::size_t index_ = 0;
  };
  using value_type = std::string_view;

  AppNames() = default;
  AppNames(std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) Add(name);
  }

  // Room for names of `bytes` bytes in all, taken at once: a list that
  // grows by copying itself touches fresh memory at every step, and a first
  // touch of memory costs more than the name written there. Room never
  // written costs nothing. Package names run from a dozen bytes up.
  void Reserve(std::size_t bytes) {
    bytes_.reserve(bytes);
    ends_.reserve(bytes / 8);
  }

  void Add(std::string_view name) {
    bytes_.append(name);
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  }

  std::size_t size() const { return ends_.size(); }
  // The names' own bytes, all together.
  std::size_t Bytes() const { return bytes_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(bytes_).substr(start, ends_[index] - start);
  }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  bool operator==(const AppNames&) const = default;

 private:
  std::string bytes_;                // the names, end to end
  std::vector<std::uint32_t> ends_;  // where each name ends in bytes_
};
