// How a compile reaches the console: one phone's bytes as they come, the
// title only between whole lines; several phones' lines whole with their
// number; Ctrl+C's words while it runs, the program's title after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/compile/compile_presenter.h"
#include "fake_device.h"

namespace {

constexpr char kWindowTitle[] = "= Kestrova   v0.05   by Varnholt";
const std::vector<PhoneProgress> kHalfway = {{1, 2}};

TEST(ProgressShownTest, LeavesCtrlCsWordsWhileItRunsAndTheProgramsTitleAfter) {
  FakeConsole console;
  {
    const ProgressShown shown(console, nullptr, kCompilingWork);
    EXPECT_TRUE(console.InterruptWordsLeft());
  }
  EXPECT_FALSE(console.InterruptWordsLeft());
  EXPECT_EQ(console.Titles(), std::vector<std::string>{kWindowTitle});
}

TEST(ProgressShownTest, ShowsTheProgressAtOnceThenAtItsPace) {
  FakeConsole console;
  ProgressShown shown(console, nullptr, kCompilingWork);
  shown.ShowIfDue(kHalfway);
  shown.ShowIfDue({{2, 2}});  // within the pacer's interval
  ASSERT_EQ(console.Titles().size(), 1u);
  EXPECT_TRUE(Contains(console.Titles()[0], "1/2"));
}

TEST(PassThroughPresenterTest, TheTitleChangesOnlyBetweenWholeLines) {
  FakeConsole console;
  {
    PassThroughPresenter presenter(console, nullptr, kCompilingWork);
    presenter.Output(0, platform::Stream::kOutput, "1/2: a.o");
    presenter.Progress(kHalfway);
    EXPECT_TRUE(console.Titles().empty());
    presenter.Output(0, platform::Stream::kOutput, "ne\n");
    presenter.Progress(kHalfway);
    EXPECT_EQ(console.Titles().size(), 1u);
    presenter.Output(0, platform::Stream::kErrors, "closed");
    presenter.Ended(0);
  }
  EXPECT_EQ(console.Shown(), "1/2: a.one\nclosed\n");
}

TEST(PrefixedPresenterTest, EachPhonesLinesGoOutWholeWithItsNumber) {
  FakeConsole console;
  PrefixedPresenter presenter(console, nullptr, 2, kCompilingWork);
  presenter.Output(0, platform::Stream::kOutput, "1/2: a.");
  presenter.Output(1, platform::Stream::kOutput, "1/3: c.three\n2/3: d.");
  presenter.Output(0, platform::Stream::kOutput, "one\n");
  presenter.Ended(1);
  presenter.Ended(0);
  EXPECT_EQ(console.Shown(), "[2] 1/3: c.three\n[1] 1/2: a.one\n[2] 2/3: d.\n");
}

}  // namespace
