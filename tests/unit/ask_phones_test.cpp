// The one way the actions ask phones: each answer in order, kept to its
// limit, adb's troubles read, a watcher handed every chunk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/adb/ask_phones.h"
#include "fake_device.h"

namespace {

// Each test scripts a FakeRunner with replies keyed by the exact command line, and by serial where
// two phones must differ, then calls AskPhones and checks the PhoneAnswer values it returns. The
// environments passed in decide who is asked: one answer comes back for each, so a list with one
// empty environment stands for adb without a serial and .front() has something to take. Replies
// have to be registered before the call that uses them. Byte limit, time limit, background flag
// and error merging travel in the question itself, so a test names just the ones it is about.
const Environment kFirst = {{"ANDROID_SERIAL", "P1"}};
const Environment kSecond = {{"ANDROID_SERIAL", "P2"}};

TEST(AskPhonesTest, AnswersComeBackInTheOrderOfThePhones) {
  FakeRunner runner;
  runner.On("adb shell -n df -k /data", FakeReply{"first\n"}, "P1");
  runner.On("adb shell -n df -k /data", FakeReply{"second\n", "", {.exit_code = 3}}, "P2");
  // P2 is asked first although P1 was registered first, so answers sorted by serial or by
  // registration would fail here.
  const std::vector<PhoneAnswer> answers =
      AskPhones(runner, {.line = ReadFreeSpaceCommand(), .max_bytes = 64}, {kSecond, kFirst});
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].output, "second\n");
  // The exit code belongs to one phone: 3 makes this answer a failure, yet its output is still
  // kept.
  EXPECT_EQ(answers[0].status.exit_code, 3);
  EXPECT_FALSE(answers[0].Succeeded());
  EXPECT_EQ(answers[1].output, "first\n");
  EXPECT_TRUE(answers[1].Succeeded());
}

TEST(AskPhonesTest, KeepsTheFirstBytesUpToItsLimitAndSaysItCut) {
  FakeRunner runner;
  runner.On("adb devices -l", FakeReply{"0123456789"});
  // Ten bytes against a limit of 4 leave "0123" and set cut.
  const PhoneAnswer cut = AskPhones(runner, {.line = ListDevicesCommand(), .max_bytes = 4}, {{}}).front();
  EXPECT_EQ(cut.output, "0123");
  EXPECT_TRUE(cut.cut);
  // Ten bytes against a limit of 10 fit exactly, so a full buffer alone must not count as cut.
  const PhoneAnswer whole = AskPhones(runner, {.line = ListDevicesCommand(), .max_bytes = 10}, {{}}).front();
  EXPECT_EQ(whole.output, "0123456789");
  EXPECT_FALSE(whole.cut);
}

TEST(AskPhonesTest, ErrorsNameTroublesAndStayOutOfTheOutputUnlessAsked) {
  FakeRunner runner;
  runner.On("adb devices -l", FakeReply{"out\n", "error: device offline\n", {.exit_code = 1}});
  const PhoneAnswer apart = AskPhones(runner, {.line = ListDevicesCommand(), .max_bytes = 64}, {{}}).front();
  EXPECT_EQ(apart.output, "out\n");
  // The trouble is read from the error stream even when that text is kept out of the output.
  EXPECT_EQ(apart.troubles, std::vector<AdbTrouble>{AdbTrouble::kOffline});
  const PhoneAnswer together =
      AskPhones(runner, {.line = ListDevicesCommand(), .max_bytes = 64, .errors_in_output = true}, {{}}).front();
  EXPECT_EQ(together.output, "out\nerror: device offline\n");
}

TEST(AskPhonesTest, TheLimitsGoWithEachCommand) {
  // Stands between AskPhones and the fake to record the command lines as the runner receives them,
  // then lets the fake answer as usual.
  struct Runner : FakeRunner {
    std::vector<platform::CommandLine> seen;
    std::vector<platform::CommandStatus> Run(const std::vector<platform::CommandLine>& commands,
                                             const platform::OutputSink& sink, const platform::Tick& tick) override {
      // A copy, because the checks read it after AskPhones has returned.
      seen = commands;
      return FakeRunner::Run(commands, sink, tick);
    }
  } runner;
  runner.On("adb shell -n dumpsys battery", FakeReply{}, "P1");
  runner.On("adb shell -n dumpsys battery", FakeReply{}, "P2");
  AskPhones(runner, {.line = ReadBatteryCommand(), .time_limit = std::chrono::milliseconds(700)}, {kFirst, kSecond});
  ASSERT_EQ(runner.seen.size(), 2u);
  for (const platform::CommandLine& command : runner.seen) {
    EXPECT_EQ(command.line, "adb shell -n dumpsys battery");
    EXPECT_EQ(command.time_limit, std::chrono::milliseconds(700));
  }
  EXPECT_EQ(runner.seen[0].environment, kFirst);
  EXPECT_EQ(runner.seen[1].environment, kSecond);
}

TEST(AskPhonesTest, AQuestionInTheBackgroundLeavesTheConsoleAlone) {
  FakeRunner runner;
  // Registered without a serial and once, this reply serves both calls below.
  runner.On("adb shell -n dumpsys battery", FakeReply{});
  AskPhones(runner, {.line = ReadBatteryCommand(), .in_background = true}, {{}});
  AskPhones(runner, {.line = ReadBatteryCommand()}, {{}});
  const std::vector<FakeRunner::Ran> ran = runner.RanSoFar();
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_TRUE(ran[0].in_background);
  EXPECT_FALSE(ran[1].in_background);
}

TEST(AskPhonesTest, AWatcherSeesEveryChunkAsItComes) {
  FakeRunner runner;
  runner.On("adb devices -l", FakeReply{"listed\n", "warned\n"});
  std::string seen;
  // With no max_bytes given the answer keeps nothing, so the text reaches the test through the
  // watcher alone.
  const PhoneAnswer answer = AskPhones(runner,
                                       {.line = ListDevicesCommand()},
                                       {{}},
                                       [&](std::size_t, platform::Stream stream, std::string_view bytes) {
                                         seen += stream == platform::Stream::kErrors ? "E:" : "O:";
                                         seen += bytes;
                                       })
                                 .front();
  // The prefix is added once per chunk, which makes the boundaries visible: "listed\n" arrives as
  // "lis" and "ted\n", the errors in one piece.
  EXPECT_EQ(seen, "O:lisO:ted\nE:warned\n");
  EXPECT_EQ(answer.output, "");  // none kept
}

struct InTimeCase {
  const char* name;
  platform::CommandStatus status;
  bool in_time;
};

class InTimeTest : public ::testing::TestWithParam<InTimeCase> {};

TEST_P(InTimeTest, OnlyACommandThatRanAndEndedCounts) {
  EXPECT_EQ((PhoneAnswer{GetParam().status}.InTime()), GetParam().in_time);
}

// EndedBadly and CutOff share exit code 1, so timed_out alone makes the difference; a failing
// command that ended by itself is still in time.
INSTANTIATE_TEST_SUITE_P(Statuses, InTimeTest,
                         ::testing::Values(InTimeCase{"Ended", {}, true},
                                           InTimeCase{"EndedBadly", {.exit_code = 1}, true},
                                           InTimeCase{"CutOff", {.exit_code = 1, .timed_out = true}, false},
                                           InTimeCase{"NeverStarted", {.not_started = "denied"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
