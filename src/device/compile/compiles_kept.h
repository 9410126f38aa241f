#pragma once

// What Kestrova learns of each phone's compiles while it runs, kept by
// serial until the program ends: how long an app takes on it, and the apps
// that failed there. A later compile choice tells from it how long each way
// takes, and leaves out the apps that failed twice, as going on does.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/phone/app_names.h"
#include "device/phone/compile_state.h"
#include "device/screens/holds_screens.h"

struct CompilesOfPhone {
  // The time an app took in its last compile; nothing: not known.
  std::optional<std::chrono::milliseconds> per_app;
  // How often each app failed.
  std::map<std::string, std::size_t, std::less<>> failures;
};

class CompilesKept {
 public:
  // Nothing when the phone has not compiled yet.
  const CompilesOfPhone* Find(std::string_view serial) const;
  // A compile of `apps` apps that took `took` sets the phone's pace; one
  // that did no app says nothing of it.
  void KeepPace(std::string_view serial, std::chrono::seconds took, std::size_t apps);
  void KeepFailures(std::string_view serial, const AppNames& failed);

 private:
  std::map<std::string, CompilesOfPhone, std::less<>> by_serial_;
};

// The apps a compile with `mode` has left on a phone, as its record tells:
// those that failed twice named and left out, those that failed once
// compiled again (failing again, they are named as the phone's own).
struct Remainder {
  std::vector<std::string> left;
  std::vector<std::string> failing;
  std::vector<std::string> failed_before;
  PhoneBefore before;
};

// `kept`: what the program learnt of the phone (nothing: not yet).
Remainder RemainderOf(const PhoneHolds& holds, HeldMode mode, const CompilesOfPhone* kept);

// Whether a compile with `mode` on these phones (each one's holds; nothing
// where not known) asks first: some app holds the mode on one of them, and
// what holds is known on all, so that each can compile its own remainder.
bool AsksFirst(const std::vector<std::optional<PhoneHolds>>& holds, HeldMode mode);

// The screen before a compile of the phones whose remainders are `left`:
// the apps that failed twice named from each; `can_time`: one phone, named
// by serial.
HoldsBeforeFacts FactsOf(HeldMode mode, const std::vector<Remainder>& left, bool can_time);
