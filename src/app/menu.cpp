#include "menu.h"

#include <string>

#include "device/adb/console.h"
#include "device/device_actions.h"
#include "device/screens/answer.h"
#include "device/screens/device_screens.h"
#include "menu_screens.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace {

// The whole menu in one write: the program's first screen, out in one go.
void DrawMenu(const std::string& NotificationSound) {
  std::string menu;
  for (std::size_t i = 0; i < kMenuLines.size(); ++i) {
    if (i > 0) menu.push_back('\n');
    menu.append(kMenuLines[i]);
    if (i == kSoundLine) menu.append(NotificationSound);
  }
  platform::WriteLine(menu);
}

void ShowHelpPage() {
  platform::ClearScreen();
  platform::WriteLine(kHelpPage);
  platform::WriteLine("");
  platform::WriteLine(kPressEnter);
  PauseThenClear();
}

void ShowInvalidChoice() {
  platform::ClearScreen();
  platform::WriteLine(kInvalidChoice);
  platform::WriteLine(kPressEnter);
  PauseThenClear();
}

void SwitchSound(SettingsRecord& settings_values) {
  platform::ClearScreen();
  if (const auto reason = ToggleNotificationSound(settings_values)) {
    platform::WriteLine(SettingsNotSaved(kSettingsFile, *reason));
    platform::WriteLine(kNeedsWritableFolder);
    platform::WriteLine(kPressEnter);
    platform::WaitForEnter();
  }
  platform::ClearScreen();
}

void Compile(const CompileProfile& profile, const std::string& NotificationSound) {
  RunCompile(profile, NotificationSound, kWindowTitle, ShowInvalidChoice);
}

}  // namespace

Choice ParseChoice(std::string_view line) {
  static constexpr std::pair<std::string_view, Choice> kChoices[] = {
      {"1", Choice::kCheckConnection},
      {"2", Choice::kCompileEverything},
      {"3", Choice::kCompileSpeed},
      {"4", Choice::kHelp},
      {"5", Choice::kToggleSound},
  };
  const std::string_view choice_ = TrimBlanks(line);
  for (const auto& [text, choice] : kChoices) {
    if (choice_ == text) return choice;
  }
  return Choice::kInvalid;
}

void RunMenuLoop() {
  for (;;) {
    SettingsRecord settings_values = ReadSettings();
    const std::string NotificationSound = settings_values[kSoundKey].get<std::string>();
    DrawMenu(NotificationSound);
    const std::optional<std::string> line = platform::ReadLine();
    if (!line) return;
    switch (ParseChoice(*line)) {
      case Choice::kCheckConnection: CheckConnection(ShowInvalidChoice, kWindowTitle); break;
      case Choice::kCompileEverything: Compile(kEverythingProfile, NotificationSound); break;
      case Choice::kCompileSpeed: Compile(kSpeedProfile, NotificationSound); break;
      case Choice::kHelp: ShowHelpPage(); break;
      case Choice::kToggleSound: SwitchSound(settings_values); break;
      case Choice::kInvalid: ShowInvalidChoice(); break;
    }
  }
}
