// How the Windows platform layer starts cmd.exe: the exact command line it
// hands to CreateProcessW, which working folders cmd.exe cannot run in, and
// where it looks for a command.

#include <gtest/gtest.h>

#include <string>

#include "platform/commands_win32.h"
#include "platform/platform.h"
#include "platform/platform_win32.h"

namespace {

// cmd.exe's own commands (title, cls) run on the console itself.
struct ExitCase {
  const char* name;
  const char* line;
  int exit_code;
};

class RunCommandLineTest : public ::testing::TestWithParam<ExitCase> {};

// A status other than 0 does not make a command missing: exit 3 must come back as 3 with
// command_missing false. exit is built into cmd.exe, so the test depends on no program being
// installed.
TEST_P(RunCommandLineTest, ReturnsTheExitStatus) {
  const platform::CommandStatus status = platform::RunCommandLine(GetParam().line);
  EXPECT_EQ(status.exit_code, GetParam().exit_code);
  EXPECT_FALSE(status.command_missing);
}

INSTANTIATE_TEST_SUITE_P(Lines, RunCommandLineTest,
                         ::testing::Values(ExitCase{"Success", "exit 0", 0}, ExitCase{"Failure", "exit 3", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The number is only required to differ from 0, because callers tell a missing command by the flag
// and not by its status.
TEST(RunCommandLineMissingTest, UnknownCommandIsReportedAsMissing) {
  const platform::CommandStatus status = platform::RunCommandLine("kestrova-no-such-command");
  EXPECT_TRUE(status.command_missing);
  EXPECT_NE(status.exit_code, 0);
}

// A command that ran and passed on cmd.exe's own not-found status (adb
// passing on a phone's status) was found all the same.
TEST(RunCommandLineMissingTest, NotFoundStatusOfACommandThatRanIsNotMissing) {
  // The outer cmd.exe finds and runs the inner one, which ends with 9009. The outer one passes
  // that on, so the number alone cannot decide whether a command was missing. /d keeps AutoRun
  // commands from the registry out of the inner one.
  const platform::CommandStatus status = platform::RunCommandLine("cmd /d /c exit 9009");
  EXPECT_EQ(status.exit_code, 9009);
  EXPECT_FALSE(status.command_missing);
}

struct CommandLineCase {
  const char* name;
  const char* line;
  // Wide, as CreateProcessW takes it, while the line above is narrow. The Chinese case therefore
  // also checks the conversion between the two.
  const wchar_t* command_line;
};

class InterpreterCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(InterpreterCommandLineTest, RunsTheLineWithoutAutoRunAsItStands) {
  EXPECT_EQ(platform::win32::InterpreterCommandLine(GetParam().line), GetParam().command_line);
}

// The whole line is wrapped in one more pair of quotes. With /s cmd.exe strips just the first and
// the last quote, so a line that itself starts with a quoted path keeps its own pair: two quotes
// in a row open the Quoted case on purpose.
INSTANTIATE_TEST_SUITE_P(
    Lines, InterpreterCommandLineTest,
    ::testing::Values(
        CommandLineCase{"Plain", "adb devices -l", L"cmd.exe /d /s /c \"adb devices -l\""},
        CommandLineCase{"Redirected", "adb shell < Everything.txt", L"cmd.exe /d /s /c \"adb shell < Everything.txt\""},
        // /s: the line's own quotes stay, only the outer pair goes.
        CommandLineCase{"Quoted",
                        "\"C:\\Program Files\\adb.exe\" devices",
                        L"cmd.exe /d /s /c \"\"C:\\Program Files\\adb.exe\" devices\""},
        CommandLineCase{"Chinese", "title 编译", L"cmd.exe /d /s /c \"title \u7f16\u8bd1\""}),
    [](const auto& info) { return std::string(info.param.name); });

struct FolderCase {
  const wchar_t* folder;
  bool unc;
};

class UncPathTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UncPathTest, TellsNetworkSharesFromLocalFolders) {
  EXPECT_EQ(platform::win32::IsUncPath(GetParam().folder), GetParam().unc);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UncPathTest,
    ::testing::Values(FolderCase{L"\\\\server\\share", true}, FolderCase{L"\\\\server\\share\\tools\\kestrova", true},
                      FolderCase{L"\\\\?\\UNC\\server\\share\\kestrova", true},
                      FolderCase{L"\\\\?\\unc\\server\\share", true}, FolderCase{L"\\\\.\\UNC\\server\\share", true},
                      FolderCase{L"C:\\Users\\me\\kestrova", false}, FolderCase{L"Z:\\", false},
                      FolderCase{L"\\\\?\\C:\\Users\\me", false}, FolderCase{L"\\\\?\\UNCLE\\x", false},
                      FolderCase{L"\\single\\backslash", false}, FolderCase{L"", false}));

// The call takes no folder and answers for the working folder of the process, so this test holds
// when it is started from a local drive.
TEST(CommandsCanRunHereTest, InALocalFolder) { EXPECT_TRUE(platform::CommandsCanRunHere()); }

struct InsideCase {
  const wchar_t* path;
  const wchar_t* folder;
  bool inside;
};

class IsInsideFolderTest : public ::testing::TestWithParam<InsideCase> {};

TEST_P(IsInsideFolderTest, ComparesWholeNamesWithoutCase) {
  EXPECT_EQ(platform::win32::IsInsideFolder(GetParam().path, GetParam().folder), GetParam().inside)
      << "path " << testing::PrintToString(std::wstring(GetParam().path));
}

// Where archive programs put a file opened from inside a zip, and folders
// that only look close to the temp folder.
INSTANTIATE_TEST_SUITE_P(
    Folders, IsInsideFolderTest,
    ::testing::Values(
        InsideCase{L"C:\\Users\\me\\AppData\\Local\\Temp\\Temp1_kestrova-0.05-windows-x64.zip\\kestrova-0.05",
                   L"C:\\Users\\me\\AppData\\Local\\Temp",
                   true},
        InsideCase{
            L"C:\\Users\\me\\AppData\\Local\\Temp\\Rar$EXa1234.5678", L"C:\\Users\\me\\AppData\\Local\\Temp", true},
        InsideCase{
            L"c:\\users\\ME\\appdata\\local\\temp\\360zip$Temp\\360$0", L"C:\\Users\\me\\AppData\\Local\\Temp", true},
        InsideCase{L"C:\\Users\\me\\AppData\\Local\\Temp", L"C:\\Users\\me\\AppData\\Local\\Temp", true},
        InsideCase{L"C:\\Temp\\kestrova", L"C:\\", true},
        InsideCase{
            L"C:\\Users\\me\\AppData\\Local\\Temporary\\kestrova", L"C:\\Users\\me\\AppData\\Local\\Temp", false},
        InsideCase{L"C:\\Users\\me\\Downloads\\kestrova-0.05", L"C:\\Users\\me\\AppData\\Local\\Temp", false},
        InsideCase{L"C:\\Users\\me\\AppData\\Local", L"C:\\Users\\me\\AppData\\Local\\Temp", false},
        InsideCase{L"D:\\kestrova", L"", false}));

// cmd.exe by default tries the working folder before the folders in PATH, so an adb.exe lying
// there wins over an installed one.
TEST(DescribeCommandSearchTest, FindsCommandsInTheWorkingFolderFirst) {
  EXPECT_TRUE(platform::DescribeCommandSearch().working_folder_first);
}

}  // namespace
