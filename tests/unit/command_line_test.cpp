// The system's command interpreter as the device actions rely on it: the
// exit status of the line comes back, and a command that does not exist is
// told apart from one that failed.

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

struct ExitCase {
  const char* name;
  const char* line;
  int exit_code;
};

class RunCommandLineTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(RunCommandLineTest, ReturnsTheExitStatus) {
  const platform::CommandStatus status = platform::RunCommandLine(GetParam().line);
  EXPECT_EQ(status.exit_code, GetParam().exit_code);
  EXPECT_FALSE(status.command_missing);
}

INSTANTIATE_TEST_SUITE_P(Lines, RunCommandLineTest,
                         ::testing::Values(ExitCase{"Success", "exit 0", 0}, ExitCase{"Failure", "exit 3", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunCommandLineMissingTest, UnknownCommandIsReportedAsMissing) {
  const platform::CommandStatus status = platform::RunCommandLine("kestrova-no-such-command");
  EXPECT_TRUE(status.command_missing);
  EXPECT_NE(status.exit_code, 0);
}

}  // namespace
