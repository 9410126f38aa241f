#pragma once

// The screen that ends a compile choice (2 or 3): how each phone's run
// ended, the phones adb could not use, and one next step offered at most.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/answer.h"
#include "device/phone/adb_search.h"
#include "device/phone/device_list.h"
#include "device/phone/phone_run.h"

struct ResultScreen {
  // Every run succeeded: the completion screen, on a clear console, with the
  // chime when the sound is on. Else the lines go below the phones' own
  // output, left on the screen.
  bool completed = false;
  std::vector<std::string> lines;
  // Above "按 Enter 键以继续.": going on when apps are known left; else
  // wireless debugging where adb had no phone it could use; else undoing a
  // compile on one phone that left it short of space (undoing would defeat
  // going on); else none.
  std::optional<Offer> offer;
};

// What the user asked for and what it took, for the payoff.
struct CompileAsked {
  std::string_view filter;      // the mode, as the phone records it
  std::chrono::seconds took{};  // the compile of every phone, or the going on that ended it
};

// One phone's run as its result reads it: the verdict and the apps it
// left, each decided once.
struct RunOutcome {
  const PhoneRun& run;
  CompileVerdict verdict;
  std::vector<std::string> left;
};

// What a compile choice came to, built once for its result screen.
struct CompileOutcome {
  std::vector<RunOutcome> runs;
  // The phones of "all phones", in list order, a run each; empty for one
  // phone.
  std::vector<DeviceRow> rows;
  std::vector<DeviceRow> unusable;  // the phones adb could not use, named below
  CompileAsked asked;
};

// `runs` must outlive the outcome, which reads them.
CompileOutcome OutcomeOf(const std::vector<PhoneRun>& runs, std::vector<DeviceRow> rows,
                         std::vector<DeviceRow> unusable, CompileAsked asked);

// `search`: where a missing adb was looked for. A completion screen says
// under "编译完成!!" what was done (compile_done.h). Built once, with each
// list of apps cut once to the rows the whole screen leaves it.
ResultScreen ResultScreenOf(const CompileOutcome& outcome, const AdbSearch& search);
