/*
 * Reads and toggles the notification sound setting against real files in a scratch folder,
 * comparing both the returned record and the exact bytes left on disk. A table of file contents
 * drives the reading tests: a file of the accepted shape stays untouched, while a missing or
 * unusable one is replaced by the default, "ON". The toggle tests start from a record that
 * ReadSettings returned, since ToggleNotificationSound changes that record and writes it back. Its
 * result is empty unless saving failed, when it holds the reason.
 */
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "settings/settings.h"

namespace {

// The exact bytes the program writes: one blank after the colon and no newline at the end.
const std::string kDefaultFile = R"({"NotificationSound": "ON"})";
const std::string kOffFile = R"({"NotificationSound": "OFF"})";
constexpr const char* kKeep = nullptr;  // the file must be left as it was

struct ReadCase {
  const char* name;
  std::optional<std::string> content;  // nothing: no file at all
  std::string expected_value;
  const char* expected_file;  // kKeep, or the exact bytes left on disk
};

class ReadSettingsTest : public ScratchDirTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSettingsTest, ReturnsUsableRecordAndLeavesExpectedFile) {
  const ReadCase& c = GetParam();
  if (c.content) Put(kSettingsFile, *c.content);

  const SettingsRecord settings_values = ReadSettings();

  // These two are asserted because the typed get below needs a string to be there.
  ASSERT_TRUE(settings_values.contains(kSoundKey));
  ASSERT_TRUE(settings_values[kSoundKey].is_string());
  EXPECT_EQ(settings_values[kSoundKey].get<std::string>(), c.expected_value);
  // With kKeep the file is compared with the row's own content, so a row without content must name
  // an expected file.
  EXPECT_EQ(Slurp(kSettingsFile), c.expected_file ? std::string(c.expected_file) : *c.content);
}

// A file is kept when it is an object whose only entry is the sound key with a string value,
// whatever the string: "on" stays "on". A byte order mark and extra whitespace do no harm. A
// second entry makes the whole file unusable, so its "OFF" is lost and "ON" returned. The rows
// hold pointers into kDefaultFile, which therefore has to be defined above this table.
const ReadCase kReadCases[] = {
    {"Missing", std::nullopt, "ON", kDefaultFile.c_str()},
    {"DefaultForm", kDefaultFile, "ON", kKeep},
    {"OffForm", kOffFile, "OFF", kKeep},
    {"HandWrittenWithoutBlank", R"({"NotificationSound":"OFF"})", "OFF", kKeep},
    {"HandWrittenSpread", "\n{\n  \"NotificationSound\" :\t\"OFF\"\n}\n", "OFF", kKeep},
    {"LowerCaseValueKeptVerbatim", R"({"NotificationSound": "on"})", "on", kKeep},
    {"ByteOrderMark",
     "\xEF\xBB\xBF"
     R"({"NotificationSound": "OFF"})",
     "OFF",
     kKeep},
    {"EmptyObject", "{}", "ON", kDefaultFile.c_str()},
    {"SecondEntry", R"({"NotificationSound": "OFF", "Volume": 3})", "ON", kDefaultFile.c_str()},
    {"EmptyFile", "", "ON", kDefaultFile.c_str()},
    {"NotJson", "NotificationSound=OFF", "ON", kDefaultFile.c_str()},
    {"TruncatedJson", R"({"NotificationSound": "OF)", "ON", kDefaultFile.c_str()},
    {"Array", R"(["NotificationSound", "OFF"])", "ON", kDefaultFile.c_str()},
    {"BareString", R"("OFF")", "ON", kDefaultFile.c_str()},
    {"OtherKey", R"({"Sound": "OFF"})", "ON", kDefaultFile.c_str()},
    {"NumberValue", R"({"NotificationSound": 0})", "ON", kDefaultFile.c_str()},
    {"NullValue", R"({"NotificationSound": null})", "ON", kDefaultFile.c_str()},
    {"ObjectValue", R"({"NotificationSound": {"ON": true}})", "ON", kDefaultFile.c_str()},
    {"TrailingGarbage", R"({"NotificationSound": "OFF"} x)", "ON", kDefaultFile.c_str()},
};

INSTANTIATE_TEST_SUITE_P(Files, ReadSettingsTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

class SettingsFileTest : public ScratchDirTest {};

TEST_F(SettingsFileTest, FolderInPlaceOfFileGivesDefaultsAndStaysAFolder) {
  std::filesystem::create_directory(kSettingsFile);
  // The file inside shows that the folder was neither emptied nor replaced on the way to the
  // defaults.
  Put(std::string(kSettingsFile) + "/keep.txt", "mine");

  const SettingsRecord settings_values = ReadSettings();

  EXPECT_EQ(settings_values[kSoundKey], "ON");
  EXPECT_TRUE(std::filesystem::is_directory(kSettingsFile));
  EXPECT_EQ(Slurp(std::string(kSettingsFile) + "/keep.txt"), "mine");
}

TEST_F(SettingsFileTest, ToggleFlipsAndWritesTheExactForm) {
  // There is no file yet, so this read yields "ON" and the first toggle goes to "OFF".
  SettingsRecord settings_values = ReadSettings();

  EXPECT_EQ(ToggleNotificationSound(settings_values), std::nullopt);
  EXPECT_EQ(settings_values[kSoundKey], "OFF");
  EXPECT_EQ(Slurp(kSettingsFile), kOffFile);

  // Reading again takes the second toggle's starting value from the disk, not from the record in
  // memory.
  settings_values = ReadSettings();
  EXPECT_EQ(ToggleNotificationSound(settings_values), std::nullopt);
  EXPECT_EQ(Slurp(kSettingsFile), kDefaultFile);
}

TEST_F(SettingsFileTest, ToggleRewritesHandWrittenFormInStandardForm) {
  Put(kSettingsFile, "{ \"NotificationSound\":\"OFF\" }");
  SettingsRecord settings_values = ReadSettings();

  ToggleNotificationSound(settings_values);

  // "OFF" was toggled to "ON", so the standard form expected here equals the default file.
  EXPECT_EQ(Slurp(kSettingsFile), kDefaultFile);
}

TEST_F(SettingsFileTest, ToggleLeavesUnknownValueAndFileAlone) {
  const std::string hand_written = R"({"NotificationSound":"on"})";
  Put(kSettingsFile, hand_written);
  SettingsRecord settings_values = ReadSettings();

  // "on" is neither "ON" nor "OFF", so there is nothing to flip. An empty result therefore means
  // that no save failed, not that something changed.
  EXPECT_EQ(ToggleNotificationSound(settings_values), std::nullopt);

  EXPECT_EQ(settings_values[kSoundKey], "on");
  EXPECT_EQ(Slurp(kSettingsFile), hand_written);
}

TEST_F(SettingsFileTest, ToggleThatCannotSaveSaysWhy) {
  SettingsRecord settings_values = ReadSettings();
  // The read above has just created the file, so it has to go before a folder can take its name.
  // With a folder there, the save cannot succeed.
  std::filesystem::remove(kSettingsFile);
  std::filesystem::create_directory(kSettingsFile);

  const std::optional<std::string> reason = ToggleNotificationSound(settings_values);

  ASSERT_TRUE(reason.has_value());
  EXPECT_FALSE(reason->empty());
  EXPECT_TRUE(std::filesystem::is_directory(kSettingsFile));
}

}  // namespace
