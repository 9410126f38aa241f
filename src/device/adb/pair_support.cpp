/*
 * Runs `adb version` once under a time and size limit and has its output read for pairing support.
 */
#include "pair_support.h"

#include <chrono>

#include "adb_commands.h"
#include "ask_phones.h"

namespace {

// adb version prints three lines at once, starting no server.
constexpr std::size_t kMaxVersionBytes = 4096;
constexpr std::chrono::seconds kVersionTimeLimit{10};

}  // namespace

PairSupport AskPairSupport(CommandRunner& runner) {
  const AdbQuestion question{.line = AdbVersionCommand(),
                             .time_limit = kVersionTimeLimit,
                             .max_bytes = kMaxVersionBytes,
                             .errors_in_output = true};
  // The inner braces are one empty environment: one run that names no phone, so front() has an
  // answer to take.
  const PhoneAnswer answer = std::move(AskPhones(runner, question, {{}}).front());
  if (!answer.InTime() || answer.status.command_missing) return PairSupport::kUnknown;
  return ReadAdbVersion(answer.output);
}
