// The system's command interpreter as the device actions rely on it: the
// exit status of the line comes back, and a command that does not exist is
// told apart from one that failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace {

// A command that ran and passed on the interpreter's own not-found status
// (adb passing on a phone's 127) was found all the same.
#ifdef _WIN32
constexpr const char* kPassesNotFoundStatus = "cmd /d /c exit 9009";
constexpr int kNotFoundStatus = 9009;
#else
constexpr const char* kPassesNotFoundStatus = "sh -c 'exit 127'";
constexpr int kNotFoundStatus = 127;
#endif

// --- Commands whose output the program reads ----------------------------------

#ifdef _WIN32
constexpr const char* kShowVariable = "set KESTROVA_VALUE";
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kShowVariable = "printf 'KESTROVA_VALUE=%s\\n' \"$KESTROVA_VALUE\"";
constexpr const char* kLineEnd = "\n";
#endif

struct Captured {
  std::string output[2][2];  // [command][stream]
};

std::vector<platform::CommandStatus> RunCaptured(const std::vector<platform::CommandLine>& commands,
                                                 Captured& captured) {
  return platform::RunCommandLines(commands, [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
    captured.output[index][stream == platform::Stream::kOutput ? 0 : 1].append(bytes);
  });
}

TEST(RunCommandLinesTest, OutputAndErrorsArriveApartWithEachStatus) {
  Captured captured;
  const auto statuses = RunCaptured({{"echo out&& echo err>&2&& exit 4", {}}, {"echo second", {}}}, captured);
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[0].exit_code, 4);
  EXPECT_EQ(statuses[1].exit_code, 0);
  EXPECT_EQ(captured.output[0][0], std::string("out") + kLineEnd);
  EXPECT_EQ(captured.output[0][1], std::string("err") + kLineEnd);
  EXPECT_EQ(captured.output[1][0], std::string("second") + kLineEnd);
}

// A value full of the interpreter's own characters reaches the command
// exactly, as data, and only that command.
TEST(RunCommandLinesTest, EnvironmentReachesThatCommandOnly) {
  const std::string value = "a & b | c < d > e ^ f \" g ( h ) i % j";
  Captured captured;
  RunCaptured({{kShowVariable, {{"KESTROVA_VALUE", value}}}, {kShowVariable, {}}}, captured);
  EXPECT_EQ(captured.output[0][0], "KESTROVA_VALUE=" + value + kLineEnd);
  EXPECT_EQ(captured.output[1][0].find(value), std::string::npos);
  EXPECT_EQ(std::getenv("KESTROVA_VALUE"), nullptr);
}

TEST(RunCommandLinesTest, MissingCommandIsReportedAsMissing) {
  Captured captured;
  const auto statuses = RunCaptured({{"kestrova-no-such-command", {}}}, captured);
  EXPECT_TRUE(statuses.front().command_missing);
  EXPECT_FALSE(captured.output[0][1].empty());  // the interpreter's own message
}

TEST(RunCommandLinesTest, NotFoundStatusOfACommandThatRanIsNotMissing) {
  Captured captured;
  const auto statuses = RunCaptured({{kPassesNotFoundStatus, {}}}, captured);
  EXPECT_EQ(statuses.front().exit_code, kNotFoundStatus);
  EXPECT_FALSE(statuses.front().command_missing);
}

// The stand-in adb, quoted for the interpreter.
std::string FakeAdb() {
  std::string path = FAKE_ADB;
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return "\"" + path + "\"";
}

using Outputs = std::vector<std::pair<std::string, std::string>>;  // output and errors of each command

Outputs RunAll(const std::vector<platform::CommandLine>& commands, std::vector<platform::CommandStatus>& statuses) {
  Outputs got(commands.size());
  statuses =
      platform::RunCommandLines(commands, [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        ASSERT_LT(index, got.size());
        (stream == platform::Stream::kOutput ? got[index].first : got[index].second).append(bytes);
      });
  return got;
}

// Phones listed at their own pace, at once: while some wait, others write,
// end, or end and leave behind what holds their output open. Each is read
// as it is when it runs alone, to its end, on its own streams, however many
// ended before it.
TEST(RunCommandLinesTest, EachCommandReadsAsAloneWhileOthersComeAndGo) {
  using Environment = std::vector<std::pair<std::string, std::string>>;
  const std::string phones = "device,Pixel_7,FAKE0001;device,,FAKE0002;unauthorized,,FAKE0003";
  const std::vector<Environment> cases = {
      {{"FAKE_ADB_ERROR", "error: no devices/emulators found"}, {"FAKE_ADB_EXIT", "1"}},
      {{"FAKE_ADB_DELAY_MS", "40"}, {"FAKE_ADB_PHONES", phones}},
      {{"FAKE_ADB_NOTE", "* daemon started successfully"}},
      {{"FAKE_ADB_DELAY_MS", "20"}, {"FAKE_ADB_LEAVE_BEHIND_MS", "1000"}},
      {{"FAKE_ADB_DELAY_MS", "70"}, {"FAKE_ADB_NOTE", "adb server version (41) doesn't match"}, {"FAKE_ADB_EXIT", "3"}},
      {{"FAKE_ADB_DELAY_MS", "10"}, {"FAKE_ADB_PHONES", phones}},
  };
  std::vector<platform::CommandLine> commands;
  Outputs alone;
  std::vector<platform::CommandStatus> alone_statuses;
  for (const Environment& environment : cases) {
    commands.push_back({FakeAdb() + " devices -l", environment});
    std::vector<platform::CommandStatus> status;
    alone.push_back(RunAll({commands.back()}, status).front());
    alone_statuses.push_back(status.front());
  }
  std::vector<platform::CommandStatus> statuses;
  const Outputs together = RunAll(commands, statuses);
  ASSERT_EQ(statuses.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_FALSE(alone[i].first.empty() && alone[i].second.empty()) << "command " << i << " said nothing alone";
    EXPECT_EQ(together[i], alone[i]) << "command " << i;
    EXPECT_EQ(statuses[i].exit_code, alone_statuses[i].exit_code) << "command " << i;
  }
}

#ifndef _WIN32
// A process the command leaves behind holds its output open; the command
// has ended all the same, and what it wrote before is all there.
TEST(RunCommandLinesTest, EndsWithTheCommandNotWhatItLeftBehind) {
  Captured captured;
  const auto statuses = RunCaptured({{"echo before; (sleep 30; echo late) & exit 5", {}}}, captured);
  EXPECT_EQ(statuses.front().exit_code, 5);
  EXPECT_EQ(captured.output[0][0], "before\n");
}
#endif

#ifdef __linux__
// Only its standard streams reach a command: a descriptor the program holds
// without close-on-exec (a sound device, a file) does not.
TEST(RunCommandLinesTest, CommandGetsNoDescriptorButItsStandardStreams) {
  const int held = open("/dev/null", O_RDONLY);
  ASSERT_GT(held, 2);
  Captured captured;
  // ls lists the shell's descriptors, not its own.
  RunCaptured({{"ls /proc/$$/fd", {}}}, captured);
  close(held);
  EXPECT_EQ(captured.output[0][0], "0\n1\n2\n");
}
#endif

// A command that is silent for three seconds between two lines.
#ifdef _WIN32
constexpr const char* kSilentBetweenLines = "echo first& ping -n 4 127.0.0.1 >nul& echo second";
#else
constexpr const char* kSilentBetweenLines = "echo first; sleep 3; echo second";
#endif

// The tick comes while a command says nothing, once a second at most, and
// the lines around the silence are read as they come.
TEST(RunCommandLinesTickTest, TicksWhileTheCommandIsSilent) {
  int ticks = 0;
  std::string output;
  std::optional<int> ticks_before_first;
  std::optional<int> ticks_before_second;
  const auto statuses = platform::RunCommandLines(
      {{kSilentBetweenLines, {}}},
      [&](std::size_t, platform::Stream, std::string_view bytes) {
        output.append(bytes);
        if (!ticks_before_first && output.find("first") != std::string::npos) ticks_before_first = ticks;
        if (!ticks_before_second && output.find("second") != std::string::npos) ticks_before_second = ticks;
      },
      [&] { ++ticks; });
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0].exit_code, 0);
  EXPECT_EQ(ticks_before_first, 0) << output;
  ASSERT_TRUE(ticks_before_second.has_value()) << output;
  EXPECT_GE(*ticks_before_second, 2) << "too few ticks while the command was silent";
  EXPECT_LE(ticks, 4) << "more than one tick a second";
}

#ifndef _WIN32
// Whether the process runs still: neither gone nor ended and left unreaped
// (a container's first process may never reap what it inherits).
bool StillRuns(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t name_end = text.rfind(')');
  return name_end != std::string::npos && name_end + 2 < text.size() && text[name_end + 2] != 'Z';
}

// A question that must not hold anything up: once its time is up, the
// command is ended and what it said so far is kept, without waiting for
// what it left behind to let go of its output.
TEST(RunCommandLinesTimeLimitTest, EndsACommandWhoseTimeIsUp) {
  std::string said;
  std::string left_behind;
  const auto statuses = platform::RunCommandLines(
      {{"echo early; sleep 60 & echo $! >&2; wait; echo late", {}, std::chrono::milliseconds(300)},
       {"echo quick", {}, std::chrono::milliseconds(30000)}},
      [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        if (index == 0) (stream == platform::Stream::kOutput ? said : left_behind).append(bytes);
      });
  const pid_t sleeper = static_cast<pid_t>(std::atoi(left_behind.c_str()));
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(StillRuns(sleeper)) << "the left-behind process had ended: its output was waited for";
  kill(sleeper, SIGKILL);
  EXPECT_TRUE(statuses[0].timed_out);
  EXPECT_NE(statuses[0].exit_code, 0);
  EXPECT_EQ(said, "early\n");
  EXPECT_FALSE(statuses[1].timed_out);
  EXPECT_EQ(statuses[1].exit_code, 0);
}
#endif

}  // namespace
