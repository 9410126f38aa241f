#include "name_list.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

constexpr std::size_t kFirstSlots = 64;

}  // namespace

NameList::Added NameList::Add(std::string_view name) {
  const std::size_t hash = std::hash<std::string_view>{}(name);
  if (!slots_.empty() && slots_[SlotOf(name, hash)].name != 0) return Added::kKnown;
  // A kept name costs about twice its length: its own bytes and its share
  // of the list and the slots.
  if (used_ + 2 * name.size() > room_) return Added::kNoRoom;
  if (2 * (names_.size() + 1) > slots_.size()) Grow();
  names_.emplace_back(name);
  slots_[SlotOf(name, hash)] = {hash, static_cast<std::uint32_t>(names_.size())};
  used_ += 2 * name.size();
  return Added::kNew;
}

std::vector<std::string> NameList::TakeNames() {
  slots_.clear();
  used_ = 0;
  return std::exchange(names_, {});
}

std::size_t NameList::SlotOf(std::string_view name, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.name == 0 || (slot.hash == hash && names_[slot.name - 1] == name)) return at;
  }
}

void NameList::Grow() {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max(kFirstSlots, 2 * slots_.size())));
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.name == 0) continue;
    std::size_t at = slot.hash & mask;
    while (slots_[at].name != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}
