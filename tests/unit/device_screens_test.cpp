// The tables of phones on the screen: the list to choose from, each state
// adb cannot use in Chinese with its next step, a phone's row in the result
// of all phones, and the columns they line up in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/phone/device_list.h"
#include "device/screens/device_screens.h"
#include "laid_out.h"

namespace {

using Lines = std::vector<std::string>;

// Ready phones are numbered from 1 in the order given. Unusable ones get a dash instead of a
// number, with their state where a model would stand and the next step on a line below.
struct ListScreenCase {
  const char* name;
  std::vector<DeviceRow> ready;
  std::vector<DeviceRow> unusable;
  Lines screen;
};

class DeviceListScreenTest : public ::testing::TestWithParam<ListScreenCase> {};

TEST_P(DeviceListScreenTest, NamesEveryPhoneAndSaysHowToAnswer) {
  const Lines screen = DeviceListScreen(GetParam().ready, GetParam().unusable);
  // The exact text fixes the blanks too, so a change of padding fails here even if the layout
  // check below still passes.
  EXPECT_EQ(screen, GetParam().screen);
  EXPECT_TRUE(LaysOutCleanly(screen));
}

// Eleven is enough to need two-digit numbers, and S10 and S11 are also one character longer than
// the other serials. S10 has no model, to show a row that ends at its serial in the middle of the
// table.
std::vector<DeviceRow> ElevenPhones() {
  std::vector<DeviceRow> phones;
  for (int i = 1; i <= 11; ++i) phones.push_back({"S" + std::to_string(i), "device", i == 10 ? "" : "M"});
  return phones;
}

// One serial column serves both lists. In ReadyAndUnusable the widest serial is the unusable
// emulator-5556 with 13 characters, so FAKE0001 with 8 gets 5 blanks of padding and 2 of gap
// before its model. The number column grows with the count of ready phones: at eleven, " 1."
// becomes "  1.", and the next step below an unusable phone is indented by 5 instead of 4 to stay
// under the serial. The last line offers each number and then A.
INSTANTIATE_TEST_SUITE_P(
    Phones, DeviceListScreenTest,
    ::testing::Values(
        // Serials padded so the models start in one column; a phone without
        // a model ends at its serial.
        ListScreenCase{
            "ReadyOnly",
            {{"emulator-5554", "device", "sdk_gphone64_x86_64"}, {"R58M123ABC", "device", ""}, {"x y", "device", "M"}},
            {},
            {"检测到 3 台可用的手机:",
             "",
             " 1. emulator-5554  sdk_gphone64_x86_64",
             " 2. R58M123ABC",
             " 3. x y            M",
             "",
             " A. 全部手机",
             "",
             "请输入手机编号; 输入 A 编译全部手机; 直接按 Enter 返回主菜单.",
             "( 1 / 2 / 3 / A )"}},
        ListScreenCase{"ReadyAndUnusable",
                       {{"FAKE0001", "device", "Pixel_7"}, {"FAKE0002", "device", "SM_S918B"}},
                       {{"R58M123ABC", "unauthorized", ""}, {"emulator-5556", "offline", ""}},
                       {"检测到 2 台可用的手机:",
                        "",
                        " 1. FAKE0001       Pixel_7",
                        " 2. FAKE0002       SM_S918B",
                        "",
                        " A. 全部手机",
                        "",
                        "以下手机暂时无法使用, 不能选择:",
                        " -  R58M123ABC     未授权",
                        "    请解锁手机, 在弹出的 \"允许 USB 调试吗?\" 对话框中点 \"允许\", 然后再试一次.",
                        " -  emulator-5556  离线",
                        "    请拔下 USB 线再重新插上, 然后再试一次.",
                        "",
                        "请输入手机编号; 输入 A 编译全部手机; 直接按 Enter 返回主菜单.",
                        "( 1 / 2 / A )"}},
        // Two-digit numbers: the one-digit ones, the A and the marks line up
        // with them.
        ListScreenCase{"TwoDigitNumbers",
                       ElevenPhones(),
                       {{"S12", "recovery", ""}},
                       {"检测到 11 台可用的手机:",
                        "",
                        "  1. S1   M",
                        "  2. S2   M",
                        "  3. S3   M",
                        "  4. S4   M",
                        "  5. S5   M",
                        "  6. S6   M",
                        "  7. S7   M",
                        "  8. S8   M",
                        "  9. S9   M",
                        " 10. S10",
                        " 11. S11  M",
                        "",
                        "  A. 全部手机",
                        "",
                        "以下手机暂时无法使用, 不能选择:",
                        "  -  S12  处于恢复模式",
                        "     请将手机正常开机, 然后再试一次.",
                        "",
                        "请输入手机编号; 输入 A 编译全部手机; 直接按 Enter 返回主菜单.",
                        "( 1 / 2 / 3 / 4 / 5 / 6 / 7 / 8 / 9 / 10 / 11 / A )"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An answer that named no phone: the same list, the form expected just
// above how to answer, the numbers there are named.
TEST(DeviceListScreenTest, AfterARefusedAnswerSaysTheFormAboveTheQuestion) {
  // With two phones the refusal names both numbers, "1 或 2"; with eleven it gives the range, "1 到
  // 11".
  const std::vector<DeviceRow> two{{"FAKE0001", "device", "Pixel_7"}, {"FAKE0002", "device", ""}};
  Lines expected = DeviceListScreen(two, {});
  // The screen ends with the question and the line of choices, so two before the end is just above
  // the question. The rest of the screen must be the same as without a refusal.
  expected.insert(expected.end() - 2, "没有这个编号: 请输入上面列出的编号 1 或 2, 或输入 A.");
  EXPECT_EQ(DeviceListScreen(two, {}, true), expected);
  const Lines eleven = DeviceListScreen(ElevenPhones(), {}, true);
  // The refusal, the question and the choices are the last three lines, which makes this the same
  // place as above.
  EXPECT_EQ(eleven[eleven.size() - 3], "没有这个编号: 请输入上面列出的编号 1 到 11, 或输入 A.");
}

// Each phone's count of apps holding a compile after its model, in one
// column; a phone that never held one shows none.
TEST(DeviceListScreenTest, EachPhoneSaysHowManyAppsHold) {
  // The counts passed below go by position: the first belongs to the first ready phone, and so on.
  const std::vector<DeviceRow> three{
      {"FAKE0001", "device", "Pixel_7"}, {"R58M123ABC", "device", ""}, {"FAKE0003", "device", "SM_S918B"}};
  // R58M123ABC has no model, yet its count must stand under the one above. After the serial come 2
  // blanks of gap, 8 for the empty model column (as wide as SM_S918B) and 2 more, 12 in all. The
  // empty count of the third phone leaves no blanks after its model.
  const Lines screen = DeviceListScreen(three, {}, false, {"180/212 已编译", "4/6 已编译", ""});
  // Skips the heading and the empty line below it, then takes the three rows.
  EXPECT_EQ(Lines(screen.begin() + 2, screen.begin() + 5),
            (Lines{" 1. FAKE0001    Pixel_7   180/212 已编译",
                   " 2. R58M123ABC            4/6 已编译",
                   " 3. FAKE0003    SM_S918B"}));
  // Counts that are all empty give the same screen as no counts at all.
  EXPECT_EQ(DeviceListScreen(three, {}, false, {"", "", ""}), DeviceListScreen(three, {}));
}

// adb_state is the state as read from adb's list, so "no permissions" stands here without its
// explanation.
struct StateCase {
  const char* adb_state;
  const char* name;
  const char* step;
};

class DescribeUnusableTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(DescribeUnusableTest, StateInChineseAndNextStep) {
  const UnusableState state = DescribeUnusable(GetParam().adb_state);
  EXPECT_EQ(state.name, GetParam().name);
  EXPECT_EQ(state.step, GetParam().step);
}

// Several states share a step: authorizing and connecting pass by waiting, while bootloader,
// recovery and sideload need a normal start. A state without a Chinese name, such as host, keeps
// adb's word and gets the same step as offline, so the name and the step are filled in either way.
INSTANTIATE_TEST_SUITE_P(
    AdbStates, DescribeUnusableTest,
    ::testing::Values(StateCase{"unauthorized",
                                "未授权",
                                "请解锁手机, 在弹出的 \"允许 USB 调试吗?\" 对话框中点 \"允许\", 然后再试一次."},
                      StateCase{"offline", "离线", "请拔下 USB 线再重新插上, 然后再试一次."},
                      StateCase{"no permissions",
                                "无权限",
                                "请为手机设置 udev 规则 (或将当前用户加入 plugdev 组), 然后重新插上 USB 线."},
                      StateCase{"authorizing", "正在授权", "请稍等片刻, 然后再试一次."},
                      StateCase{"connecting", "正在连接", "请稍等片刻, 然后再试一次."},
                      StateCase{"bootloader", "处于 bootloader 模式", "请将手机正常开机, 然后再试一次."},
                      StateCase{"recovery", "处于恢复模式", "请将手机正常开机, 然后再试一次."},
                      StateCase{"sideload", "处于 sideload 模式", "请将手机正常开机, 然后再试一次."},
                      // Named as adb names it.
                      StateCase{"host", "host", "请拔下 USB 线再重新插上, 然后再试一次."},
                      StateCase{"unknown", "unknown", "请拔下 USB 线再重新插上, 然后再试一次."}));

// The number is the one shown, counted from 1. An empty ending means that the compile succeeded,
// and the lines then say so.
struct ResultCase {
  const char* name;
  std::size_t number;
  DeviceRow phone;
  Lines ending;
  Lines lines;
};

class PhoneResultLinesTest : public ::testing::TestWithParam<ResultCase> {};

// In a table whose serials take 13 columns and models 8.
TEST_P(PhoneResultLinesTest, NumberSerialModelThenHowItEnded) {
  // Widths of number, serial and model, in that order. The row starts with 4 characters for " 1.
  // ", then 13 and 2 for the serial and its gap, 8 and 2 for the model and its gap, so how it
  // ended begins after 29 characters in each case.
  const PhoneColumns columns{1, 13, 8};
  EXPECT_EQ(PhoneResultLines(GetParam().number, GetParam().phone, columns, GetParam().ending), GetParam().lines);
}

// Only the first line of an ending joins the phone's row. Those after it go below, moved in by 4
// to stand under the serial, and keep their own indent: "  com.a" ends up with 6 blanks.
INSTANTIATE_TEST_SUITE_P(
    Endings, PhoneResultLinesTest,
    ::testing::Values(
        ResultCase{"Done", 1, {"FAKE0001", "device", "Pixel_7"}, {}, {" 1. FAKE0001       Pixel_7   编译完成"}},
        ResultCase{
            "DoneWithoutModel", 2, {"emulator-5554", "device", ""}, {}, {" 2. emulator-5554            编译完成"}},
        ResultCase{"AppsFailed",
                   3,
                   {"FAKE0002", "device", "SM_S918B"},
                   {"编译未成功: 2 个应用编译失败:", "  com.a", "  com.b"},
                   {" 3. FAKE0002       SM_S918B  编译未成功: 2 个应用编译失败:", "      com.a", "      com.b"}},
        ResultCase{"StatusAndNextStep",
                   1,
                   {"R5", "device", ""},
                   {"编译未成功 (adb 退出码 1).", "手机已连接, 但没有响应, 请拔下 USB 线再重新插上, 然后再试一次."},
                   {" 1. R5                       编译未成功 (adb 退出码 1).",
                    "    手机已连接, 但没有响应, 请拔下 USB 线再重新插上, 然后再试一次."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhoneColumnsTest, WidestSerialOfAllAndWidestModelOfTheReady) {
  // The unusable phone widens the serial column to its 21 characters but not the model column,
  // since its row shows a state in that place: the 12 of Unseen_Model are ignored and the ready
  // phones' "M" gives 1. Eleven ready phones give a number width of 2.
  const PhoneColumns columns = ColumnsFor(ElevenPhones(), {{"adb-R58M123ABC-XyZ12a", "offline", "Unseen_Model"}});
  EXPECT_EQ(columns.number, 2U);
  EXPECT_EQ(columns.serial, 21U);
  EXPECT_EQ(columns.model, 1U);
}

}  // namespace
