// Choosing the phones of a compile in-process: the list to choose from,
// the answer to it, and the screen where none is ready.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "device/connect/choose_phone.h"
#include "fake_device.h"
#include "phone_answers.h"

namespace {

// ANDROID_SERIAL as the user set it before starting Kestrova; nothing: unset.
void SetSerial(const char* serial) {
#ifdef _WIN32
  // A null value removes the variable on Windows, so this one call both sets and unsets.
  SetEnvironmentVariableA("ANDROID_SERIAL", serial);
#else
  // setenv needs a real string, so null has to go to unsetenv instead.
  if (serial != nullptr) {
    setenv("ANDROID_SERIAL", serial, 1);
  } else {
    unsetenv("ANDROID_SERIAL");
  }
#endif
}

const std::vector<DeviceRow> kPhones = {{"P1", "device", "Pixel_7"}, {"P2", "device", "SM_G991B"}};

TEST(PhonesToChooseFromTest, AdbsListOfPhones) {
  FakeRunner runner;
  runner.On("adb devices -l", FakeReply{DevicesAttached({{"P1", "device"}, {"P2", "offline"}})});
  EXPECT_EQ(PhonesToChooseFrom(runner).rows.size(), 2u);
}

// The user named the phone for every adb: adb takes that one, unasked.
TEST(PhonesToChooseFromTest, NoneWhereTheUserNamedOne) {
  FakeRunner runner;
  SetSerial("P2");
  const DeviceList list = PhonesToChooseFrom(runner);
  // Unset before the checks, since the environment belongs to the whole process and a later test
  // expecting a list would get none.
  SetSerial(nullptr);
  EXPECT_TRUE(list.rows.empty());
  // Empty rows alone could also come from a failed command; this shows that adb was not run.
  EXPECT_TRUE(runner.RanSoFar().empty());
}

// The typed number counts from 1 and phone from 0, so "2" means index 1. For kAll and kBack the
// phone value is not compared.
struct AnswerCase {
  const char* name;
  std::vector<std::string> typed;
  DeviceAnswer::Kind kind;
  std::size_t phone;
  std::size_t lists_shown;
};

class AskForPhonesTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AskForPhonesTest, TakesTheFirstAnswerThatMeansSomething) {
  const AnswerCase& c = GetParam();
  FakeConsole console(c.typed);
  const DeviceAnswer answer = AskForPhones(console, kPhones, {});
  EXPECT_EQ(answer.kind, c.kind);
  if (c.kind == DeviceAnswer::kPhone) EXPECT_EQ(answer.phone, c.phone);
  EXPECT_TRUE(console.AllRead());
  std::size_t lists = 0;
  // Counts the heading in everything shown; the step past each match keeps find from returning the
  // same one again. Typing "3", "x", "1" gives 3: the first list and one more after each refused
  // answer.
  for (std::size_t at = 0; (at = console.Shown().find("检测到 2 台可用的手机:", at)) != std::string::npos; ++at)
    ++lists;
  EXPECT_EQ(lists, c.lists_shown);
}

INSTANTIATE_TEST_SUITE_P(Answers, AskForPhonesTest,
                         ::testing::Values(AnswerCase{"SecondPhone", {"2"}, DeviceAnswer::kPhone, 1, 1},
                                           AnswerCase{"All", {"a"}, DeviceAnswer::kAll, 0, 1},
                                           AnswerCase{"Back", {""}, DeviceAnswer::kBack, 0, 1},
                                           // Refused answers bring the list back, with the form expected.
                                           AnswerCase{"AfterTwoRefused", {"3", "x", "1"}, DeviceAnswer::kPhone, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AskForPhonesTest, InputEndingEndsTheProgram) {
  // With two phones "9" is refused, and the next read finds no typed line left. The exception has
  // to pass through AskForPhones instead of being taken as another wrong answer, which would ask
  // forever.
  FakeConsole console({"9"});
  EXPECT_THROW(AskForPhones(console, kPhones, {}), InputEnded);
}

TEST(ShowNoUsablePhoneTest, NamesEachPhonesTroubleThenWaitsForEnter) {
  FakeConsole console({""});
  ShowNoUsablePhone(console, {{"P1", "unauthorized", ""}, {"P2", "offline", ""}});
  EXPECT_TRUE(Contains(console.Shown(), "没有可用的手机, 未编译:"));
  EXPECT_TRUE(Contains(console.Shown(), "P1"));
  EXPECT_TRUE(Contains(console.Shown(), "P2"));
  EXPECT_TRUE(console.AllRead());
  // Shown still holds the text checked above while Screen is empty, so the screen was cleared
  // after Enter.
  EXPECT_EQ(console.Screen(), "");
}

}  // namespace
