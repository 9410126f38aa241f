// The scripts the phone's shell reads: a compile's, written to its file,
// and the one that goes on with the apps a compile left.

#include <filesystem>

#include <gtest/gtest.h>

#include "device/adb/adb_commands.h"
#include "device/compile/compile_profiles.h"
#include "device/device_actions.h"
#include "scratch_dir.h"

namespace {

class CommandScriptTest : public ScratchDirTest, public ::testing::WithParamInterface<CompileProfile> {};

TEST_P(CommandScriptTest, HoldsTheDeviceCommandThenTheEndMarkerWithoutLineEnd) {
  const CompileProfile& profile = GetParam();
  const std::string file(profile.script_file);
  // 207 bytes, against 61 or 56 for the new script: without truncation the tail of the old one
  // would remain and be run by the phone.
  Put(file, std::string(200, 'x') + "\nstale\n");  // a longer old script must not shine through

  EXPECT_EQ(WriteCommandScript(profile.script_file, ScriptCommands(profile)), std::nullopt);

  EXPECT_EQ(Slurp(file), std::string(profile.device_command) + "; echo kestrova-end:$?");
}

TEST_P(CommandScriptTest, FolderInTheWaySaysWhy) {
  const std::string file(GetParam().script_file);
  // A directory of the same name makes opening the file for writing fail whatever the user's
  // permissions are.
  std::filesystem::create_directory(file);

  const auto reason = WriteCommandScript(GetParam().script_file, {GetParam().device_command});

  ASSERT_TRUE(reason.has_value());
  EXPECT_FALSE(reason->empty());
}

INSTANTIATE_TEST_SUITE_P(Profiles, CommandScriptTest, ::testing::Values(kEverythingProfile, kSpeedProfile),
                         [](const auto& info) { return std::string(info.param.script_file.substr(0, 5)); });

TEST(CompileProfileTest, ScriptsHaveTheExpectedBytes) {
  // Users' phones see these bytes; the sizes are part of the contract. The
  // device command comes first and unchanged, the end marker's echo after
  // it on the same line.
  EXPECT_EQ(kEverythingProfile.device_command, "cmd package compile -m everything -f -a");
  EXPECT_EQ(kEverythingProfile.device_command.size(), 39u);
  EXPECT_EQ(FeedScriptCommand(kEverythingProfile.script_file), "adb shell < Everything.txt");
  EXPECT_EQ(kSpeedProfile.device_command, "cmd package compile -m speed -f -a");
  EXPECT_EQ(kSpeedProfile.device_command.size(), 34u);
  EXPECT_EQ(FeedScriptCommand(kSpeedProfile.script_file), "adb shell < Speed.txt");
  EXPECT_EQ(kEndMarker, "kestrova-end:");
  EXPECT_EQ(ScriptCommands(kEverythingProfile),
            (std::vector<std::string_view>{"cmd package compile -m everything -f -a", "; echo kestrova-end:$?"}));
  EXPECT_EQ(ScriptCommands(kSpeedProfile),
            (std::vector<std::string_view>{"cmd package compile -m speed -f -a", "; echo kestrova-end:$?"}));
}

class ScriptSizeTest : public ScratchDirTest {};

TEST_F(ScriptSizeTest, ScriptFilesHaveTheirExactSizes) {
  // The end marker's echo adds 22 bytes to each device command: 39 + 22 = 61 and 34 + 22 = 56,
  // with no line end counted.
  for (const auto& [profile, size] : {std::pair{kEverythingProfile, 61u}, std::pair{kSpeedProfile, 56u}}) {
    ASSERT_EQ(WriteCommandScript(profile.script_file, ScriptCommands(profile)), std::nullopt);
    EXPECT_EQ(Slurp(std::string(profile.script_file)).size(), size) << profile.script_file;
  }
}

class CommandScriptJoinTest : public ScratchDirTest {};

TEST_F(CommandScriptJoinTest, CommandsFollowOneAnotherWithNothingBetween) {
  // A separator has to be part of a piece, which is why the end marker's piece starts with its own
  // semicolon.
  EXPECT_EQ(WriteCommandScript("two.txt", {"a b", "c"}), std::nullopt);
  EXPECT_EQ(Slurp("two.txt"), "a bc");
}

TEST(GoOnScriptTest, EachAppAnnouncedThenCompiledAloneThenTheMarker) {
  const GoOnScript script = GoOnScriptFor(kSpeedProfile, {"a.one", "b.two"});
  EXPECT_EQ(script.text,
            "echo 1/2: a.one; cmd package compile -m speed -f a.one\n"
            "echo 2/2: b.two; cmd package compile -m speed -f b.two\n"
            "echo kestrova-end:0\n");
  EXPECT_EQ(script.apps, 2U);
  EXPECT_EQ(script.left_out, 0U);
}

TEST(GoOnScriptTest, OnlyPackageNamesGoIn) {
  const GoOnScript script =
      GoOnScriptFor(kEverythingProfile, {"a.one; reboot", "$(rm -rf /)", "b.two", "c-three", "", "d four"});
  EXPECT_EQ(script.text, "echo 1/1: b.two; cmd package compile -m everything -f b.two\necho kestrova-end:0\n");
  EXPECT_EQ(script.apps, 1U);
  EXPECT_EQ(script.left_out, 5U);
}

// Several phones going on at once each get a script of their own.
TEST(GoOnScriptTest, EachFurtherPhoneGetsAScriptFileOfItsOwn) {
  EXPECT_EQ(ScriptFileOf(kSpeedProfile, 0), "Speed.txt");
  EXPECT_EQ(ScriptFileOf(kSpeedProfile, 1), "Speed-2.txt");
  EXPECT_EQ(ScriptFileOf(kEverythingProfile, 2), "Everything-3.txt");
}

}  // namespace
