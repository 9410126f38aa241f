#pragma once

// One question to several phones at once, captured and never shown: what
// each wrote on its output and how its command ended.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "adb_commands.h"
#include "platform/platform.h"

struct PhoneAnswer {
  platform::CommandStatus status;
  std::string output;  // at most the bytes asked for

  // The command ran and ended in time. One cut off may have stopped inside
  // a figure: its output is nothing to read.
  bool InTime() const { return !status.not_started && !status.timed_out; }
};

// How the commands run: platform::RunCommandLines on the thread that owns
// the console, platform::RunCapturedCommands from any other.
using CommandRunner = std::vector<platform::CommandStatus> (*)(const std::vector<platform::CommandLine>&,
                                                               const platform::OutputSink&);

// `command` on each phone of `phones` (how each is named to adb), all at
// once, each cut off after `time_limit`; the answers in order.
std::vector<PhoneAnswer> AskPhones(CommandRunner run, const char* command, const std::vector<Environment>& phones,
                                   std::chrono::milliseconds time_limit, std::size_t max_bytes);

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
