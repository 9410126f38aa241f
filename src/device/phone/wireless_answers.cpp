#include "wireless_answers.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

bool Says(std::string_view output, std::string_view words) { return output.find(words) != std::string_view::npos; }

// Whether a line of `output` starts with `words`: adb's answers start their
// line, and words inside another message do not count ("Failed: Successfully
// paired but ...").
bool StartsALine(std::string_view output, std::string_view words) {
  for (std::size_t at = output.find(words); at != std::string_view::npos; at = output.find(words, at + 1)) {
    if (at == 0 || output[at - 1] == '\n') return true;
  }
  return false;
}

// Each answer may come after adb's "error: " on newer releases.
bool Answers(std::string_view output, std::string_view words) {
  return StartsALine(output, words) || Says(output, "error: " + std::string(words));
}

// The system's words for a connection that failed: POSIX strerror, and
// Windows' messages, which adb gives in the system's language but always
// followed by the error's number.
Unreachable WhyUnreachable(std::string_view output) {
  static constexpr std::array<std::string_view, 3> kRefused = {"Connection refused", "actively refused", "(10061)"};
  static constexpr std::array<std::string_view, 4> kTimedOut = {
      "timed out", "did not properly respond", "(10060)", "No route to host"};
  const auto any = [&](const auto& words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return Says(output, word); });
  };
  if (any(kRefused)) return Unreachable::kRefused;
  if (any(kTimedOut)) return Unreachable::kTimedOut;
  return Unreachable::kUnknown;
}

bool IsGuidCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

}  // namespace

std::string ReadPairedGuid(std::string_view output) {
  if (!Answers(output, "Successfully paired to ")) return {};
  constexpr std::string_view kGuid = "[guid=";
  constexpr std::size_t kMaxLabel = 63;
  const std::size_t start = output.find(kGuid);
  if (start == std::string_view::npos) return {};
  const std::string_view rest = output.substr(start + kGuid.size());
  const std::size_t end = rest.find(']');
  if (end == std::string_view::npos || end == 0 || end > kMaxLabel) return {};
  const std::string_view guid = rest.substr(0, end);
  if (!std::all_of(guid.begin(), guid.end(), IsGuidCharacter)) return {};
  return std::string(guid);
}

PairAnswer ReadPairAnswer(std::string_view output) {
  if (Answers(output, "Successfully paired to ")) return {PairAnswer::kPaired};
  if (Says(output, "Wrong password or connection was dropped")) return {PairAnswer::kWrongCode};
  if (Says(output, "Unable to start pairing client")) return {PairAnswer::kUnreachable, WhyUnreachable(output)};
  // adb 29 and later name the command they do not know; older ones print
  // their whole usage instead.
  if (Says(output, "unknown command pair") || Says(output, "Android Debug Bridge version")) {
    return {PairAnswer::kNoPairCommand};
  }
  return {PairAnswer::kOther};
}

ConnectAnswer ReadConnectAnswer(std::string_view output) {
  if (Answers(output, "connected to ")) return {ConnectAnswer::kConnected};
  if (Answers(output, "already connected to ")) return {ConnectAnswer::kAlreadyConnected};
  if (Answers(output, "failed to authenticate to ")) return {ConnectAnswer::kNotAuthenticated};
  // adb could not reach its own server: nothing was asked of the phone.
  if (Says(output, "cannot connect to daemon")) return {ConnectAnswer::kOther};
  // POSIX adb says "failed to connect to", Windows adb "cannot connect to",
  // adb before 30 "unable to connect to".
  for (const std::string_view failed : {"failed to connect to ", "cannot connect to ", "unable to connect to "}) {
    if (Says(output, failed)) return {ConnectAnswer::kUnreachable, WhyUnreachable(output)};
  }
  return {ConnectAnswer::kOther};
}
