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
#include "device/adb/ask_phones.h"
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
std::optional<std::string> AskUntilTaken(Console& console, const Question& question,
                                         const std::vector<std::string>& screen) {
  for (;;) {
    const std::string line =
        question.secret ? SecretAnswerTo(console, question.line) : AnswerTo(console, question.line);
    if (TrimBlanks(AsHalfWidth(line)).empty()) return std::nullopt;
    if (std::optional<std::string> taken = question.check(line)) return taken;
    console.Clear();
    WriteAll(console, screen);
    console.WriteLine(question.form);
  }
}

struct PairingAnswers {
  std::string address;
  std::string code;
};

// The steps on the phone, then its pairing address and code; nothing when
// the user goes back. The code is never shown, and the screen is cleared
// once it is read.
std::optional<PairingAnswers> AskForPairing(Console& console) {
  console.Clear();
  const std::vector<std::string> steps = PairingStepLines();
  WriteAll(console, steps);
  std::optional<std::string> address =
      AskUntilTaken(console, {kAskPairingAddress, ReadWirelessAddress, AddressForm(kPairingExample)}, steps);
  std::optional<std::string> code;
  if (address) {
    code = AskUntilTaken(
        console, {kAskPairingCode, ReadPairingCode, std::string(kCodeForm), true}, PairingAddressTaken(*address));
  }
  console.Clear();
  if (!code) return std::nullopt;
  return PairingAnswers{std::move(*address), std::move(*code)};
}

// The address of the wireless debugging screen, below `above` and what is
// on the console; nothing when the user goes back.
std::optional<std::string> AskForConnectAddress(Console& console, const std::vector<std::string>& above) {
  WriteAll(console, above);
  std::optional<std::string> address = AskUntilTaken(
      console, {kAskConnectAddress, ReadWirelessAddress, AddressForm(kConnectExample)}, ConnectStepLines());
  console.Clear();
  return address;
}

// adb's output and errors, as they came.
PhoneAnswer AskAdb(CommandRunner& runner, std::string line) {
  const AdbQuestion question{
      .line = std::move(line), .time_limit = kAdbTimeLimit, .max_bytes = kMaxAnswerBytes, .errors_in_output = true};
  return std::move(AskPhones(runner, question, {{}}).front());
}

// adb's words on the screen, `code` blotted out wherever it stands in them.
void ShowAdbWords(Console& console, std::string words, std::string_view code) {
  if (!code.empty()) {
    for (std::size_t at = words.find(code); at != std::string::npos; at = words.find(code, at)) {
      words.replace(at, code.size(), std::string(code.size(), '*'));
    }
  }
  PassThrough screen(console);
  screen.Write(platform::Stream::kOutput, words);
  screen.EndLine();
}

// Why the command did not run at all, if it did not.
std::optional<std::vector<std::string>> NotRun(const platform::CommandStatus& status) {
  if (status.not_started) return std::vector<std::string>{InterpreterNotStarted(*status.not_started)};
  if (status.command_missing) return AdbMissingLines(AdbSearchHere());
  return std::nullopt;
}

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
bool FailedThenOffer(Console& console, const std::vector<std::string>& lines, bool can_pair) {
  console.WriteLine("");
  WriteAll(console, lines);
  const std::optional<Offer> offer = can_pair ? std::optional<Offer>(PairAgainOffer()) : std::nullopt;
  return PressEnterOrTake(console, offer).has_value();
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

AfterConnect AskAgainBelow(Console& console, const std::vector<std::string>& lines) {
  console.WriteLine("");
  WriteAll(console, lines);
  return AfterConnect::kAskAgain;
}

// `adb connect` and what came of it. The pairing stands: only a phone that
// no longer trusts this computer needs a new one.
AfterConnect Connect(const DeviceIo& io, std::string_view address) {
  Console& console = io.console;
  console.WriteLine(Connecting(address));
  const PhoneAnswer connect = AskAdb(io.runner, ConnectCommand(address));
  ShowAdbWords(console, connect.output, {});
  if (const auto not_run = NotRun(connect.status)) return Offered(FailedThenOffer(console, *not_run, false));
  if (connect.status.timed_out)
    return AskAgainBelow(console, UnreachableLines(Unreachable::kTimedOut, kConnectAddressGone));
  const ConnectAnswer answer = ReadConnectAnswer(connect.output);
  if (answer.kind == ConnectAnswer::kNotAuthenticated) {
    return Offered(FailedThenOffer(console, {std::string(kNotTrusted)}, true));
  }
  if (answer.kind != ConnectAnswer::kConnected && answer.kind != ConnectAnswer::kAlreadyConnected) {
    return AskAgainBelow(console, ConnectFailureLines(answer));
  }
  console.WriteLine("");
  const DeviceListing listing = ShowDevices(io, TroubleHints);
  if (ListedReady(listing.list, address)) WriteLines(console, {"", kConnected});
  WriteLines(console, {""});
  PressEnterOrTake(console, std::nullopt);
  return AfterConnect::kBack;
}

// The connect address, asked again after each failure another may mend;
// true when the user asks to pair again.
bool ConnectPaired(const DeviceIo& io) {
  std::vector<std::string> above = ConnectStepLines();
  for (;;) {
    const std::optional<std::string> address = AskForConnectAddress(io.console, above);
    if (!address) return false;
    const AfterConnect after = Connect(io, *address);
    if (after != AfterConnect::kAskAgain) return after == AfterConnect::kPairAgain;
    above.clear();  // what went wrong is on the screen above the question
  }
}

// One round of pairing and connecting; true when the user asks for another.
bool PairOnce(const DeviceIo& io) {
  Console& console = io.console;
  const std::optional<PairingAnswers> answers = AskForPairing(console);
  if (!answers) return false;
  console.WriteLine(Pairing(answers->address));
  const PhoneAnswer pair = AskAdb(io.runner, PairCommand(answers->address, answers->code));
  ShowAdbWords(console, pair.output, answers->code);
  if (const auto not_run = NotRun(pair.status)) return FailedThenOffer(console, *not_run, false);
  // Cut off in time: nothing answered at the address, or not as a phone's
  // pairing dialog does.
  if (pair.status.timed_out)
    return FailedThenOffer(console, UnreachableLines(Unreachable::kUnknown, kPairingAddressGone), true);
  const PairAnswer answer = ReadPairAnswer(pair.output);
  if (answer.kind != PairAnswer::kPaired) {
    return FailedThenOffer(console, PairFailureLines(answer), answer.kind != PairAnswer::kNoPairCommand);
  }
  console.WriteLine("");
  return ConnectPaired(io);
}

}  // namespace

void PairPhone(const DeviceIo& io) {
  while (PairOnce(io)) {
  }
}
