#include "compile_state.h"

#include <numeric>
#include <optional>

namespace {

constexpr std::string_view kUpToDate = "kOatUpToDate";

// What the record says of one app, before the phone as a whole is judged.
struct Seen {
  AppState state = AppState::kNeverCompiled;
  HeldMode mode = HeldMode::kSpeed;
  LostCause cause = LostCause::kUnnamed;
  bool from_shell = false;  // holds by a compile from the shell
};

bool Holds(std::string_view filter, HeldMode mode) {
  const auto rank = FilterRank(filter);
  return rank && *rank >= *FilterRank(mode == HeldMode::kEverything ? "everything" : "speed");
}

// "install-dm": a compile with the app's dex metadata; the cause is the same.
std::string_view WithoutMetadata(std::string_view reason) {
  if (reason.ends_with("-dm")) reason.remove_suffix(3);
  return reason;
}

// Android 14 compiles the launcher with speed-profile and System UI with a
// filter of its own, whatever the shell asks.
bool IsHomeOrSystemUi(std::string_view package) {
  return package == "com.android.systemui" || package == "com.miui.home" ||
         package.find("launcher") != std::string_view::npos;
}

// A compile from the shell that left a lower filter: the phone's own rule
// (debuggable apps and safe mode get verify; see above), or the install
// filter put back by "--reset" (Android 9 to 13 record it as "cmdline").
// Anything else ("run-from-apk", "error") compiled nothing that lasts.
Seen FromShellLower(std::string_view package, std::string_view filter) {
  const auto rank = FilterRank(filter);
  if (!rank) return {};
  if (IsHomeOrSystemUi(package) || *rank <= *FilterRank("quicken")) return {AppState::kPhoneChoice};
  return {AppState::kLost, HeldMode::kSpeed, LostCause::kUndo};
}

Seen Lost(LostCause cause) { return {AppState::kLost, HeldMode::kSpeed, cause}; }

// Android 7 and 8: the oat file's status says what replaced it.
Seen ByOatStatus(std::string_view oat_status) {
  if (oat_status == kUpToDate) return Lost(LostCause::kUnnamed);
  if (oat_status == "kOatDexOutOfDate") return Lost(LostCause::kAppUpdate);
  if (oat_status.ends_with("OutOfDate") || oat_status == "kOatNeedsRelocation") return Lost(LostCause::kSystemUpdate);
  return {};
}

Seen ByReason(std::string_view package, const AppDexopt& app) {
  const std::string_view reason = WithoutMetadata(app.reason);
  if (app.status.starts_with("run-from-") && app.status.ends_with("-fallback")) return Lost(LostCause::kSystemUpdate);
  if (reason == "cmdline") return FromShellLower(package, app.status);
  if (reason.starts_with("install")) return Lost(LostCause::kAppUpdate);
  if (reason == "vdex" || reason == "ab-ota" || reason.starts_with("boot")) return Lost(LostCause::kSystemUpdate);
  if (reason == "inactive") return Lost(LostCause::kLowStorage);
  // The phone's own first compiles, or nothing compiled at all.
  if (reason.empty() || reason == "first-boot" || reason == "prebuilt" || reason == "shared" || reason == "unknown" ||
      reason == "error") {
    return {};
  }
  // "bg-dexopt" and words of a vendor's: compiled since by the phone itself.
  return Lost(LostCause::kUnnamed);
}

Seen See(std::string_view package, const AppDexopt& app) {
  const bool usable = app.oat_status.empty() || app.oat_status == kUpToDate;
  if (usable && Holds(app.status, HeldMode::kSpeed)) {
    const HeldMode mode = Holds(app.status, HeldMode::kEverything) ? HeldMode::kEverything : HeldMode::kSpeed;
    const bool from_shell = app.reason == "cmdline" || app.reason == "unknown" || app.reason.empty();
    return {AppState::kHolds, mode, LostCause::kUnnamed, from_shell};
  }
  if (!app.oat_status.empty()) return ByOatStatus(app.oat_status);
  return ByReason(package, app);
}

// A forced compile shows in the record: an app holds one from the shell.
// Android 7 and 8 name no reason, and apps other apps load are compiled
// with speed by the phone itself: there, most apps must hold.
bool ForcedOnce(const DexoptRecordReader& record, std::size_t apps, std::size_t from_shell) {
  return record.OatStatusForm() ? from_shell > 0 && 2 * from_shell >= apps : from_shell > 0;
}

}  // namespace

HeldMode ModeOfFilter(std::string_view filter) {
  return filter == "everything" ? HeldMode::kEverything : HeldMode::kSpeed;
}

std::size_t PhoneHolds::HoldingAtLeast(HeldMode mode) const {
  return mode == HeldMode::kEverything ? holding[1] : holding[0] + holding[1];
}

std::size_t PhoneHolds::Lost() const { return std::accumulate(lost.begin(), lost.end(), std::size_t{0}); }

std::vector<std::string> PhoneHolds::ToCompile(HeldMode mode) const {
  std::vector<std::string> left;
  for (const AppHold& app : apps) {
    if (app.state == AppState::kPhoneChoice) continue;
    if (app.state == AppState::kHolds && (mode == HeldMode::kSpeed || app.mode == HeldMode::kEverything)) continue;
    left.push_back(app.package);
  }
  return left;
}

PhoneHolds ReadHolds(const DexoptRecordReader& record, const std::vector<std::string>& packages) {
  PhoneHolds holds;
  holds.record_read = !record.Apps().empty();
  if (!holds.record_read) return holds;
  holds.apps.reserve(packages.size());
  std::size_t from_shell = 0;
  for (const std::string& package : packages) {
    const auto found = record.Apps().find(package);
    if (found == record.Apps().end()) {
      holds.apps.push_back({package, AppState::kNeverCompiled, HeldMode::kSpeed, LostCause::kUnnamed, {}, {}});
      continue;
    }
    const AppDexopt& app = found->second;
    if (JudgeApp(app, "speed") == AppCompiled::kNoCode) continue;
    const Seen seen = See(package, app);
    from_shell += seen.from_shell ? 1 : 0;
    holds.apps.push_back({package, seen.state, seen.mode, seen.cause, app.status, app.reason});
  }
  const bool forced = ForcedOnce(record, holds.apps.size(), from_shell);
  for (AppHold& app : holds.apps) {
    // Nothing was ever forced: whatever the phone did, a first compile.
    if (!forced && (app.state == AppState::kHolds || app.state == AppState::kLost)) {
      app.state = AppState::kNeverCompiled;
    }
    switch (app.state) {
      case AppState::kHolds: ++holds.holding[static_cast<std::size_t>(app.mode)]; break;
      case AppState::kLost: ++holds.lost[static_cast<std::size_t>(app.cause)]; break;
      case AppState::kNeverCompiled: ++holds.never_compiled; break;
      case AppState::kPhoneChoice: ++holds.phone_choice; break;
    }
  }
  return holds;
}
