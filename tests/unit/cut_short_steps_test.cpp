// After a cut: what the phone does meanwhile, then the steps in order,
// ending on R where it is offered and on the menu where it is not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/screens/cut_short_steps.h"
#include "device/screens/screen_fit.h"
#include "laid_out.h"

namespace {

struct CutCase {
  const char* name;
  CutShort cut;
  std::vector<std::string> lines;
};

class CutShortStepsTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutShortStepsTest, SaysWhatToDoInOrder) {
  const std::vector<std::string> lines = CutShortSteps(GetParam().cut);
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_TRUE(LaysOutCleanly(lines));
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, CutShortStepsTest,
    ::testing::Values(
        CutCase{"OnePhoneWithAppsLeft",
                {false, 7},
                {"手机可能会在断开期间自行编译完一部分应用, 输入 R 时会跳过这些应用.",
                 "请先重新插好 USB 线并保持手机屏幕解锁, 稍等几秒让电脑重新识别手机, 再输入 R."}},
        // Which apps are left is not known: R is not offered, the menu is.
        CutCase{"OnePhoneNothingKnownLeft",
                {false, 0},
                {"手机可能会在断开期间自行编译完一部分应用.",
                 "请先重新插好 USB 线并保持手机屏幕解锁, 稍等几秒让电脑重新识别手机, 再重新选择主菜单 2 或 3."}},
        CutCase{"AllPhonesWithAppsLeft",
                {true, 40},
                {"连接中断的手机可能会在断开期间自行编译完一部分应用, 输入 R 时会跳过这些应用.",
                 "请先重新插好连接中断的手机并保持屏幕解锁, 稍等几秒让电脑重新识别, 再输入 R."}},
        CutCase{"AllPhonesNothingKnownLeft",
                {true, 0},
                {"连接中断的手机可能会在断开期间自行编译完一部分应用.",
                 "请先重新插好连接中断的手机并保持屏幕解锁, 稍等几秒让电脑重新识别, 再重新选择主菜单 2 或 3."}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
