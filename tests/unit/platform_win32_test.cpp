// How the Windows platform layer starts cmd.exe: the exact command line it
// hands to CreateProcessW, and which working folders cmd.exe cannot run in;
// how it reads what commands write, and names a sound file to MCI.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_win32.h"

namespace {

// Checks the Windows layer's text handling on given strings, mostly without starting a command.
// One group covers how a line is wrapped for cmd.exe and which folders it can run in; another
// compares paths to tell whether a folder lies inside the temp folder. OutputDecoder is fed output
// in chunks, as a pipe may deliver it, and has to keep state from one chunk to the next. The last
// group picks the path under which MCI is given the sound file.
struct CommandLineCase {
  const char* name;
  const char* line;
  const wchar_t* command_line;
};

class InterpreterCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// /d keeps cmd.exe from running the AutoRun commands set in the registry, which could print into
// the output or change the folder before the line runs.
TEST_P(InterpreterCommandLineTest, RunsTheLineWithoutAutoRunAsItStands) {
  EXPECT_EQ(platform::win32::InterpreterCommandLine(GetParam().line), GetParam().command_line);
}

// The line comes in as UTF-8 and goes out as UTF-16, which the Chinese row checks; this source has
// to be compiled as UTF-8 for that row to hold.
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

// cmd.exe cannot take a UNC path as its current folder, so a share has to be told apart from a
// drive path before a command is started there.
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

// Nothing sets a folder here: the test uses the one the test program was started in, which has to
// be a local one.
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

// cmd.exe looks in the working folder before PATH, so an adb.exe lying there wins over an
// installed one.
TEST(DescribeCommandSearchTest, FindsCommandsInTheWorkingFolderFirst) {
  EXPECT_TRUE(platform::DescribeCommandSearch().working_folder_first);
}

constexpr unsigned kGbk = 936;
constexpr unsigned kUsOem = 437;
constexpr unsigned kUtf8 = 65001;

// The chunks and the decoded texts pair up by position; a chunk that only holds bytes back still
// needs its empty string.
struct DecodeCase {
  const char* name;
  unsigned code_page;
  std::vector<std::string> chunks;
  std::vector<std::wstring> decoded;  // after each chunk
  std::wstring finished;              // what was still held at the end
};

class OutputDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(OutputDecoderTest, DecodesEachChunkKeepingCutCharactersWhole) {
  // One decoder serves the whole row, since it carries the bytes of a cut character and what it
  // has learned of the encoding. In GBK, CE gives nothing, DE B7 then completes CE DE and holds
  // B7, and A8 completes the second character. Once GBK was seen, D3 A6 is no longer read as
  // UTF-8, where it would be U+04E6.
  platform::win32::OutputDecoder decoder;
  std::vector<std::wstring> decoded;
  for (const std::string& chunk : GetParam().chunks) decoded.push_back(decoder.Decode(chunk, GetParam().code_page));
  EXPECT_EQ(decoded, GetParam().decoded);
  // Finish comes after the last chunk and gives out what is still held: E4 BD, the start of a
  // UTF-8 character, comes out as two characters of code page 437.
  EXPECT_EQ(decoder.Finish(GetParam().code_page), GetParam().finished);
}

// 无法 is E6 97 A0 E6 B3 95 in UTF-8 and CE DE B7 A8 in GBK.
INSTANTIATE_TEST_SUITE_P(
    Chunks, OutputDecoderTest,
    ::testing::Values(
        DecodeCase{"Utf8", kGbk, {"\xE6\x97\xA0\xE6\xB3\x95\r\n"}, {L"\u65E0\u6CD5\r\n"}, L""},
        DecodeCase{"GbkMessageOfCmd", kGbk, {"\xCE\xDE\xB7\xA8 adb\r\n"}, {L"\u65E0\u6CD5 adb\r\n"}, L""},
        DecodeCase{"Utf8CutBetweenChunks",
                   kGbk,
                   {"a\xE6", "\x97", "\xA0\xE6\xB3", "\x95"},
                   {L"a", L"", L"\u65E0", L"\u6CD5"},
                   L""},
        DecodeCase{"GbkCutBetweenChunks", kGbk, {"\xCE", "\xDE\xB7", "\xA8\r\n"}, {L"", L"\u65E0", L"\u6CD5\r\n"}, L""},
        DecodeCase{"GbkAfterUtf8Chunks", kGbk, {"ok\n", "\xCE\xDE\n"}, {L"ok\n", L"\u65E0\n"}, L""},
        // 应 (D3 A6) is valid UTF-8 on its own: the GBK before it decides.
        DecodeCase{
            "GbkThatLooksLikeUtf8AfterGbk", kGbk, {"\xCE\xDE", "\xD3", "\xA6"}, {L"\u65E0", L"", L"\u5E94"}, L""},
        DecodeCase{"NotUtf8InASingleByteCodePage", kUsOem, {"\xC3\x28\x82"}, {L"\u251C(\u00E9"}, L""},
        DecodeCase{"NotUtf8InTheUtf8CodePage", kUtf8, {"\xFF!\xE6\x97"}, {L"\uFFFD!"}, L"\uFFFD"},
        // Output that ends inside a character still shows that it did.
        DecodeCase{"EndsInsideAUtf8Character", kUsOem, {"cut\xE4\xBD"}, {L"cut"}, L"\u03A3\u255C"},
        DecodeCase{"EndsInsideAGbkCharacter", kGbk, {"\xB7\xA8\xCE"}, {L"\u6CD5"}, L"?"},
        DecodeCase{"NothingHeld", kGbk, {"line\n"}, {L"line\n"}, L""}),
    [](const auto& info) { return std::string(info.param.name); });

struct MciPathCase {
  const char* name;
  std::wstring full;
  std::wstring short_form;
  std::wstring chosen;
};

class MciPathTest : public ::testing::TestWithParam<MciPathCase> {};

// The full path is preferred, then the short form, then the bare file name, which only opens if
// the sound lies in the working folder.
TEST_P(MciPathTest, GivesMciAPathItCanOpen) {
  EXPECT_EQ(platform::win32::MciPath(GetParam().full, GetParam().short_form, L"NotificationSound.mp3"),
            GetParam().chosen);
}

// The folder has 132 characters, so the full path has 154 and the one ending in the short file
// name 145, both too long for MCI. The short form that is accepted has 33.
const std::wstring kDeepFolder = L"C:\\Users\\me\\" + std::wstring(120, L'x');
const std::wstring kSound = L"\\NotificationSound.mp3";

INSTANTIATE_TEST_SUITE_P(
    Paths, MciPathTest,
    ::testing::Values(MciPathCase{"Short", L"C:\\k\\NotificationSound.mp3", L"", L"C:\\k\\NotificationSound.mp3"},
                      MciPathCase{"LongWithShortForm",
                                  kDeepFolder + kSound,
                                  L"C:\\Users\\me\\XXXXXX~1\\NOTIFI~1.MP3",
                                  L"C:\\Users\\me\\XXXXXX~1\\NOTIFI~1.MP3"},
                      MciPathCase{"LongWithoutShortForm", kDeepFolder + kSound, L"", L"NotificationSound.mp3"},
                      MciPathCase{"ShortFormTooLong",
                                  kDeepFolder + kSound,
                                  kDeepFolder + L"\\NOTIFI~1.MP3",
                                  L"NotificationSound.mp3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
