// Wireless debugging: `adb pair` with the pairing dialog's address and code,
// then `adb connect` with the address of the phone's wireless debugging
// screen, and the list of devices as menu choice 1 shows it.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/answer.h"
#include "console/console.h"
#include "device/adb/capture.h"
#include "device/adb/platform_facts.h"
#include "device/device_actions.h"
#include "device/phone/device_list.h"
#include "device/phone/wireless_answers.h"
#include "device/screens/connection_verdict.h"
#include "device/screens/device_screens.h"
#include "device/screens/wireless_input.h"
#include "device/screens/wireless_screens.h"
#include "list_devices.h"

namespace {

// adb says a line or two; more is nothing worth reading.
constexpr std::size_t kMaxAnswerBytes = std::size_t{64} * 1024;
// A phone pairs or connects in a few seconds over Wi-Fi. adb pair itself
// waits for ever on an address that takes the connection and never
// answers; the user would be left with a screen that never moves.
constexpr std::chrono::seconds kAdbTimeLimit{20};

using Check = std::optional<std::string> (*)(std::string_view);

// One of wireless debugging's questions: the answers it takes, and the form
// said above it again after one it refuses.
struct Question {
  std::string_view line;
  Check check;
  std::string form;
  bool secret = false;
};

// The answer taken at `question`, asked below what is on the screen; nothing
// when the user goes back. A refused answer brings back `screen` with the
// form expected and the same question, not the one before it.
std::optional<std::string> AskUntilTaken(const Question& question, const std::vector<std::string>& screen) {
  WriteOurLine(question.line);
  for (;;) {
    const std::string line = question.secret ? ReadSecretAnswer() : ReadAnswer();
    if (TrimBlanks(AsHalfWidth(line)).empty()) return std::nullopt;
    if (std::optional<std::string> taken = question.check(line)) return taken;
    platform::ClearScreen();
    WriteAll(screen);
    WriteLines({PortOutOfRange(line) ? std::string(kPortRange) : question.form, question.line});
  }
}

struct PairingAnswers {
  std::string address;
  std::string code;
};

// The steps on the phone, then its pairing address and code; nothing when
// the user goes back. The code is never shown, and the screen is cleared
// once it is read.
std::optional<PairingAnswers> AskForPairing() {
  platform::ClearScreen();
  const std::vector<std::string> steps = PairingStepLines();
  WriteAll(steps);
  std::optional<std::string> address =
      AskUntilTaken({kAskPairingAddress, ReadWirelessAddress, AddressForm(kPairingExample)}, steps);
  std::optional<std::string> code;
  if (address) {
    code =
        AskUntilTaken({kAskPairingCode, ReadPairingCode, std::string(kCodeForm), true}, PairingAddressTaken(*address));
  }
  platform::ClearScreen();
  if (!code) return std::nullopt;
  return PairingAnswers{std::move(*address), std::move(*code)};
}

// The address of the wireless debugging screen, below `above` and what is
// on the console; nothing when the user goes back.
std::optional<std::string> AskForConnectAddress(const std::vector<std::string>& above) {
  WriteAll(above);
  std::optional<std::string> address =
      AskUntilTaken({kAskConnectAddress, ReadWirelessAddress, AddressForm(kConnectExample)}, ConnectStepLines());
  platform::ClearScreen();
  return address;
}

struct Captured {
  platform::CommandStatus status;
  std::string output;  // adb's output and errors, as they came
};

Captured RunCaptured(const std::string& line) {
  Capture output(kMaxAnswerBytes);
  const auto statuses = platform::RunCommandLines(
      {{line, {}, kAdbTimeLimit}}, [&](std::size_t, platform::Stream, std::string_view bytes) { output.Add(bytes); });
  return {statuses.front(), std::move(output).Take()};
}

// adb's words on the screen, `code` blotted out wherever it stands in them.
void ShowAdbWords(std::string words, std::string_view code) {
  if (!code.empty()) {
    for (std::size_t at = words.find(code); at != std::string::npos; at = words.find(code, at)) {
      words.replace(at, code.size(), std::string(code.size(), '*'));
    }
  }
  PassThrough screen;
  screen.Write(platform::Stream::kOutput, words);
  screen.EndLine();
}

// Why the command did not run at all, if it did not.
std::optional<std::vector<std::string>> NotRun(const platform::CommandStatus& status) {
  if (status.not_started) return std::vector<std::string>{InterpreterNotStarted(*status.not_started)};
  if (status.command_missing) return AdbMissingLines(AdbSearchHere());
  return std::nullopt;
}

// The address goes in quotes: sh would take an IPv6 address's brackets for
// a pattern of file names.
std::string PairCommand(const PairingAnswers& answers) {
  return "adb pair \"" + answers.address + "\" " + answers.code;
}
std::string ConnectCommand(std::string_view address) { return "adb connect \"" + std::string(address) + "\""; }

std::vector<std::string> PairFailureLines(const PairAnswer& answer) {
  switch (answer.kind) {
    case PairAnswer::kWrongCode: return {std::string(kWrongCode)};
    case PairAnswer::kUnreachable: return UnreachableLines(answer.why, kPairingAddressGone);
    case PairAnswer::kNoPairCommand: return {NoPairCommand(AdbSearchHere())};
    case PairAnswer::kPaired:
    case PairAnswer::kOther: break;
  }
  return {std::string(kPairingFailed)};
}

// What went wrong with `adb connect` where another address may mend it.
std::vector<std::string> ConnectFailureLines(const ConnectAnswer& answer) {
  if (answer.kind == ConnectAnswer::kUnreachable) return UnreachableLines(answer.why, kConnectAddressGone);
  return {std::string(kConnectFailed)};
}

// A failure's lines and the end of its screen; true when the user asks to
// pair again (not offered where adb itself cannot pair).
bool FailedThenOffer(const std::vector<std::string>& lines, bool can_pair) {
  platform::WriteLine("");
  WriteAll(lines);
  const std::optional<Offer> offer = can_pair ? std::optional<Offer>(PairAgainOffer()) : std::nullopt;
  return PressEnterOrTake(offer).has_value();
}

// The phone as adb lists it once connected: ready under the address typed.
bool ListedReady(const DeviceList& list, std::string_view address) {
  for (const DeviceRow& row : list.rows) {
    if (row.serial == address && row.state == "device") return true;
  }
  return false;
}

// Where a connection leaves the user: back at the menu, pairing again, or
// asked for the connect address again below what went wrong.
enum class AfterConnect { kBack, kPairAgain, kAskAgain };

AfterConnect Offered(bool pair_again) { return pair_again ? AfterConnect::kPairAgain : AfterConnect::kBack; }

AfterConnect AskAgainBelow(const std::vector<std::string>& lines) {
  platform::WriteLine("");
  WriteAll(lines);
  return AfterConnect::kAskAgain;
}

// `adb connect` and what came of it. The pairing stands: only a phone that
// no longer trusts this computer needs a new one.
AfterConnect Connect(std::string_view address) {
  WriteOurLine(Connecting(address));
  const Captured connect = RunCaptured(ConnectCommand(address));
  ShowAdbWords(connect.output, {});
  if (const auto not_run = NotRun(connect.status)) return Offered(FailedThenOffer(*not_run, false));
  if (connect.status.timed_out) return AskAgainBelow(UnreachableLines(Unreachable::kTimedOut, kConnectAddressGone));
  const ConnectAnswer answer = ReadConnectAnswer(connect.output);
  if (answer.kind == ConnectAnswer::kNotAuthenticated) {
    return Offered(FailedThenOffer({std::string(kNotTrusted)}, true));
  }
  if (answer.kind != ConnectAnswer::kConnected && answer.kind != ConnectAnswer::kAlreadyConnected) {
    return AskAgainBelow(ConnectFailureLines(answer));
  }
  platform::WriteLine("");
  const DeviceListing listing = ShowDevices(TroubleHints);
  if (ListedReady(listing.list, address)) WriteLines({"", kConnected});
  WriteLines({""});
  PressEnterOrTake(std::nullopt);
  return AfterConnect::kBack;
}

// The connect address, asked again after each failure another may mend;
// true when the user asks to pair again.
bool ConnectPaired() {
  std::vector<std::string> above = ConnectStepLines();
  for (;;) {
    const std::optional<std::string> address = AskForConnectAddress(above);
    if (!address) return false;
    const AfterConnect after = Connect(*address);
    if (after != AfterConnect::kAskAgain) return after == AfterConnect::kPairAgain;
    above.clear();  // what went wrong is on the screen above the question
  }
}

// One round of pairing and connecting; true when the user asks for another.
bool PairOnce() {
  const std::optional<PairingAnswers> answers = AskForPairing();
  if (!answers) return false;
  WriteOurLine(Pairing(answers->address));
  const Captured pair = RunCaptured(PairCommand(*answers));
  ShowAdbWords(pair.output, answers->code);
  if (const auto not_run = NotRun(pair.status)) return FailedThenOffer(*not_run, false);
  // Cut off in time: nothing answered at the address, or not as a phone's
  // pairing dialog does.
  if (pair.status.timed_out) return FailedThenOffer(UnreachableLines(Unreachable::kUnknown, kPairingAddressGone), true);
  const PairAnswer answer = ReadPairAnswer(pair.output);
  if (answer.kind != PairAnswer::kPaired) {
    return FailedThenOffer(PairFailureLines(answer), answer.kind != PairAnswer::kNoPairCommand);
  }
  platform::WriteLine("");
  return ConnectPaired();
}

}  // namespace

void PairPhone() {
  while (PairOnce()) {
  }
}
