#include "connection_verdict.h"

#include <algorithm>

#include "device_screens.h"

namespace {

std::string ReadyLine(std::size_t ready) {
  std::string line = "已连接 " + std::to_string(ready) + " 台手机, 可以编译";
  if (ready > 1) line += " (选择 2 或 3 后, 可以选其中一台或全部)";
  return line + ".";
}

}  // namespace

std::vector<std::string> ConnectionVerdict(const DeviceList& list, const std::vector<AdbTrouble>& adb_troubles) {
  std::vector<std::string> lines;
  if (const std::size_t ready = ReadyPhones(list).size(); ready > 0) lines.push_back(ReadyLine(ready));
  std::vector<AdbTrouble> troubles = adb_troubles;
  const auto trouble = ConnectionTrouble(list);
  if (trouble && std::find(troubles.begin(), troubles.end(), *trouble) == troubles.end()) troubles.push_back(*trouble);
  for (const AdbTrouble each : troubles) lines.push_back(TroubleHint(each));
  return lines;
}
