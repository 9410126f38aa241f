#include "connection_verdict.h"

#include <algorithm>

#include "device_screens.h"

namespace {

// adb's own word for a ready phone is named: the help page and the user
// look for it in the list above.
std::string ReadyLine(std::size_t ready) {
  std::string line = "已连接 " + std::to_string(ready) + " 台手机 (列表中显示为 device), 可以编译";
  if (ready > 1) line += "; 选 2 或 3 后可以选一台或全部";
  return line + ".";
}

// Among several phones, the serials of those in the trouble's state, so the
// hint says which: "ZY22, 5TG7: ". Nothing for one phone, or a trouble no
// row shows.
std::string NamedIn(const DeviceList& list, AdbTrouble trouble) {
  const std::string_view state = trouble == AdbTrouble::kUnauthorized ? "unauthorized"
                                 : trouble == AdbTrouble::kOffline    ? "offline"
                                                                      : "";
  if (state.empty() || list.rows.size() < 2) return {};
  std::string serials;
  for (const DeviceRow& row : list.rows) {
    if (row.state != state) continue;
    if (!serials.empty()) serials += ", ";
    serials += row.serial;
  }
  return serials.empty() ? serials : serials + ": ";
}

}  // namespace

std::vector<AdbTrouble> ListedTroubles(const DeviceList& list, const std::vector<AdbTrouble>& adb_troubles) {
  std::vector<AdbTrouble> troubles = adb_troubles;
  const auto trouble = ConnectionTrouble(list);
  if (trouble && std::find(troubles.begin(), troubles.end(), *trouble) == troubles.end()) troubles.push_back(*trouble);
  return troubles;
}

std::vector<std::string> TroubleHints(const DeviceList& list, const std::vector<AdbTrouble>& adb_troubles) {
  std::vector<std::string> lines;
  for (const AdbTrouble each : ListedTroubles(list, adb_troubles))
    lines.push_back(NamedIn(list, each) + TroubleHint(each));
  return lines;
}

std::vector<std::string> ConnectionVerdict(const DeviceList& list, const std::vector<AdbTrouble>& adb_troubles) {
  std::vector<std::string> lines;
  if (const std::size_t ready = ReadyPhones(list).size(); ready > 0) lines.push_back(ReadyLine(ready));
  const std::vector<std::string> hints = TroubleHints(list, adb_troubles);
  lines.insert(lines.end(), hints.begin(), hints.end());
  return lines;
}
