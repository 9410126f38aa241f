/*
 * Forwards commands to the platform layer and keeps no state of its own, so callers depend only on
 * the CommandRunner interface and can be handed another runner.
 */
#include "command_runner.h"

#include <utility>

namespace {

class PlatformRunner final : public CommandRunner {
 public:
  std::vector<platform::CommandStatus> Run(const std::vector<platform::CommandLine>& commands,
                                           const platform::OutputSink& sink, const platform::Tick& tick) override {
    return platform::RunCommandLines(commands, sink, tick);
  }
  std::vector<platform::CommandStatus> RunInBackground(const std::vector<platform::CommandLine>& commands,
                                                       const platform::OutputSink& sink) override {
    return platform::RunCapturedCommands(commands, sink);
  }
  void RunAtInterrupt(std::optional<platform::CommandLine> command) override {
    platform::RunAtInterrupt(std::move(command));
  }
};

}  // namespace

CommandRunner& RealCommandRunner() {
  // Built on the first call, which C++ makes thread-safe, and shared by later callers.
  static PlatformRunner runner;
  return runner;
}
