#include "health_check.h"

#include <chrono>
#include <string>
#include <utility>

#include "console/answer.h"
#include "console/console.h"
#include "device/adb/ask_phones.h"
#include "device/screens/health_screens.h"

namespace {

// A phone answers in well under a second; one that has not by then is
// busy or stuck, and its compile starts without a word about it.
constexpr std::chrono::milliseconds kHealthTimeLimit{5000};
// dumpsys thermalservice lists every sensor: a few KiB. Past this the
// answer is not one of these.
constexpr std::size_t kMaxHealthBytes = std::size_t{1} << 20;

// True when the user typed Y.
bool CompileAnyway(Console& console, const std::vector<PhoneAtRisk>& at_risk) {
  console.Clear();
  WriteAll(console, HealthWarningScreen(at_risk));
  const std::string line = ReadAnswer(console);
  console.Clear();
  return TypedLetter(line, kCompileAnywayLetter);
}

// Asked on the console's thread, while the user waits: what they type
// meanwhile answers nothing.
AdbQuestion HealthQuestion(std::string line) {
  return {.line = std::move(line), .time_limit = kHealthTimeLimit, .max_bytes = kMaxHealthBytes};
}

}  // namespace

std::vector<PhoneHealth> AskPhoneHealth(CommandRunner& runner, const std::vector<Environment>& phones) {
  std::vector<PhoneHealth> health(phones.size());
  // A phone that lacks one of the commands still answers the others, so
  // the status says little.
  const std::vector<PhoneAnswer> answers = AskPhones(runner, HealthQuestion(ReadPhoneHealthCommand()), phones);
  for (std::size_t i = 0; i < phones.size(); ++i) {
    if (answers[i].InTime()) health[i] = ReadPhoneHealth(answers[i].output);
  }
  return health;
}

std::vector<std::optional<DiskSpace>> AskFreeSpace(CommandRunner& runner, const std::vector<Environment>& phones) {
  std::vector<std::optional<DiskSpace>> space(phones.size());
  const std::vector<PhoneAnswer> answers = AskPhones(runner, HealthQuestion(ReadFreeSpaceCommand()), phones);
  for (std::size_t i = 0; i < phones.size(); ++i) {
    if (answers[i].InTime()) space[i] = ReadDiskSpace(answers[i].output);
  }
  return space;
}

std::optional<std::vector<PhoneHealth>> CheckBeforeCompile(const DeviceIo& io,
                                                           const std::vector<PhoneToCheck>& phones) {
  std::vector<Environment> environments;
  environments.reserve(phones.size());
  for (const PhoneToCheck& phone : phones) environments.push_back(phone.environment);
  std::vector<PhoneHealth> health = AskPhoneHealth(io.runner, environments);
  std::vector<PhoneAtRisk> at_risk;
  for (std::size_t i = 0; i < phones.size(); ++i) {
    std::vector<HealthRisk> risks = JudgeHealth(health[i]);
    if (!risks.empty()) at_risk.push_back({phones[i].number, phones[i].row, health[i], std::move(risks)});
  }
  if (at_risk.empty()) return health;
  if (!CompileAnyway(io.console, at_risk)) return std::nullopt;
  io.console.WriteLine(kCheckingPhones);
  return health;
}
