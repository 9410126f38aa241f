// What pairing and connecting by wireless debugging say when adb cannot
// reach the phone, and when its adb is too old to pair.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/screens/device_screens.h"
#include "device/screens/screen_fit.h"
#include "device/screens/wireless_screens.h"
#include "laid_out.h"

namespace {

using Lines = std::vector<std::string>;

struct UnreachableCase {
  const char* name;
  Unreachable why;
  std::string_view address_gone;
  Lines lines;
};

class UnreachableLinesTest : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(UnreachableLinesTest, TheCauseAdbNamedOrBothWhenItNamedNone) {
  EXPECT_EQ(UnreachableLines(GetParam().why, GetParam().address_gone), GetParam().lines);
}

const std::string kPairingGone =
    "无法连接到这个地址: 配对码对话框已关闭, 或端口已变. 请在手机上重新点 \"使用配对码配对设备\", 输入新的 IP "
    "地址和端口.";
const std::string kConnectGone =
    "无法连接到这个地址: 端口已变, 或输入的是配对时的端口. 请重新查看手机 \"无线调试\" 界面上的 IP 地址和端口.";
const std::string kSilent =
    "手机没有回应: 请确认手机和电脑连接的是同一个 WLAN (不是访客网络), 并在电脑的防火墙中允许 adb 访问网络.";

INSTANTIATE_TEST_SUITE_P(
    Causes, UnreachableLinesTest,
    ::testing::Values(UnreachableCase{"PairingRefused", Unreachable::kRefused, kPairingAddressGone, {kPairingGone}},
                      UnreachableCase{"ConnectRefused", Unreachable::kRefused, kConnectAddressGone, {kConnectGone}},
                      UnreachableCase{"TimedOut", Unreachable::kTimedOut, kPairingAddressGone, {kSilent}},
                      UnreachableCase{"NoCause", Unreachable::kUnknown, kPairingAddressGone, {kPairingGone, kSilent}}),
    [](const auto& info) { return std::string(info.param.name); });

// The next step depends on where the system looks for adb: beside Kestrova
// (cmd.exe) or only on the PATH.
TEST(NoPairCommandTest, NamesTheAdbThatCanPair) {
  EXPECT_EQ(NoPairCommand({true, false}),
            "这个 adb 版本太旧, 不能无线配对 (adb pair): 请使用 zip 中自带的 adb, 在 adb.exe 所在的文件夹中启动 "
            "kestrova.exe.");
  EXPECT_EQ(NoPairCommand({false, false}),
            "这个 adb 版本太旧, 不能无线配对 (adb pair): 请安装 Android SDK Platform-Tools 30 或更高版本的 adb, "
            "代替这台电脑上的 adb.");
}

// Where no phone is seen: W only with an adb that can pair (or that did not
// say), else one line on what would make wireless debugging possible.
TEST(WirelessOfferForTest, OnlyWhereAdbCanPair) {
  EXPECT_EQ(WirelessOfferFor(PairSupport::kCanPair)->letter, 'W');
  EXPECT_EQ(WirelessOfferFor(PairSupport::kUnknown)->letter, 'W');
  EXPECT_FALSE(WirelessOfferFor(PairSupport::kTooOld));
  EXPECT_EQ(NoWirelessHere({true, false}),
            "没有数据线或电脑认不出手机? 无线调试需要较新的 adb: 请使用 zip 中自带的 adb, 在 adb.exe "
            "所在的文件夹中启动 kestrova.exe.");
  EXPECT_EQ(NoWirelessHere({false, false}),
            "没有数据线或电脑认不出手机? 无线调试需要较新的 adb: 请安装 Android SDK Platform-Tools 30 "
            "或更高版本的 adb, 代替这台电脑上的 adb.");
  for (const bool folder_first : {false, true}) {
    EXPECT_EQ(NoWirelessHere({folder_first, false}).find("PATH"), std::string::npos);
  }
}

}  // namespace

// Every line of wireless debugging and choice 1 wraps at 80 columns without
// a lone word or full stop on a row of its own, the place holders filled in
// at their longest.
TEST(WirelessScreensFitTest, NoLineLeavesAWordAlone) {
  Lines lines = PairingAddressTaken("[fe80::1c2d:3e4f:5a6b:7c8d]:65535");
  const Lines connect = ConnectStepLines();
  lines.insert(lines.end(), connect.begin(), connect.end());
  const Lines qr_steps = QrStepLines(true);
  lines.insert(lines.end(), qr_steps.begin(), qr_steps.end());
  for (const std::string_view line : {kAskFoundCode, kQrScanned, kFindingPhone, kPhoneNotFound, kInterruptedWaiting}) {
    lines.emplace_back(line);
  }
  for (const std::string_view line : {kWirelessOffer,
                                      kPairAgainOffer,
                                      kAskPairingCode,
                                      kAskConnectAddress,
                                      kCodeForm,
                                      kWrongCode,
                                      kPairingAddressGone,
                                      kConnectAddressGone,
                                      kNoAnswer,
                                      kNotTrusted,
                                      kPairingFailed,
                                      kConnectFailed}) {
    lines.emplace_back(line);
  }
  for (const std::string& line : {AddressForm(kPairingExample),
                                  AddressForm(kConnectExample),
                                  Pairing("255.255.255.255:65535"),
                                  Connecting("255.255.255.255:65535"),
                                  NoPairCommand({true, false}),
                                  NoPairCommand({false, false}),
                                  NoWirelessHere({true, false}),
                                  NoWirelessHere({false, false}),
                                  CodeDialogFound("255.255.255.255:65535"),
                                  NoSearchHere("no IPv4 interface is up with multicast")}) {
    lines.push_back(line);
  }
  for (const AdbTrouble trouble : {AdbTrouble::kNoDevice,
                                   AdbTrouble::kUnauthorized,
                                   AdbTrouble::kOffline,
                                   AdbTrouble::kMoreThanOne,
                                   AdbTrouble::kOtherAdb}) {
    lines.push_back(TroubleHint(trouble));
  }
  for (const bool in_temp : {false, true}) {
    for (const bool folder_first : {false, true}) {
      const Lines missing = AdbMissingLines({folder_first, in_temp});
      lines.insert(lines.end(), missing.begin(), missing.end());
    }
  }
  // Each step under a phone's serial, as the lists of phones indent it
  // beside two-digit numbers.
  for (const UnusableState& state : kUnusableStates) lines.push_back("     " + std::string(state.step));
  lines.push_back(PhoneNumberForm(2));
  lines.push_back(PhoneNumberForm(99));
  EXPECT_TRUE(LaysOutCleanly(lines));
}

// The compile's screen where no phone is seen: its W offer goes where adb
// cannot pair, its line in place; any other offer stays.
TEST(WithoutWirelessWhereAdbCannotPairTest, OnlyTheWirelessOfferGoes) {
  std::optional<Offer> offer = WirelessOffer();
  Lines lines = {"未检测到手机."};
  WithoutWirelessWhereAdbCannotPair(offer, lines, PairSupport::kTooOld, {false, false});
  EXPECT_FALSE(offer);
  EXPECT_EQ(lines, (Lines{"未检测到手机.", NoWirelessHere({false, false})}));
  for (const PairSupport support : {PairSupport::kCanPair, PairSupport::kUnknown}) {
    offer = WirelessOffer();
    lines = {"未检测到手机."};
    WithoutWirelessWhereAdbCannotPair(offer, lines, support, {false, false});
    EXPECT_EQ(offer->letter, kPairLetter);
    EXPECT_EQ(lines.size(), 1U);
  }
  offer = Offer{"输入 R 并按 Enter, 继续编译.", 'R'};
  WithoutWirelessWhereAdbCannotPair(offer, lines, PairSupport::kTooOld, {false, false});
  EXPECT_EQ(offer->letter, 'R');
}

// The QR code (19 rows) and the lines below it, the answer's row too, fit
// an 80x25 console, each step in one row.
TEST(QrScreenFitTest, TheCodeAndItsStepsFitEightyByTwentyFive) {
  const std::size_t code_rows = 19;  // qr_drawing_test: the pairing code with its quiet zone
  for (const bool firewall : {false, true}) {
    const Lines steps = QrStepLines(firewall);
    std::size_t rows = code_rows + 1;
    for (const std::string& line : steps) {
      EXPECT_EQ(RowsOf(line, kNarrowColumns), 1U) << line;
      rows += RowsOf(line, kNarrowColumns);
    }
    EXPECT_LE(rows, kNarrowRows);
  }
}

namespace {

struct SeenCase {
  const char* name;
  std::vector<AdbTrouble> troubles;
  bool none_seen;
};

class PcSeesNoPhoneTest : public ::testing::TestWithParam<SeenCase> {};

// Wireless debugging is for a phone the computer does not see at all; one
// listed unauthorized or offline has a step of its own.
TEST_P(PcSeesNoPhoneTest, ByTheTroublesAdbNamed) {
  EXPECT_EQ(PcSeesNoPhone(GetParam().troubles), GetParam().none_seen);
}

INSTANTIATE_TEST_SUITE_P(
    Troubles, PcSeesNoPhoneTest,
    ::testing::Values(SeenCase{"NoDevice", {AdbTrouble::kNoDevice}, true},
                      SeenCase{"Unauthorized", {AdbTrouble::kUnauthorized}, false},
                      SeenCase{"Offline", {AdbTrouble::kOffline}, false},
                      SeenCase{"OtherAdbThenNoDevice", {AdbTrouble::kOtherAdb, AdbTrouble::kNoDevice}, true},
                      SeenCase{"OtherAdbAlone", {AdbTrouble::kOtherAdb}, false},
                      SeenCase{"MoreThanOne", {AdbTrouble::kMoreThanOne}, false}, SeenCase{"None", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
