#pragma once

// What still holds of a forced compile ("cmd package compile -m MODE -f"),
// app by app, as the phone's own record tells it (dexopt_record.h). A forced
// compile holds until the phone replaces it: an app update gives the new
// code the install filter, a system or ART update sets every app back, low
// storage downgrades apps unused for days, and an undo ("--reset") puts the
// install filter back on purpose. Pure: from the record and the package
// list, both read from the phone.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dexopt_record.h"

// The two modes Kestrova compiles with, lowest first: a filter holds a mode
// when it is that mode or a better one (everything holds speed).
enum class HeldMode { kSpeed, kEverything };

enum class AppState {
  kHolds,          // compiled with a mode, still as it was: `mode`
  kLost,           // a forced compile the phone has since replaced: `cause`
  kNeverCompiled,  // as the phone itself compiled it; no forced compile shows
  kPhoneChoice,    // compiled from the shell, and the phone chose a lower filter
                   // by its own rule (Android 14's launcher and System UI, a
                   // debuggable app)
};

// Why a forced compile no longer holds.
enum class LostCause {
  kAppUpdate,     // the app was updated (or installed) since: "install", "install-dm", ...;
                  // on Android 14 and later an undo too, which the record shows alike
  kSystemUpdate,  // a system or ART update: "vdex", "vdex-dm", "ab-ota", "run-from-vdex-fallback", ...
  kLowStorage,    // the phone downgraded it to free room: "inactive"
  kUndo,          // "cmd package compile --reset" (Android 9 to 13: the install filter, "cmdline")
  kUnnamed,       // the record no longer says: the phone has since compiled it at rest
                  // ("bg-dexopt"), or Android 7 and 8, whose record names no reason
};
inline constexpr std::size_t kLostCauses = 5;

// One installed app with code to compile.
struct AppHold {
  std::string package;
  AppState state = AppState::kNeverCompiled;
  HeldMode mode = HeldMode::kSpeed;       // kHolds only
  LostCause cause = LostCause::kUnnamed;  // kLost only
  std::string filter;                     // the record's own words, for a log: "speed-profile"
  std::string reason;                     // "install"; empty on Android 7 and 8
};

// A phone's apps as the record tells them, in the package list's order.
// Apps the record names that are no longer installed are left out, as are
// installed apps without code (nothing to compile); an installed app the
// record does not name is never compiled. An app counts as lost only on a phone where a forced compile
// still holds somewhere: elsewhere nothing was ever forced, and every app
// is never compiled (or the phone's choice), whatever its reason says.
struct PhoneHolds {
  std::vector<AppHold> apps;
  std::array<std::size_t, 2> holding{};         // by HeldMode: holds exactly that mode
  std::array<std::size_t, kLostCauses> lost{};  // by LostCause
  std::size_t never_compiled = 0;
  std::size_t phone_choice = 0;
  bool record_read = false;  // false: the record was empty or unreadable, and all counts are 0

  // Some app holds a forced compile: a compile was kept from before.
  bool HeldOnce() const { return holding[0] + holding[1] > 0; }
  // Apps holding `mode` or a better one.
  std::size_t HoldingAtLeast(HeldMode mode) const;
  std::size_t Lost() const;
  // The apps a compile with `mode` has left to do: every app that does not
  // hold it, in the package list's order, the phone's own choices left out
  // (compiling them again changes nothing).
  std::vector<std::string> ToCompile(HeldMode mode) const;
};

// The mode of a profile's filter ("speed", "everything"); speed otherwise.
HeldMode ModeOfFilter(std::string_view filter);

// What holds on a phone, from its record and its installed packages
// (package_list.h).
PhoneHolds ReadHolds(const DexoptRecordReader& record, const std::vector<std::string>& packages);
