#pragma once

// How the menu's actions run commands, handed to them (a test hands in one
// that answers as a phone would).

#include <optional>
#include <vector>

#include "platform/platform.h"

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;

  // The commands at once, on the thread that owns the console, their output
  // handed to `sink` and `tick` called as platform::RunCommandLines says.
  virtual std::vector<platform::CommandStatus> Run(const std::vector<platform::CommandLine>& commands,
                                                   const platform::OutputSink& sink,
                                                   const platform::Tick& tick = {}) = 0;
  // The same from any thread, leaving the console alone: questions asked
  // in the background while other commands run.
  virtual std::vector<platform::CommandStatus> RunInBackground(const std::vector<platform::CommandLine>& commands,
                                                               const platform::OutputSink& sink) = 0;
  // What Ctrl+C runs before it ends the program (platform::RunAtInterrupt).
  virtual void RunAtInterrupt(std::optional<platform::CommandLine> command) = 0;
};

// The system's own (platform::).
CommandRunner& RealCommandRunner();
