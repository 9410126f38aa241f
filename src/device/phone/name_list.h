#pragma once

// Names in the order they came, each once, within a room of bytes: the apps
// a phone names while it compiles. A phone holds a few hundred apps, so only
// a flood fills the room; names past it are not kept.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app_names.h"

class NameList {
 public:
  enum class Added { kNew, kKnown, kNoRoom };

  explicit NameList(std::size_t room) : room_(room) {}

  // A full list takes nothing more, known or not: it does not look.
  Added Add(std::string_view name);
  bool Contains(std::string_view name) const;

  // The names, moved out; the list is empty afterwards.
  AppNames TakeNames();

 private:
  // The slot that holds `name`, or the free one where it would go.
  std::size_t SlotOf(std::string_view name, std::size_t hash) const;
  void Grow();

  std::size_t room_;
  std::size_t used_ = 0;
  AppNames names_;
  // Open addressing, a power of two, at most half full: each slot holds the
  // index of a name in names_ plus one, 0 when free.
  std::vector<std::uint32_t> slots_;
};
