#include "choose_phone.h"

#include <optional>
#include <string>

#include "device/adb/adb_commands.h"
#include "device/adb/console.h"
#include "device/device_actions.h"
#include "device/screens/device_screens.h"
#include "device/screens/wireless_screens.h"
#include "list_devices.h"

DeviceList PhonesToChooseFrom() {
  if (platform::EnvironmentVariable(kSerialVariable)) return {};
  return ListDevices(false).list;
}

void ShowNoUsablePhone(const std::vector<DeviceRow>& unusable, const std::function<void()>& ShowInvalidChoice) {
  platform::ClearScreen();
  WriteAll(UnusablePhoneLines(kNoUsablePhone, unusable, ColumnsFor({}, unusable)));
  if (PressEnterOrTake(Offer{std::string(kWirelessOffer), 'W'})) PairPhone(ShowInvalidChoice);
}

DeviceAnswer AskForPhones(const std::vector<DeviceRow>& phones, const std::vector<DeviceRow>& unusable,
                          const std::function<void()>& ShowInvalidChoice) {
  for (;;) {
    platform::ClearScreen();
    WriteAll(DeviceListScreen(phones, unusable));
    const std::optional<std::string> line = platform::ReadLine();
    if (!line) platform::EndProgram();  // nobody is left to answer
    const DeviceAnswer answer = ParseDeviceAnswer(*line, phones.size());
    if (answer.kind != DeviceAnswer::kInvalid) return answer;
    ShowInvalidChoice();
  }
}
