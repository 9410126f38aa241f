/*
 * Turns adb's output into AdbTrouble values in two independent ways: ConnectionTrouble judges a
 * device list already parsed, while AdbTroubleReader searches raw bytes for known messages. Feed
 * carries its findings and a short tail from call to call, so chunks must come in stream order;
 * Troubles may be called at any point.
 */
#include "adb_trouble.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// adb's own words (its client, any version since 1.0.39).
constexpr std::array<std::pair<std::string_view, AdbTrouble>, 6> kMessages = {{
    {"doesn't match this client", AdbTrouble::kOtherAdb},
    {"adb server is out of date", AdbTrouble::kOtherAdb},
    {"no devices/emulators found", AdbTrouble::kNoDevice},
    {"device unauthorized", AdbTrouble::kUnauthorized},
    {"device offline", AdbTrouble::kOffline},
    {"more than one device", AdbTrouble::kMoreThanOne},
}};

constexpr std::size_t LongestMessage() {
  std::size_t longest = 0;
  for (const auto& message : kMessages) longest = std::max(longest, message.first.size());
  return longest;
}

}  // namespace

std::optional<AdbTrouble> ConnectionTrouble(const DeviceList& list) {
  // Empty rows mean no device only when `listed` is set; otherwise they tell nothing, and the
  // result is nullopt.
  if (list.listed && list.rows.empty()) return AdbTrouble::kNoDevice;
  for (const DeviceRow& row : list.rows) {
    if (row.state == "unauthorized") return AdbTrouble::kUnauthorized;
    if (row.state == "offline") return AdbTrouble::kOffline;
  }
  return std::nullopt;
}

void AdbTroubleReader::Feed(std::string_view bytes) {
  // Each chunk is searched in pieces together with the end of the one before.
  while (!bytes.empty() && !(connection_ && other_adb_)) {
    // Pieces of at most 4096 bytes keep tail_ small however large the chunk is.
    const std::size_t take = std::min<std::size_t>(bytes.size(), 4096);
    tail_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    for (const auto& [message, trouble] : kMessages) {
      if (tail_.find(message) == std::string::npos) continue;
      if (trouble == AdbTrouble::kOtherAdb) {
        other_adb_ = true;
      } else if (!connection_) {
        connection_ = trouble;
      }
    }
    // One byte less than the longest message (26 bytes, so 25 stay) is enough to complete any
    // message split across pieces. A shorter one may stay whole and be found again, which changes
    // nothing already recorded.
    const std::size_t keep = LongestMessage() - 1;
    if (tail_.size() > keep) tail_.erase(0, tail_.size() - keep);
  }
}

std::vector<AdbTrouble> AdbTroubleReader::Troubles() const {
  std::vector<AdbTrouble> troubles;
  if (other_adb_) troubles.push_back(AdbTrouble::kOtherAdb);
  if (connection_) troubles.push_back(*connection_);
  return troubles;
}
