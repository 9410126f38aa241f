#include "pair_support.h"

#include <chrono>
#include <string>

#include "adb_commands.h"
#include "capture.h"
#include "platform/platform.h"

namespace {

// adb version prints three lines at once, starting no server.
constexpr std::size_t kMaxVersionBytes = 4096;
constexpr std::chrono::seconds kVersionTimeLimit{10};

}  // namespace

PairSupport AskPairSupport() {
  Capture output(kMaxVersionBytes);
  const auto statuses =
      platform::RunCapturedCommands({{kAdbVersion, {}, kVersionTimeLimit}},
                                    [&](std::size_t, platform::Stream, std::string_view bytes) { output.Add(bytes); });
  if (statuses.front().not_started || statuses.front().command_missing || statuses.front().timed_out) {
    return PairSupport::kUnknown;
  }
  return ReadAdbVersion(output.Text());
}
