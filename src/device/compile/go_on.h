#pragma once

// One phone's run of a compile choice (2 or 3) as its result screen keeps it
// until the user leaves: what was asked, how going on names the phone, what
// the run went through and how it ended. Going on with the apps a run left
// (R on the result screen) runs them again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile_profiles.h"
#include "device/adb/adb_commands.h"
#include "device/phone/phone_health.h"
#include "device/screens/compile_result.h"

// What a compile choice asks for, passed on to each phone's compile.
struct CompileRequest {
  const CompileProfile& profile;
  bool chime;  // the completion sound plays after a compile that succeeded
};

// One phone's compile, kept in memory until the user leaves its result
// screen: how going on names the phone, what the run went through and how
// it ended.
struct PhoneRun {
  Environment going_on;           // by serial when it is known
  std::vector<std::string> base;  // the apps a run of going on went through
  bool full = true;               // a full compile: it went through the phone's list
  CompileResult result;
  std::vector<std::string> hints;  // why going on could not start on it
  std::size_t names_left_out = 0;
  // Free space before and after its full compile, when the phone told both.
  std::optional<DiskSpace> space_before;
  std::optional<DiskSpace> space_after;

  // The space its compile took; nothing when that is not known or none.
  std::optional<std::uint64_t> SpaceTook() const {
    if (!space_before || !space_after || space_after->available_kib >= space_before->available_kib) {
      return std::nullopt;
    }
    return space_before->available_kib - space_after->available_kib;
  }
  // The compile took space and left less than a compile needs.
  bool LeftShortOfSpace() const { return SpaceTook() && space_after->available_kib < kLowSpaceKib; }

  // The apps it left, as known on its result screen.
  std::vector<std::string> Left() const { return AppsToGoOnWith(result, full ? result.packages : base); }
};

// The phones of `runs` that have apps left, each asked again for its
// packages and record; those back compile what is still left, all at once.
// A phone not back keeps its run and offer, with adb's next step.
void GoOn(const CompileRequest& request, std::vector<PhoneRun>& runs);
