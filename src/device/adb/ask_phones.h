#pragma once

// The one way the actions ask phones: one command to a set of phones at
// once, each answer kept in memory up to its limits and never shown unless
// a watcher shows it; how each command ended comes back as a value.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "adb_commands.h"
#include "command_runner.h"
#include "device/phone/adb_trouble.h"
#include "platform/platform.h"

struct AdbQuestion {
  std::string line;  // adb_commands.h
  // Past this the phone's command is ended and its answer is what came so
  // far. Zero: no limit.
  std::chrono::milliseconds time_limit{0};
  // The output kept of each phone; what comes past it is not. Zero: none
  // kept (a watcher reads it on the way).
  std::size_t max_bytes = 0;
  // adb's errors kept in the output where they came, as adb's words are
  // shown or read whole (pair, connect).
  bool errors_in_output = false;
  // Asked from a thread that does not own the console, while other
  // commands run (CommandRunner::RunInBackground).
  bool in_background = false;
};

struct PhoneAnswer {
  platform::CommandStatus status;
  std::string output;                // at most the bytes asked for
  bool cut = false;                  // more came than those
  std::vector<AdbTrouble> troubles;  // named in adb's errors

  // The command ran and ended in time. One cut off may have stopped inside
  // a figure: its output is nothing to read.
  bool InTime() const { return !status.not_started && !status.timed_out; }
  // It ran and said it did what it was asked.
  bool Succeeded() const { return !status.not_started && !status.command_missing && status.exit_code == 0; }
};

// `question` put to each phone of `phones` (how each is named to adb), all
// at once; the answers in order. `watch`, when set, is handed every chunk
// as it arrives besides: to show it, or to read it on the way.
std::vector<PhoneAnswer> AskPhones(CommandRunner& runner, const AdbQuestion& question,
                                   const std::vector<Environment>& phones, const platform::OutputSink& watch = {});

// Some of several phones asked at once, each answer back with its own: the
// items of `items` that `wanted` picks, their phones (`phones`: how each
// item's phone is named to adb) asked by `ask`, which answers in order, and
// each answer handed to `take` with its item. Nothing is asked when none is
// picked.
template <typename Item, typename Wanted, typename Ask, typename Take>
void AskPhonesOf(std::vector<Item>& items, const std::vector<Environment>& phones, Wanted wanted, Ask ask, Take take) {
  std::vector<Item*> picked;
  std::vector<Environment> asked;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!wanted(items[i])) continue;
    picked.push_back(&items[i]);
    asked.push_back(phones[i]);
  }
  if (asked.empty()) return;
  auto answers = ask(asked);
  for (std::size_t k = 0; k < picked.size(); ++k) take(*picked[k], answers[k]);
}
