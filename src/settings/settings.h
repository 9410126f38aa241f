#pragma once

// The one user setting, whether a sound plays when a compile has finished,
// kept as a one-entry JSON object in "Kestrova-setting" in the working
// directory and re-read before every menu.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

inline constexpr const char* kSettingsFile = "Kestrova-setting";
inline constexpr const char* kSoundKey = "NotificationSound";

// The parsed settings file. Whatever ReadSettings returns holds a text value
// under "NotificationSound".
using SettingsRecord = nlohmann::json;

// Makes sure the settings file exists and has the expected shape, writing the
// defaults over it if it does not, and returns its content.
SettingsRecord ReadSettings();

// Flips "ON" and "OFF" and saves the record; any other value is left as it
// is. Returns the reason when the file could not be written.
std::optional<std::string> ToggleNotificationSound(SettingsRecord& settings_values);
