#include "settings.h"

#include <string_view>
#include <utility>

#include "platform/platform.h"

namespace {

const SettingsRecord& DefaultValues() {
  static const SettingsRecord default_values = {{kSoundKey, "ON"}};
  return default_values;
}

// The exact bytes written: the standard one-entry form, one blank after the
// colon. Only "ON" and "OFF" ever reach here.
std::string SerializeSound(std::string_view sound) {
  return std::string("{\"") + kSoundKey + "\": \"" + std::string(sound) + "\"}";
}

std::string Serialize(const SettingsRecord& record) { return SerializeSound(record[kSoundKey].get<std::string>()); }

// The file as this program writes it, known without the JSON parser: it is
// read before every menu, the first one included.
std::optional<SettingsRecord> AsWritten(std::string_view text) {
  for (const char* sound : {"ON", "OFF"}) {
    if (text == SerializeSound(sound)) return SettingsRecord{{kSoundKey, sound}};
  }
  return std::nullopt;
}

std::optional<std::string> WriteSettings(const SettingsRecord& record) {
  return platform::WriteWholeFile(kSettingsFile, Serialize(record));
}

// Notepad saves UTF-8 with a byte order mark; JSON itself has none.
std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// The shape the rest of the program relies on: one entry, a text under
// "NotificationSound".
bool HasExpectedShape(const SettingsRecord& record) {
  if (!record.is_object() || record.size() != DefaultValues().size()) return false;
  const auto entry = record.find(kSoundKey);
  return entry != record.end() && entry->is_string();
}

SettingsRecord ResetToDefaults() {
  WriteSettings(DefaultValues());  // if this fails, the next pass tries again
  return DefaultValues();
}

}  // namespace

SettingsRecord ReadSettings() {
  // Read first, looked for only when it could not be read: nearly always
  // it is there, and the first menu waits for this.
  const std::optional<std::string> text = platform::ReadWholeFile(kSettingsFile);
  if (!text) {
    // A file that cannot be read is not overwritten: it may hold something
    // of the user's. The defaults serve for this pass.
    return platform::FileExists(kSettingsFile) ? DefaultValues() : ResetToDefaults();
  }
  if (std::optional<SettingsRecord> as_written = AsWritten(WithoutByteOrderMark(*text))) return *std::move(as_written);
  SettingsRecord settings_values =
      SettingsRecord::parse(WithoutByteOrderMark(*text), nullptr, /*allow_exceptions=*/false);
  if (!HasExpectedShape(settings_values)) return ResetToDefaults();
  return settings_values;
}

std::optional<std::string> ToggleNotificationSound(SettingsRecord& settings_values) {
  std::string& value = settings_values[kSoundKey].get_ref<std::string&>();
  if (value == "ON") {
    value = "OFF";
  } else if (value == "OFF") {
    value = "ON";
  } else {
    return std::nullopt;
  }
  return WriteSettings(settings_values);
}
