/*
 * Keeps, by phone serial, the time an app took to compile and how often each app failed, and plans
 * the next run from it. RemainderOf splits the apps still to compile by their failures so far, and
 * FactsOf joins the phones' remainders into one set of facts.
 */
#include "compiles_kept.h"

#include <algorithm>
#include <optional>
#include <utility>

const CompilesOfPhone* CompilesKept::Find(std::string_view serial) const {
  const auto kept = by_serial_.find(serial);
  return kept != by_serial_.end() ? &kept->second : nullptr;
}

void CompilesKept::KeepPace(std::string_view serial, std::chrono::seconds took, std::size_t apps) {
  // Nothing to divide by: the pace kept earlier stays.
  if (apps == 0) return;
  // Converted before dividing, or the fraction would be lost: 90 s over 400 apps is 225 ms, but 0
  // in whole seconds.
  const std::chrono::milliseconds per_app =
      std::chrono::duration_cast<std::chrono::milliseconds>(took) / static_cast<std::chrono::milliseconds::rep>(apps);
  by_serial_[std::string(serial)].per_app = std::max(per_app, std::chrono::milliseconds(1));
}

void CompilesKept::KeepFailures(std::string_view serial, const AppNames& failed) {
  if (failed.empty()) return;
  CompilesOfPhone& phone = by_serial_[std::string(serial)];
  for (const std::string_view app : failed) ++phone.failures[std::string(app)];
}

Remainder RemainderOf(const PhoneHolds& holds, HeldMode mode, const CompilesOfPhone* kept) {
  Remainder remainder;
  for (std::string& app : holds.ToCompile(mode)) {
    const std::size_t failed = [&]() -> std::size_t {
      if (!kept) return 0;
      const auto found = kept->failures.find(app);
      return found != kept->failures.end() ? found->second : 0;
    }();
    // Two failures take an app out of the run; after one it is tried again, and also listed in
    // failed_before.
    if (failed >= 2) {
      remainder.failing.push_back(std::move(app));
      continue;
    }
    // Copied here because the next line moves the name away.
    if (failed == 1) remainder.failed_before.push_back(app);
    remainder.left.push_back(std::move(app));
  }
  remainder.before = PhoneBeforeOf(holds, mode, remainder.failing.size());
  if (kept) remainder.before.per_app = kept->per_app;
  return remainder;
}

bool AsksFirst(const std::vector<std::optional<PhoneHolds>>& holds, HeldMode mode) {
  const bool all_known = std::all_of(holds.begin(), holds.end(), [](const auto& one) { return one.has_value(); });
  // all_known has to come first: SomeAppsHold dereferences every optional it is given.
  return !holds.empty() && all_known &&
         std::any_of(holds.begin(), holds.end(), [&](const auto& one) { return SomeAppsHold(*one, mode); });
}

HoldsBeforeFacts FactsOf(HeldMode mode, const std::vector<Remainder>& left, bool can_time) {
  HoldsBeforeFacts facts;
  facts.mode = mode;
  facts.can_time = can_time;
  for (const Remainder& phone : left) {
    facts.phones.push_back(phone.before);
    facts.failing.insert(facts.failing.end(), phone.failing.begin(), phone.failing.end());
  }
  return facts;
}
