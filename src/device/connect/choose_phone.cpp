/*
 * Settles which phones a compile can run on: it fetches the list, shows a closing screen when no
 * phone is usable, or asks until an answer fits the list.
 */
#include "choose_phone.h"

#include <optional>
#include <string>

#include "console/console.h"
#include "device/adb/adb_commands.h"
#include "device/screens/device_screens.h"
#include "list_devices.h"

DeviceList PhonesToChooseFrom(CommandRunner& runner) {
  // A serial set in the environment has already chosen, so adb is not run.
  if (platform::EnvironmentVariable(kSerialVariable)) return {};
  return ListDevices(runner).list;
}

void ShowNoUsablePhone(Console& console, const std::vector<DeviceRow>& unusable) {
  console.Clear();
  WriteAll(console, UnusablePhoneLines(kNoUsablePhone, unusable, ColumnsFor({}, unusable)));
  // The computer sees these phones: each one's own step is the one to take.
  PressEnterOrTake(console, std::nullopt);
}

DeviceAnswer AskForPhones(Console& console, const std::vector<DeviceRow>& phones,
                          const std::vector<DeviceRow>& unusable, const std::vector<std::string>& held) {
  // `refused` is false on the first pass only; each later pass redraws the list with the form
  // expected.
  for (bool refused = false;; refused = true) {
    console.Clear();
    WriteAll(console, DeviceListScreen(phones, unusable, refused, held));
    const DeviceAnswer answer = ParseDeviceAnswer(ReadAnswer(console), phones.size());
    if (answer.kind != DeviceAnswer::kInvalid) return answer;
  }
}
