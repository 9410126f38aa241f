#pragma once

// The lines that say how a compile on one phone ended when it did not
// succeed, and the offer of going on with what it left.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "device/phone/adb_search.h"
#include "device/phone/phone_run.h"
#include "screen_draft.h"

// How the lines of one phone's result are laid out.
struct FailureLayout {
  // The rows a list of apps may take (screen_fit.h), its last "… 另有 N 个"
  // included.
  std::size_t list_rows = std::numeric_limits<std::size_t>::max();
  // Apps that failed before and were compiled again: failing again, they
  // fail on the phone itself.
  std::vector<std::string> failed_before{};
};

// Why the compile did not succeed, a line each: where nothing was compiled
// for a cause Kestrova knows, that cause and its next step; else the failed
// apps, or what the command interpreter or the phone reported, then the next
// step for each trouble adb named; or how far a compile cut short got; or
// the apps the phone's record shows not compiled. Empty when it succeeded.
// `search`: where a missing adb was looked for.
std::vector<std::string> FailureLines(const CompileResult& result, const AdbSearch& search,
                                      const FailureLayout& layout = {});
// The same, for a result whose verdict is `verdict`, its lists of apps
// still to be fitted to the screen they go on.
ScreenDraft FailureDraft(const CompileResult& result, CompileVerdict verdict, const AdbSearch& search,
                         const std::vector<std::string>& failed_before = {});

// The line that offers going on with `count` apps, by how the compile ended.
std::string GoOnOfferFor(CompileVerdict verdict, std::size_t count);
