#pragma once

// Names in the order they came, each once, within a room of bytes: the apps
// a phone names while it compiles. A phone holds a few hundred apps, so only
// a flood fills the room; names past it are not kept.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NameList {
 public:
  enum class Added { kNew, kKnown, kNoRoom };

  explicit NameList(std::size_t room) : room_(room) {}

  Added Add(std::string_view name);

  const std::vector<std::string>& Names() const { return names_; }
  // The names, moved out; the list is empty afterwards.
  std::vector<std::string> TakeNames();

 private:
  struct Slot {
    std::size_t hash = 0;
    std::uint32_t name = 0;  // index in names_ plus one; 0: free
  };

  // The slot that holds `name`, or the free one where it would go.
  std::size_t SlotOf(std::string_view name, std::size_t hash) const;
  void Grow();

  std::size_t room_;
  std::size_t used_ = 0;
  std::vector<std::string> names_;
  std::vector<Slot> slots_;  // open addressing: a power of two, at most half full
};
