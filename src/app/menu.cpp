/*
 * Runs the program's top-level loop: a pass reads the settings, draws the menu, reads one line and
 * turns it into a Choice that picks the action. The action finishes before the next pass starts.
 * The loop carries no state of its own between passes, so what must last goes through the settings
 * file.
 */
#include "menu.h"

#include <string>

#include "console/answer.h"
#include "console/console.h"
#include "console/shared_screens.h"
#include "device/compile/compile_profiles.h"
#include "device/device_actions.h"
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
  PauseThenClear(RealConsole());
}

void SwitchSound(SettingsRecord& settings_values) {
  platform::ClearScreen();
  // A returned reason means the new value was not written. ShowNotWritten then waits for Enter and
  // clears, so both branches leave an empty console for the next menu.
  if (const auto reason = ToggleNotificationSound(settings_values)) {
    ShowNotWritten(RealConsole(), SettingsNotSaved(kSettingsFile, *reason));
  } else {
    platform::ClearScreen();
  }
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
  // Only the whole trimmed line matches: " 2 " gives kCompileEverything, while "12", "2." and an
  // empty line fall through to kInvalid.
  const std::string_view choice_ = TrimBlanks(line);
  for (const auto& [text, choice] : kChoices) {
    if (choice_ == text) return choice;
  }
  return Choice::kInvalid;
}

void RunMenuLoop() {
  for (;;) {
    // Read again on every pass, so a saved switch of the sound shows in the next menu.
    SettingsRecord settings_values = ReadSettings();
    const std::string NotificationSound = settings_values[kSoundKey].get<std::string>();
    DrawMenu(NotificationSound);
    const std::optional<std::string> line = platform::ReadLine();
    if (!line) return;
    switch (ParseChoice(*line)) {
      case Choice::kCheckConnection: CheckConnection(); break;
      case Choice::kCompileEverything: RunCompile(kEverythingProfile, NotificationSound); break;
      case Choice::kCompileSpeed: RunCompile(kSpeedProfile, NotificationSound); break;
      case Choice::kHelp: ShowHelpPage(); break;
      case Choice::kToggleSound: SwitchSound(settings_values); break;
      case Choice::kInvalid: ShowInvalidChoice(RealConsole()); break;
    }
  }
}
