// Wireless debugging in-process: what the network found, what adb pair and
// adb connect answered, and which next step or question each leads to;
// then the whole round with a phone that answers on a network of the
// test's own.

#include "device/connect/pair_phone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/shared_screens.h"
#include "device/adb/adb_commands.h"
#include "device/screens/device_screens.h"
#include "device/screens/wireless_screens.h"
#include "fake_device.h"

namespace {

using Lines = std::vector<std::string>;

// Takes its strings by value and moves them on, so literals and named strings both serve. The last
// member stays empty, as no case here needs it.
mdns::FoundService Service(std::string instance, std::string address, std::uint16_t port) {
  return {std::move(instance), std::move(address), port, {}};
}

// --- What the network found while the QR code waits ---------------------------

struct FoundCase {
  const char* name;
  std::vector<mdns::FoundService> services;
  // Empty when the services hold nothing to pair with; the address is then not looked at.
  std::optional<PairingFound::Kind> kind;
  std::string address;
};

class PairingFoundInTest : public ::testing::TestWithParam<FoundCase> {};

// The code's name is the same in each case, so only the services decide. The ASSERT on has_value()
// comes first because both optionals are read after it.
TEST_P(PairingFoundInTest, TheCodesOwnNameFirst) {
  const std::optional<PairingFound> found = PairingFoundIn(GetParam().services, "kestrova-abcde");
  ASSERT_EQ(found.has_value(), GetParam().kind.has_value());
  if (!found) return;
  EXPECT_EQ(found->kind, *GetParam().kind);
  EXPECT_EQ(found->address, GetParam().address);
}

// LongerName guards the comparison of names: "kestrova-abcdef" begins with the code's whole
// "kestrova-abcde", so a prefix match would wrongly report a scan. ScannedAfterADialog lists the
// dialog first, so taking the first service would fail too.
INSTANTIATE_TEST_SUITE_P(Services, PairingFoundInTest,
                         ::testing::Values(FoundCase{"Nothing", {}, std::nullopt, ""},
                                           FoundCase{"Scanned",
                                                     {Service("kestrova-abcde", "192.168.1.5", 37123)},
                                                     PairingFound::kScanned,
                                                     "192.168.1.5:37123"},
                                           FoundCase{"CodeDialog",
                                                     {Service("adb-R58M-a1b2c3", "192.168.1.7", 40111)},
                                                     PairingFound::kCodeDialog,
                                                     "192.168.1.7:40111"},
                                           // Another phone's dialog beside the one that scanned: the scan wins.
                                           FoundCase{"ScannedAfterADialog",
                                                     {Service("adb-R58M-a1b2c3", "192.168.1.7", 40111),
                                                      Service("kestrova-abcde", "192.168.1.5", 37123)},
                                                     PairingFound::kScanned,
                                                     "192.168.1.5:37123"},
                                           // A name that only starts like the code's is another's.
                                           FoundCase{"LongerName",
                                                     {Service("kestrova-abcdef", "192.168.1.9", 41000)},
                                                     PairingFound::kCodeDialog,
                                                     "192.168.1.9:41000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- What follows adb pair ------------------------------------------------------

const AdbSearch kOnPath{false, false};

// A command that ran to its end: the other members keep their defaults, so it was neither cut off
// nor kept from starting.
platform::CommandStatus Exited(int code) { return {.exit_code = code}; }

// One answer of adb pair, made of how the command ended and what it printed, with the decision it
// must lead to.
struct PairCase {
  const char* name;
  platform::CommandStatus status;
  std::string output;
  bool paired;
  // Empty both after a failure and after a pairing whose answer named no guid, so it cannot stand
  // in for `paired`.
  std::string guid;
  Lines lines;
  // Whether a new pairing is offered below the lines: true where another try may help, false where
  // the same adb would fail the same way.
  bool offer_again;
};

class DecideAfterPairTest : public ::testing::TestWithParam<PairCase> {};

// All four members are checked for each case, so a failure that reports the right lines but leaves
// a guid or a wrong offer behind is caught.
TEST_P(DecideAfterPairTest, TheNextStepForEachAnswer) {
  const AfterPair after = DecideAfterPair(GetParam().status, GetParam().output, kOnPath);
  EXPECT_EQ(after.paired, GetParam().paired);
  EXPECT_EQ(after.guid, GetParam().guid);
  EXPECT_EQ(after.lines, GetParam().lines);
  EXPECT_EQ(after.offer_again, GetParam().offer_again);
}

// Copied into std::string, the element type of Lines, so that the cases below can list them
// directly.
const std::string kGone(kPairingAddressGone);
const std::string kSilent(kNoAnswer);

// The exit code alone cannot decide: Paired, WrongCode and NotReached all exit with 0 and differ
// only in their words. Where the command did not run to its end, the output is empty and the
// status decides instead.
INSTANTIATE_TEST_SUITE_P(
    Answers, DecideAfterPairTest,
    ::testing::Values(
        PairCase{"Paired",
                 Exited(0),
                 "Successfully paired to 192.168.1.5:37123 [guid=adb-R58M-XyZ12a]\n",
                 true,
                 "adb-R58M-XyZ12a",
                 {},
                 false},
        PairCase{"PairedWithoutAGuid", Exited(0), "Successfully paired to 192.168.1.5:37123\n", true, "", {}, false},
        PairCase{"WrongCode",
                 Exited(0),
                 "Failed: Wrong password or connection was dropped.\n",
                 false,
                 "",
                 {std::string(kWrongCode)},
                 true},
        PairCase{
            "NotReached", Exited(0), "Failed: Unable to start pairing client.\n", false, "", {kGone, kSilent}, true},
        // Nothing answered in time: the address or the network, and pairing again.
        PairCase{"CutOff", {.timed_out = true}, "", false, "", {kGone, kSilent}, true},
        // An adb without pair is no better for a second try.
        PairCase{"NoPairCommand", Exited(1), "adb: unknown command pair\n", false, "", {NoPairCommand(kOnPath)}, false},
        PairCase{
            "AdbMissing", {.exit_code = 127, .command_missing = true}, "", false, "", AdbMissingLines(kOnPath), false},
        PairCase{"InterpreterNotStarted",
                 {.not_started = "no such file"},
                 "",
                 false,
                 "",
                 {InterpreterNotStarted("no such file")},
                 false},
        PairCase{"OtherWords", Exited(1), "error: protocol fault\n", false, "", {std::string(kPairingFailed)}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- What follows adb connect -----------------------------------------------------

struct ConnectCase {
  // One answer of adb connect, with the step, the lines and the offer that must follow it.
  const char* name;
  platform::CommandStatus status;
  std::string output;
  // Where the round goes on: to the device list, back to the address question, or to the end of
  // the screen.
  AfterConnect::Next next;
  Lines lines;
  // True in one case only, NotTrusted: a failed connection otherwise leaves the pairing as it is,
  // and asking for the address again is enough.
  bool offer_again;
};

class DecideAfterConnectTest : public ::testing::TestWithParam<ConnectCase> {};

// The step is checked apart from the lines, since several answers ask again and differ only in
// what they tell the user.
TEST_P(DecideAfterConnectTest, TheNextStepForEachAnswer) {
  const AfterConnect after = DecideAfterConnect(GetParam().status, GetParam().output, kOnPath);
  EXPECT_EQ(after.next, GetParam().next);
  EXPECT_EQ(after.lines, GetParam().lines);
  EXPECT_EQ(after.offer_again, GetParam().offer_again);
}

const std::string kConnectGone(kConnectAddressGone);

// Refused and TimedOut begin with the same words and exit with 0, so the reason after the address
// has to be read: a refusal means the address is gone, a timeout means no answer. CutOff, which
// printed nothing, gets the same line as TimedOut.
INSTANTIATE_TEST_SUITE_P(
    Answers, DecideAfterConnectTest,
    ::testing::Values(
        ConnectCase{"Connected", Exited(0), "connected to 192.168.1.5:41234\n", AfterConnect::kListDevices, {}, false},
        ConnectCase{"AlreadyConnected",
                    Exited(0),
                    "already connected to 192.168.1.5:41234\n",
                    AfterConnect::kListDevices,
                    {},
                    false},
        // The pairing stands: only a phone that no longer trusts the computer
        // needs a new one.
        ConnectCase{"NotTrusted",
                    Exited(0),
                    "failed to authenticate to 192.168.1.5:41234\n",
                    AfterConnect::kEndScreen,
                    {std::string(kNotTrusted)},
                    true},
        ConnectCase{"Refused",
                    Exited(0),
                    "failed to connect to '192.168.1.5:41234': Connection refused\n",
                    AfterConnect::kAskAgain,
                    {kConnectGone},
                    false},
        ConnectCase{"TimedOut",
                    Exited(0),
                    "failed to connect to '192.168.1.5:41234': Connection timed out\n",
                    AfterConnect::kAskAgain,
                    {kSilent},
                    false},
        ConnectCase{"CutOff", {.timed_out = true}, "", AfterConnect::kAskAgain, {kSilent}, false},
        ConnectCase{"AdbMissing",
                    {.exit_code = 127, .command_missing = true},
                    "",
                    AfterConnect::kEndScreen,
                    AdbMissingLines(kOnPath),
                    false},
        ConnectCase{"OtherWords",
                    Exited(0),
                    "cannot connect to daemon\n",
                    AfterConnect::kAskAgain,
                    {std::string(kConnectFailed)},
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The whole round, in-process ----------------------------------------------------

const PairingQr kQr{"kestrova-abcde", "pw7k2m9xq4"};
constexpr char kPhone[] = "192.168.1.5";
// Serves twice: as the guid in adb pair's answer and as the instance name of the connect service,
// which is how the two are matched.
constexpr char kGuid[] = "adb-R58M-XyZ12a";

// A console whose user types nothing for the first `idle` waits at the QR
// code, then has each typed line at hand.
class WaitingConsole : public FakeConsole {
 public:
  // `typed` holds the answers in the order they are read, and `idle` counts waits, not time.
  WaitingConsole(std::vector<std::string> typed, int idle) : FakeConsole(std::move(typed)), idle_(idle) {}
  // Returns at once whatever the timeout, so no test really waits. With idle 1 the first call sees
  // 1 and gives false, the second sees 0 and gives true; with idle 0 the first is already true.
  bool WaitForLine(std::chrono::milliseconds) override { return idle_-- <= 0; }
  // The last coloured block only, as each write replaces it; the tests use it to see that a QR
  // code was drawn.
  std::vector<std::vector<platform::ColouredText>> drawn;
  void WriteColoured(const std::vector<std::vector<platform::ColouredText>>& lines) override {
    drawn = lines;
    // Passed on to the base as well, so that what it keeps of the screen stays whole.
    FakeConsole::WriteColoured(lines);
  }

 private:
  // Goes on below zero once the waits are used up, and is not reset for a second QR code: its
  // first wait finds a typed line at once.
  int idle_;
};

// The network as the test's phone answers it, every question kept.
struct FakeNetwork {
  // What a search for pairing services finds; empty means that no phone shows itself.
  std::vector<mdns::FoundService> pairing;
  std::vector<mdns::FoundService> connect;
  // When set, each search fails with this text, whatever services are listed above.
  std::optional<std::string> failure;
  std::vector<mdns::ServiceQuery> asked;
  // How many QR codes were made. They are all the same kQr, so only this count shows that a new
  // one was asked for.
  int qr_codes = 0;

  // Both functions capture `this`, so the FakeNetwork must outlive the PairingNetwork made from it
  // and must not be moved meanwhile. Services set on it before the round are seen by each search.
  PairingNetwork Network() {
    return {[this](const mdns::ServiceQuery& query) {
              // Kept before the failure is looked at, so that a search that fails is counted too.
              asked.push_back(query);
              if (failure) return mdns::FindOutcome{{}, failure};
              if (query.type == mdns::ServiceType::kConnect) return mdns::FindOutcome{connect, std::nullopt};
              return mdns::FindOutcome{pairing, std::nullopt};
            },
            [this] {
              ++qr_codes;
              return std::optional<PairingQr>(kQr);
            },
            false};
  }
  // Counts the searches for a phone to connect to, leaving out those for pairing services that run
  // while the QR code waits.
  std::size_t ConnectQuestions() const {
    std::size_t count = 0;
    for (const mdns::ServiceQuery& query : asked) count += query.type == mdns::ServiceType::kConnect ? 1 : 0;
    return count;
  }
};

// The answer of adb pair that carries a guid, in the form DecideAfterPair reads above.
std::string Paired(const std::string& address) {
  return "Successfully paired to " + address + " [guid=" + std::string(kGuid) + "]\n";
}

// Keeps only the command lines, in the order they ran; the serial each was sent to is dropped, so
// a test that cares about it compares the Ran entries themselves.
std::vector<std::string> CommandLines(const std::vector<FakeRunner::Ran>& ran) {
  std::vector<std::string> lines;
  for (const FakeRunner::Ran& one : ran) lines.push_back(one.line);
  return lines;
}

constexpr char kUsbPhone[] = "R58M123ABC";
// What choice 1 asks a ready phone for what holds of its last compile.
constexpr char kPackagesQuery[] = "adb shell -n cmd package list packages";
// Run after the package list; both are needed before the screen can tell that nothing holds.
constexpr char kRecordQuery[] = "adb shell -n dumpsys -t 60 package dexopt";

// Each test first sets the network and the runner's replies, then calls Run() once and looks at
// what was shown, asked and run. `console` is null until Run() makes it.
class PairPhoneTest : public ::testing::Test {
 protected:
  // A ready phone whose apps the phone compiled itself: choice 1 says
  // nothing of what holds on it.
  void NothingHolds(const std::string& serial) {
    // The replies are tied to one serial, so each phone that is listed as ready needs its own
    // call. The record's reason, bg-dexopt, is what marks the compile as the phone's own.
    runner.On(kPackagesQuery, FakeReply{"package:a.one\n"}, serial);
    runner.On(kRecordQuery,
              FakeReply{"\nDexopt state:\n  [a.one]\n    path: /data/app/a.one-1/base.apk\n"
                        "      arm64: [status=speed-profile] [reason=bg-dexopt]\n"},
              serial);
  }

  // Plays the whole round to its end before it returns. `typed` must hold a line for each
  // question, including the last Enter, and `idle` is the number of waits at the QR code that
  // bring none.
  void Run(std::vector<std::string> typed, int idle) {
    console = std::make_unique<WaitingConsole>(std::move(typed), idle);
    PairPhone({runner, *console}, network.Network());
  }

  FakeRunner runner;
  FakeNetwork network;
  // A pointer, because the console is built from the answers and waits that each test hands to
  // Run().
  std::unique_ptr<WaitingConsole> console;
};

// The same phone on two ports, 37123 for pairing and 41234 for connecting, so that a command using
// one address in place of the other finds no matching reply.
const std::string kPairingAddress = std::string(kPhone) + ":37123";
const std::string kConnectAddress = std::string(kPhone) + ":41234";

// Choice 1's verdict for one phone ready, and its next step.
constexpr char kOneReady[] = "已连接 1 台手机 (列表中显示为 device), 可以编译.";
// Offered for exactly one ready phone; with two there is no telling which to time.
constexpr char kTimingOffer[] = "输入 T 并按 Enter, 测一测常用应用的启动速度 (会在手机上逐个打开几个应用).";
constexpr char kPressEnterLine[] = "按 Enter 键以继续.";

// Ends with a blank line, so the text expected below it can be appended directly.
std::string ListedPhone() {
  return "List of devices attached\n" + kConnectAddress + "\tdevice product:panther model:Pixel_7 device:panther\n\n";
}

// One idle wait leads to one search, which finds the code's own name; the pairing uses the QR
// code's password and the connection the address found for the guid.
TEST_F(PairPhoneTest, ScannedCodePairsAndConnectsWithNothingTyped) {
  network.pairing = {Service(kQr.name, kPhone, 37123)};
  network.connect = {Service(kGuid, kPhone, 41234)};
  runner.On(PairCommand(kPairingAddress, kQr.password), FakeReply{Paired(kPairingAddress)})
      .On(ConnectCommand(kConnectAddress), FakeReply{"connected to " + kConnectAddress + "\n"})
      .On(ListDevicesCommand(), FakeReply{ListedPhone()});
  NothingHolds(kConnectAddress);
  // The single empty line answers the prompt of the last screen, not the QR code.
  Run({""}, 1);
  // Compared as a whole, so an extra command or another order fails. The last two queries are sent
  // because a ready phone was listed.
  EXPECT_EQ(CommandLines(runner.RanSoFar()),
            (std::vector<std::string>{PairCommand(kPairingAddress, kQr.password),
                                      ConnectCommand(kConnectAddress),
                                      ListDevicesCommand(),
                                      kPackagesQuery,
                                      kRecordQuery}));
  ASSERT_FALSE(console->drawn.empty());
  EXPECT_TRUE(Contains(console->Shown(), ListedPhone() + kOneReady + "\n\n" + kTimingOffer + "\n" + kPressEnterLine));
  // The connect service asked for by the guid adb pair named.
  ASSERT_EQ(network.ConnectQuestions(), 1U);
  // The service is looked up by name, so another phone on the same network that is ready to
  // connect would not be taken for this one.
  EXPECT_EQ(network.asked.back().instance, kGuid);
  // The password stands in the pair command that ran, but may not appear as text on the screen.
  EXPECT_FALSE(Contains(console->Shown(), kQr.password));
  EXPECT_EQ(console->SecretReads(), 0U);
  // Each typed line was used: a question skipped on the way would leave one behind.
  EXPECT_TRUE(console->AllRead());
  // The clock in the title while it waited, the program's title after it.
  ASSERT_GE(console->Titles().size(), 2U);
  EXPECT_TRUE(Contains(console->Titles().front(), "等待手机扫码"));
  EXPECT_EQ(console->Titles().back(), kWindowTitle);
  EXPECT_FALSE(console->InterruptWordsLeft());
}

// The dialog's service gives the address but not the code, so the user types six digits and
// nothing else. `connect` stays empty, which leads the round on to the typed connect address.
TEST_F(PairPhoneTest, CodeDialogOnTheNetworkAsksOnlyItsCode) {
  network.pairing = {Service("adb-R58M-a1b2c3", kPhone, 37123)};
  runner.On(PairCommand(kPairingAddress, "482915"), FakeReply{Paired(kPairingAddress)});
  // The connect service not found in time: its address asked, and the user goes back.
  Run({"482915", ""}, 1);
  // The empty answer to the address question goes back without running adb connect.
  EXPECT_EQ(CommandLines(runner.RanSoFar()), (std::vector<std::string>{PairCommand(kPairingAddress, "482915")}));
  // The code is read as a secret, once; the address is never asked for.
  EXPECT_EQ(console->SecretReads(), 1U);
  EXPECT_TRUE(Contains(console->Shown(), CodeDialogFound(kPairingAddress) + "\n" + std::string(kAskFoundCode)));
  // The verdict first, then the search and what it came to, then the step.
  EXPECT_TRUE(Contains(console->Shown(),
                       "配对成功.\n" + std::string(kFindingPhone) + "\n" + std::string(kPhoneNotFound) + "\n\n 4. "));
  EXPECT_TRUE(Contains(console->Shown(), kAskConnectAddress));
  EXPECT_EQ(network.ConnectQuestions(), 1U);
}

// No idle wait, so the typed address is there before the first search; from then on both the code
// and the connect address come from the user.
TEST_F(PairPhoneTest, TypedPairingAddressGoesOnTheTypedWay) {
  runner.On(PairCommand(kPairingAddress, "482915"), FakeReply{Paired(kPairingAddress)})
      .On(ConnectCommand(kConnectAddress), FakeReply{"connected to " + kConnectAddress + "\n"})
      .On(ListDevicesCommand(), FakeReply{ListedPhone()});
  NothingHolds(kConnectAddress);
  // In reading order: the pairing address, the code, the connect address, and Enter at the last
  // screen.
  Run({kPairingAddress, "482915", kConnectAddress, ""}, 0);
  EXPECT_EQ(CommandLines(runner.RanSoFar()),
            (std::vector<std::string>{PairCommand(kPairingAddress, "482915"),
                                      ConnectCommand(kConnectAddress),
                                      ListDevicesCommand(),
                                      kPackagesQuery,
                                      kRecordQuery}));
  // Typed: nothing of the phone is looked for on the network.
  EXPECT_EQ(network.ConnectQuestions(), 0U);
  EXPECT_TRUE(console->AllRead());
}

// An accepted answer becomes part of a command line, so anything beyond an address and a port must
// be refused: here a command appended to a good address, shell characters in place of one, and
// port 0.
TEST_F(PairPhoneTest, AnswersThatAreNoAddressRunNothing) {
  // Three refused answers, then Enter to go back; the refusals must not use up more lines than
  // that.
  Run({"192.168.1.5:37123; reboot", "$(reboot):1", "192.168.1.5:0", ""}, 0);
  EXPECT_TRUE(runner.RanSoFar().empty());
  // Each refused: the form and the same question, below the same code.
  const std::string screen = console->Shown();
  EXPECT_TRUE(Contains(screen, AddressForm(kPairingExample) + "\n" + std::string(kAskWhileWaiting)));
  EXPECT_TRUE(console->AllRead());
}

// Three waits bring nothing, the fourth finds the empty line.
TEST_F(PairPhoneTest, EnterAloneGoesBackAndGivesTheTitleBack) {
  Run({""}, 3);
  EXPECT_TRUE(runner.RanSoFar().empty());
  // One search follows each wait that brought no line, and none follows the Enter: 3 waits, 3
  // searches.
  EXPECT_EQ(network.asked.size(), 3U);
  EXPECT_EQ(console->Titles().back(), kWindowTitle);
  EXPECT_FALSE(console->InterruptWordsLeft());
}

// The first search fails, and the round does not try again: it shows the reason and asks for the
// pairing address. The one empty line answers that question and goes back.
TEST_F(PairPhoneTest, NoNetworkToAskGoesTheTypedWay) {
  network.failure = "no IPv4 interface is up with multicast";
  Run({""}, 1);
  EXPECT_TRUE(Contains(console->Shown(), NoSearchHere(*network.failure)));
  EXPECT_TRUE(Contains(console->Shown(), kAskPairingAddress));
  EXPECT_TRUE(runner.RanSoFar().empty());
}

// A refused code may not be sent again by itself; only W starts another round.
TEST_F(PairPhoneTest, WrongCodeOffersAFreshQrCode) {
  network.pairing = {Service("adb-R58M-a1b2c3", kPhone, 37123)};
  runner.On(PairCommand(kPairingAddress, "111111"), FakeReply{"Failed: Wrong password or connection was dropped.\n"});
  // The one idle wait lets the first search find the dialog. "111111" is its code and W takes the
  // offer; at the second QR code no idle waits are left, so the empty line is read at once and
  // goes back.
  Run({"111111", "W", ""}, 1);
  EXPECT_TRUE(Contains(console->Shown(), kWrongCode));
  // One code for the first round and one after W, so the old code is not drawn again.
  EXPECT_EQ(network.qr_codes, 2);
  EXPECT_EQ(runner.TimesRan(PairCommand(kPairingAddress, "111111")), 1U);
}

// --- Once connected: choice 1's screen ---------------------------------------------

// What adb lists once `adb connect` said it connected, and what stands below
// the list: choice 1's verdict, then its one next step above the prompt.
struct ConnectedCase {
  const char* name;
  // The full answer of adb devices, with the blank line that ends it.
  std::string listed;
  // Ends right where the prompt begins, blank lines included, as the test joins the pieces without
  // adding any.
  std::string below;
};

// The fixture is a plain test, so the parameter comes in through WithParamInterface beside it;
// Run() and the replies are shared with the tests above.
class ConnectedScreenTest : public PairPhoneTest, public ::testing::WithParamInterface<ConnectedCase> {};

// The typed way is taken in each case, so only the list differs and the verdict must follow from
// it.
TEST_P(ConnectedScreenTest, ChoiceOnesVerdictBelowTheList) {
  runner.On(PairCommand(kPairingAddress, "482915"), FakeReply{Paired(kPairingAddress)})
      .On(ConnectCommand(kConnectAddress), FakeReply{"connected to " + kConnectAddress + "\n"})
      .On(ListDevicesCommand(), FakeReply{GetParam().listed});
  NothingHolds(kConnectAddress);
  // Set for both phones in each case; a reply for a phone that is not listed is simply not used.
  NothingHolds(kUsbPhone);
  Run({kPairingAddress, "482915", kConnectAddress, ""}, 0);
  const std::string connected = "connected to " + kConnectAddress + "\n\n" + GetParam().listed;
  // One unbroken match from adb connect's answer to the form feed after the prompt, so nothing can
  // slip in between, such as an offer that does not belong there.
  EXPECT_TRUE(Contains(console->Shown(), connected + GetParam().below + kPressEnterLine + "\n\f")) << console->Shown();
  // This adb has just paired: nothing more is asked of it for the offer.
  EXPECT_EQ(runner.TimesRan(AdbVersionCommand()), 0U);
  EXPECT_TRUE(console->AllRead());
}

// The timing offer appears in the first case only. ListedOffline shows that an answer of
// "connected to" is not enough: the state in the list decides the verdict.
INSTANTIATE_TEST_SUITE_P(
    Lists, ConnectedScreenTest,
    ::testing::Values(
        ConnectedCase{"OnePhoneReady", ListedPhone(), std::string(kOneReady) + "\n\n" + kTimingOffer + "\n"},
        // Beside a phone on the cable: both counted, no one phone to time.
        ConnectedCase{"BesideAUsbPhone",
                      "List of devices attached\n" + std::string(kUsbPhone) + "\tdevice usb:1-1 model:SM_G991B\n" +
                          kConnectAddress + "\tdevice product:panther model:Pixel_7 device:panther\n\n",
                      "已连接 2 台手机 (列表中显示为 device), 可以编译; 选 2 或 3 后可以选一台或全部.\n\n"},
        // Gone again at once: its own step, nothing offered.
        ConnectedCase{"ListedOffline",
                      "List of devices attached\n" + kConnectAddress + "\toffline\n\n",
                      "手机已连接, 但没有响应, 请拔下 USB 线再重新插上, 然后再试一次.\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The phone's address serves as its serial here. The query with -3, the first that timing sends,
// is made to fail, so the round ends there and no app has to be faked.
TEST_F(PairPhoneTest, TAtTheConnectedScreenTimesThePhoneByItsAddress) {
  runner.On(PairCommand(kPairingAddress, "482915"), FakeReply{Paired(kPairingAddress)})
      .On(ConnectCommand(kConnectAddress), FakeReply{"connected to " + kConnectAddress + "\n"})
      .On(ListDevicesCommand(), FakeReply{ListedPhone()})
      .On("adb shell -n cmd package list packages -3", AdbError("error: closed\n"), kConnectAddress);
  NothingHolds(kConnectAddress);
  // " t " has blanks around it and is lower case, and must still count as T. The empty line after
  // it closes the screen.
  Run({kPairingAddress, "482915", kConnectAddress, " t ", ""}, 0);
  const std::vector<FakeRunner::Ran> ran = runner.RanSoFar();
  // Six commands: pair, connect, the device list, the two queries of the ready phone, and the one
  // that timing begins with. The ASSERT also makes back() valid below.
  ASSERT_EQ(ran.size(), 6U);
  // Compares the serial as well as the line, since the command must go to the phone just
  // connected.
  EXPECT_EQ(ran.back(), (FakeRunner::Ran{"adb shell -n cmd package list packages -3", kConnectAddress}));
  EXPECT_TRUE(console->AllRead());
}

// Connected, yet not listed: choice 1's offer where no phone is seen, and W
// there a new pairing with a new QR code.
TEST_F(PairPhoneTest, NoPhoneListedOnceConnectedOffersPairingAgain) {
  // No replies are set for the package queries, as no phone is listed that they could be sent to.
  runner.On(PairCommand(kPairingAddress, "482915"), FakeReply{Paired(kPairingAddress)})
      .On(ConnectCommand(kConnectAddress), FakeReply{"connected to " + kConnectAddress + "\n"})
      .On(ListDevicesCommand(), FakeReply{"List of devices attached\n\n"});
  // W answers the offer and starts a second round; with no idle waits, the empty line is read at
  // its QR code and goes back.
  Run({kPairingAddress, "482915", kConnectAddress, "W", ""}, 0);
  EXPECT_TRUE(Contains(console->Shown(),
                       "没有数据线或电脑认不出手机? Android 11 及以上可以用无线调试: 输入 W 并按 Enter.\n" +
                           std::string(kPressEnterLine)));
  EXPECT_EQ(network.qr_codes, 2);
  EXPECT_EQ(runner.TimesRan(AdbVersionCommand()), 0U);
  EXPECT_TRUE(console->AllRead());
}

}  // namespace
