#include "device_answer.h"

#include <string>

#include "console/answer.h"

DeviceAnswer ParseDeviceAnswer(std::string_view line, std::size_t phone_count) {
  const std::string typed = AsHalfWidth(line);
  const std::string_view answer = TrimBlanks(typed);
  if (answer.empty()) return {DeviceAnswer::kBack};
  if (TypedLetter(answer, kAllPhonesLetter)) return {DeviceAnswer::kAll};
  for (std::size_t i = 0; i < phone_count; ++i) {
    if (answer == std::to_string(i + 1)) return {DeviceAnswer::kPhone, i};
  }
  return {DeviceAnswer::kInvalid};
}
