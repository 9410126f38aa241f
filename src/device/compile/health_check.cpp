#include "health_check.h"

#include <chrono>
#include <string>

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
bool CompileAnyway(const std::vector<PhoneAtRisk>& at_risk) {
  platform::ClearScreen();
  WriteAll(HealthWarningScreen(at_risk));
  const std::string line = ReadAnswer();
  platform::ClearScreen();
  return TypedLetter(line, kCompileAnywayLetter);
}

// Asked while the user waits at the console: what they type meanwhile
// answers nothing.
std::vector<PhoneAnswer> Ask(const char* command, const std::vector<Environment>& phones) {
  return AskPhones(platform::RunCommandLines, command, phones, kHealthTimeLimit, kMaxHealthBytes);
}

}  // namespace

std::vector<PhoneHealth> AskPhoneHealth(const std::vector<Environment>& phones) {
  std::vector<PhoneHealth> health(phones.size());
  // A phone that lacks one of the commands still answers the others, so
  // the status says little.
  const std::vector<PhoneAnswer> answers = Ask(kReadPhoneHealth, phones);
  for (std::size_t i = 0; i < phones.size(); ++i) {
    if (answers[i].InTime()) health[i] = ReadPhoneHealth(answers[i].output);
  }
  return health;
}

std::vector<std::optional<DiskSpace>> AskFreeSpace(const std::vector<Environment>& phones) {
  std::vector<std::optional<DiskSpace>> space(phones.size());
  const std::vector<PhoneAnswer> answers = Ask(kReadFreeSpace, phones);
  for (std::size_t i = 0; i < phones.size(); ++i) {
    if (answers[i].InTime()) space[i] = ReadDiskSpace(answers[i].output);
  }
  return space;
}

std::optional<std::vector<PhoneHealth>> CheckBeforeCompile(const std::vector<PhoneToCheck>& phones) {
  std::vector<Environment> environments;
  environments.reserve(phones.size());
  for (const PhoneToCheck& phone : phones) environments.push_back(phone.environment);
  std::vector<PhoneHealth> health = AskPhoneHealth(environments);
  std::vector<PhoneAtRisk> at_risk;
  for (std::size_t i = 0; i < phones.size(); ++i) {
    std::vector<HealthRisk> risks = JudgeHealth(health[i]);
    if (!risks.empty()) at_risk.push_back({phones[i].number, phones[i].row, health[i], std::move(risks)});
  }
  if (at_risk.empty()) return health;
  if (!CompileAnyway(at_risk)) return std::nullopt;
  platform::WriteLine(kCompiling);
  return health;
}
