#include "choose_phone.h"

#include <optional>
#include <string>

#include "console/console.h"
#include "device/adb/adb_commands.h"
#include "device/screens/device_screens.h"
#include "list_devices.h"

DeviceList PhonesToChooseFrom() {
  if (platform::EnvironmentVariable(kSerialVariable)) return {};
  return ListDevices(false).list;
}

void ShowNoUsablePhone(const std::vector<DeviceRow>& unusable) {
  platform::ClearScreen();
  WriteAll(UnusablePhoneLines(kNoUsablePhone, unusable, ColumnsFor({}, unusable)));
  // The computer sees these phones: each one's own step is the one to take.
  PressEnterOrTake(std::nullopt);
}

DeviceAnswer AskForPhones(const std::vector<DeviceRow>& phones, const std::vector<DeviceRow>& unusable) {
  for (bool refused = false;; refused = true) {
    platform::ClearScreen();
    WriteAll(DeviceListScreen(phones, unusable, refused));
    const DeviceAnswer answer = ParseDeviceAnswer(ReadAnswer(), phones.size());
    if (answer.kind != DeviceAnswer::kInvalid) return answer;
  }
}
