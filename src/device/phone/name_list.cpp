#include "name_list.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

constexpr std::size_t kFirstSlots = 64;

std::size_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

NameList::Added NameList::Add(std::string_view name) {
  // A kept name costs about twice its length: its own bytes and its share
  // of the list and the slots.
  if (used_ + 2 * name.size() > room_) return Added::kNoRoom;
  const std::size_t hash = HashOf(name);
  if (!slots_.empty() && slots_[SlotOf(name, hash)] != 0) return Added::kKnown;
  // The names never take more than half the room.
  if (names_.empty()) names_.Reserve(room_ / 2);
  if (2 * (names_.size() + 1) > slots_.size()) Grow();
  names_.Add(name);
  slots_[SlotOf(name, hash)] = static_cast<std::uint32_t>(names_.size());
  used_ += 2 * name.size();
  return Added::kNew;
}

bool NameList::Contains(std::string_view name) const {
  return !slots_.empty() && slots_[SlotOf(name, HashOf(name))] != 0;
}

AppNames NameList::TakeNames() {
  slots_.clear();
  used_ = 0;
  return std::exchange(names_, {});
}

std::size_t NameList::SlotOf(std::string_view name, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0 || names_[slot - 1] == name) return at;
  }
}

void NameList::Grow() {
  slots_.assign(std::max(kFirstSlots, 2 * slots_.size()), 0);
  for (std::size_t i = 0; i < names_.size(); ++i)
    slots_[SlotOf(names_[i], HashOf(names_[i]))] = static_cast<std::uint32_t>(i + 1);
}
