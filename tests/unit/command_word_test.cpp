// The command a command line starts, as the interpreter looks it up.

#include <gtest/gtest.h>

#include <string>

#include "platform/command_word.h"

namespace {

struct WordCase {
  const char* name;
  const char* line;
  const char* word;
};

class FirstWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(FirstWordTest, IsTheCommandTheInterpreterLooksUp) {
  EXPECT_EQ(platform::FirstWord(GetParam().line), GetParam().word);
}

// Blanks before the command are skipped, and the word then ends at a blank or a redirection sign,
// so adb<Speed.txt still gives adb. Quotes are dropped but keep the blank in C:\Program
// Files\adb.exe, and a quote that never ends takes the rest of the line. Nothing but blanks gives
// an empty word.
INSTANTIATE_TEST_SUITE_P(
    Lines, FirstWordTest,
    ::testing::Values(WordCase{"Arguments", "adb devices -l", "adb"}, WordCase{"Redirected", "adb<Speed.txt", "adb"},
                      WordCase{"LeadingBlanks", "  \tadb shell", "adb"},
                      WordCase{"Quoted", "\"C:\\Program Files\\adb.exe\" devices", "C:\\Program Files\\adb.exe"},
                      WordCase{"UnendedQuote", "\"adb shell", "adb shell"},
                      WordCase{"Path", "./tools/adb shell", "./tools/adb"}, WordCase{"Blank", "   ", ""},
                      WordCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
