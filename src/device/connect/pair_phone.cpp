// Wireless debugging: a QR code the phone scans, the phone found on the
// network as it then advertises itself, `adb pair` and `adb connect` with
// what it advertised; the pairing code dialog found the same way with only
// its code typed; or the addresses typed off the phone's screens. Then menu
// choice 1's screen: the list of devices, its verdict and its next step.

#include "pair_phone.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check_connection.h"
#include "console/answer.h"
#include "console/console.h"
#include "console/shared_screens.h"
#include "device/adb/adb_commands.h"
#include "device/adb/ask_phones.h"
#include "device/adb/platform_facts.h"
#include "device/device_actions.h"
#include "device/device_io.h"
#include "device/phone/wireless_answers.h"
#include "device/qr/pairing_qr.h"
#include "device/qr/qr_drawing.h"
#include "device/screens/device_screens.h"
#include "device/screens/duration_text.h"
#include "device/screens/wireless_input.h"
#include "device/screens/wireless_screens.h"

namespace {

using Clock = std::chrono::steady_clock;

// adb says a line or two; more is nothing worth reading.
constexpr std::size_t kMaxAnswerBytes = std::size_t{64} * 1024;
// A phone pairs or connects in a few seconds over Wi-Fi. adb pair itself
// waits for ever on an address that takes the connection and never
// answers; the user would be left with a screen that never moves.
constexpr std::chrono::seconds kAdbTimeLimit{20};
// While the QR code waits: the network listened to, then a look at the
// keyboard, so that a typed line is taken within a second.
constexpr std::chrono::milliseconds kListenRound{800};
constexpr std::chrono::milliseconds kKeyboardLook{200};
// The phone advertises its connect service as soon as it has paired.
constexpr std::chrono::seconds kConnectSearch{10};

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
    console.WriteLine(PortOutOfRange(line) ? std::string(kPortRange) : question.form);
  }
}

struct PairingAnswers {
  std::string address;
  std::string secret;  // the code typed, or the QR code's password
  // The address came from the network: the connect address is looked for
  // there too. One typed goes on the typed way.
  bool found = false;
};

Question PairingAddressQuestion() { return {kAskPairingAddress, ReadWirelessAddress, AddressForm(kPairingExample)}; }
Question CodeQuestion(std::string_view line) { return {line, ReadPairingCode, std::string(kCodeForm), true}; }

// The code for the pairing address typed or found, below `screen`; nothing
// when the user goes back. The code is never shown, and the screen is
// cleared once it is read.
std::optional<PairingAnswers> AskCodeFor(Console& console, std::string address, std::string_view question,
                                         const std::vector<std::string>& screen) {
  std::optional<std::string> code = AskUntilTaken(console, CodeQuestion(question), screen);
  console.Clear();
  if (!code) return std::nullopt;
  return PairingAnswers{std::move(address), std::move(*code), false};
}

// The steps on the phone, then its pairing address and code, all typed;
// nothing when the user goes back. `above`: said first.
std::optional<PairingAnswers> AskForPairing(Console& console, const std::vector<std::string>& above) {
  console.Clear();
  std::vector<std::string> steps = above;
  const std::vector<std::string> pairing_steps = PairingStepLines();
  steps.insert(steps.end(), pairing_steps.begin(), pairing_steps.end());
  WriteAll(console, steps);
  std::optional<std::string> address = AskUntilTaken(console, PairingAddressQuestion(), steps);
  if (!address) {
    console.Clear();
    return std::nullopt;
  }
  std::vector<std::string> taken = above;
  const std::vector<std::string> address_taken = PairingAddressTaken(*address);
  taken.insert(taken.end(), address_taken.begin(), address_taken.end());
  return AskCodeFor(console, std::move(*address), kAskPairingCode, taken);
}

// --- The QR code ---------------------------------------------------------

// A name and password of the system's randomness, new for each pairing.
std::optional<PairingQr> NewPairingQr() {
  std::array<unsigned char, kPairingQrRandomBytes> random{};
  if (!platform::FillRandom(random)) return std::nullopt;
  return PairingQrFrom(random);
}

struct QrScreen {
  std::vector<QrLine> code;
  std::vector<std::string> steps;  // the question last
};

void Show(Console& console, const QrScreen& screen) {
  console.Clear();
  console.WriteColoured(screen.code);
  WriteAll(console, screen.steps);
}

// What the wait at the QR code came to.
struct QrWait {
  enum Kind { kBack, kFound, kTyped, kNoSearch } kind = kBack;
  std::optional<PairingFound> found;
  std::string typed_address;
  std::string no_search;  // the system's reason
};

// The QR code on the screen until the phone is found on the network or the
// user types a line, the time waited in the window's title (given back by
// the caller once the code for what was found or typed is read: nothing
// is written between a line typed and the code's question, which a key
// typed meanwhile would show on).
QrWait WaitAtQrCode(Console& console, const QrScreen& screen, std::string_view qr_name,
                    const mdns::ServiceFinder& find) {
  Show(console, screen);
  console.LeaveAtInterrupt(kWindowTitle, kInterruptedWaiting);
  const Clock::time_point started = Clock::now();
  const std::string form = AddressForm(kPairingExample);
  std::vector<std::string> refused = screen.steps;
  refused.pop_back();  // the question, said again below the form
  QrWait wait;
  for (;;) {
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started);
    console.ShowTitle(WaitingTitle(DurationText(waited)));
    // Lines typed are taken first, one after the other, as they come.
    if (!console.WaitForLine(kKeyboardLook)) {
      const mdns::FindOutcome outcome = find({mdns::ServiceType::kPairing, "", kListenRound});
      if (outcome.failure) {
        wait = {QrWait::kNoSearch, std::nullopt, {}, *outcome.failure};
        break;
      }
      if (std::optional<PairingFound> found = PairingFoundIn(outcome.services, qr_name)) {
        wait = {QrWait::kFound, std::move(found), {}, {}};
        break;
      }
      continue;
    }
    const std::string line = ReadAnswer(console);
    if (TrimBlanks(AsHalfWidth(line)).empty()) break;
    if (std::optional<std::string> address = ReadWirelessAddress(line)) {
      wait = {QrWait::kTyped, std::nullopt, std::move(*address), {}};
      break;
    }
    Show(console, {screen.code, refused});
    WriteLines(console, {PortOutOfRange(line) ? std::string(kPortRange) : form, kAskWhileWaiting});
  }
  return wait;
}

// What the wait at the QR code leads to for `adb pair`: the code's own
// password, the code dialog's code, the typed way; nothing when the user
// goes back.
std::optional<PairingAnswers> AnswersAfter(Console& console, QrWait wait, const PairingQr& qr) {
  switch (wait.kind) {
    case QrWait::kBack: console.Clear(); return std::nullopt;
    case QrWait::kNoSearch: return AskForPairing(console, {NoSearchHere(wait.no_search), ""});
    case QrWait::kTyped: {
      // On as the typed way goes: its code asked at once, and after a code
      // refused below its own steps.
      const std::vector<std::string> taken = PairingAddressTaken(wait.typed_address);
      return AskCodeFor(console, std::move(wait.typed_address), kAskPairingCode, taken);
    }
    case QrWait::kFound: break;
  }
  console.Clear();
  if (wait.found->kind == PairingFound::kScanned) {
    console.WriteLine(kQrScanned);
    return PairingAnswers{std::move(wait.found->address), qr.password, true};
  }
  const std::vector<std::string> found = {CodeDialogFound(wait.found->address)};
  WriteAll(console, found);
  std::optional<PairingAnswers> answers = AskCodeFor(console, std::move(wait.found->address), kAskFoundCode, found);
  if (answers) answers->found = true;
  return answers;
}

// The QR code, then what the phone or the user gave for `adb pair`; nothing
// when the user goes back.
std::optional<PairingAnswers> AskByQrCode(Console& console, const PairingNetwork& network) {
  const std::optional<PairingQr> qr = network.new_qr();
  const std::optional<QrModules> modules = qr ? EncodeQr(qr->Text()) : std::nullopt;
  if (!modules) return AskForPairing(console, {});
  const QrScreen screen{DrawQr(*modules, console.HalfBlockColumns()), QrStepLines(network.firewall_asks)};
  std::optional<PairingAnswers> answers =
      AnswersAfter(console, WaitAtQrCode(console, screen, qr->name, network.find), *qr);
  console.ForgetInterruptWords();
  RestoreWindowTitle(console);
  return answers;
}

// --- adb pair and adb connect ----------------------------------------------

// adb's output and errors, as they came.
PhoneAnswer AskAdb(CommandRunner& runner, std::string line) {
  const AdbQuestion question{
      .line = std::move(line), .time_limit = kAdbTimeLimit, .max_bytes = kMaxAnswerBytes, .errors_in_output = true};
  return std::move(AskPhones(runner, question, {{}}).front());
}

// adb's words on the screen, `secret` blotted out wherever it stands in them.
void ShowAdbWords(Console& console, std::string words, std::string_view secret) {
  if (!secret.empty()) {
    for (std::size_t at = words.find(secret); at != std::string::npos; at = words.find(secret, at)) {
      words.replace(at, secret.size(), std::string(secret.size(), '*'));
    }
  }
  PassThrough screen(console);
  screen.Write(platform::Stream::kOutput, words);
  screen.EndLine();
}

// A failure's lines and the end of its screen; true when the user asks to
// pair again.
bool FailedThenOffer(Console& console, const std::vector<std::string>& lines, bool offer_again) {
  console.WriteLine("");
  WriteAll(console, lines);
  const std::optional<Offer> offer = offer_again ? std::optional<Offer>(PairAgainOffer()) : std::nullopt;
  return PressEnterOrTake(console, offer).has_value();
}

// Where a connection leaves the user: back at the menu, pairing again, or
// asked for the connect address again below what went wrong.
enum class Connected { kBack, kPairAgain, kAskAgain };

// `adb connect` and what came of it.
Connected Connect(const DeviceIo& io, std::string_view address) {
  Console& console = io.console;
  console.WriteLine(Connecting(address));
  const PhoneAnswer connect = AskAdb(io.runner, ConnectCommand(address));
  ShowAdbWords(console, connect.output, {});
  const AfterConnect after = DecideAfterConnect(connect.status, connect.output, AdbSearchHere());
  switch (after.next) {
    case AfterConnect::kEndScreen:
      return FailedThenOffer(console, after.lines, after.offer_again) ? Connected::kPairAgain : Connected::kBack;
    case AfterConnect::kAskAgain:
      console.WriteLine("");
      WriteAll(console, after.lines);
      return Connected::kAskAgain;
    case AfterConnect::kListDevices: break;
  }
  // Then choice 1's screen: the list, its verdict and its next step. This
  // adb has just paired: W, where offered, is a new pairing.
  console.WriteLine("");
  return ShowConnection(io, PairSupport::kCanPair) ? Connected::kPairAgain : Connected::kBack;
}

// The connect address typed, asked again after each failure another may
// mend; true when the user asks to pair again. `above`: the screen above
// its first question.
bool ConnectTyped(const DeviceIo& io, std::vector<std::string> above = ConnectStepLines()) {
  const Question question{kAskConnectAddress, ReadWirelessAddress, AddressForm(kConnectExample)};
  for (;;) {
    WriteAll(io.console, above);
    const std::optional<std::string> address = AskUntilTaken(io.console, question, ConnectStepLines());
    io.console.Clear();
    if (!address) return false;
    const Connected after = Connect(io, *address);
    if (after != Connected::kAskAgain) return after == Connected::kPairAgain;
    above.clear();  // what went wrong is on the screen above the question
  }
}

// Once paired: the phone's connect service under `guid` found on the
// network and connected to, else its address asked; true when the user
// asks to pair again.
bool ConnectPaired(const DeviceIo& io, std::string_view guid, const mdns::ServiceFinder& find) {
  if (guid.empty()) return ConnectTyped(io);
  WriteLines(io.console, {kPaired, kFindingPhone});
  const mdns::FindOutcome outcome =
      find({mdns::ServiceType::kConnect, std::string(guid), std::chrono::milliseconds(kConnectSearch)});
  for (const mdns::FoundService& service : outcome.services) {
    if (service.instance != guid) continue;
    const Connected after = Connect(io, service.HostPort());
    if (after != Connected::kAskAgain) return after == Connected::kPairAgain;
    return ConnectTyped(io);
  }
  return ConnectTyped(io, PhoneNotFoundLines());
}

// One round of pairing and connecting; true when the user asks for another.
bool PairOnce(const DeviceIo& io, const PairingNetwork& network) {
  Console& console = io.console;
  const std::optional<PairingAnswers> answers = AskByQrCode(console, network);
  if (!answers) return false;
  console.WriteLine(Pairing(answers->address));
  const PhoneAnswer pair = AskAdb(io.runner, PairCommand(answers->address, answers->secret));
  ShowAdbWords(console, pair.output, answers->secret);
  const AfterPair after = DecideAfterPair(pair.status, pair.output, AdbSearchHere());
  if (!after.paired) return FailedThenOffer(console, after.lines, after.offer_again);
  console.WriteLine("");
  return answers->found ? ConnectPaired(io, after.guid, network.find) : ConnectTyped(io);
}

// Why the command did not run at all, if it did not.
std::optional<std::vector<std::string>> NotRun(const platform::CommandStatus& status, const AdbSearch& search) {
  if (status.not_started) return std::vector<std::string>{InterpreterNotStarted(*status.not_started)};
  if (status.command_missing) return AdbMissingLines(search);
  return std::nullopt;
}

std::vector<std::string> PairFailureLines(const PairAnswer& answer, const AdbSearch& search) {
  switch (answer.kind) {
    case PairAnswer::kWrongCode: return {std::string(kWrongCode)};
    case PairAnswer::kUnreachable: return UnreachableLines(answer.why, kPairingAddressGone);
    case PairAnswer::kNoPairCommand: return {NoPairCommand(search)};
    case PairAnswer::kPaired:
    case PairAnswer::kOther: break;
  }
  return {std::string(kPairingFailed)};
}

}  // namespace

std::optional<PairingFound> PairingFoundIn(const std::vector<mdns::FoundService>& services, std::string_view qr_name) {
  std::optional<PairingFound> dialog;
  for (const mdns::FoundService& service : services) {
    if (service.instance == qr_name) return PairingFound{PairingFound::kScanned, service.HostPort()};
    if (!dialog) dialog = PairingFound{PairingFound::kCodeDialog, service.HostPort()};
  }
  return dialog;
}

AfterPair DecideAfterPair(const platform::CommandStatus& status, std::string_view output, const AdbSearch& search) {
  if (auto not_run = NotRun(status, search)) return {false, {}, std::move(*not_run), false};
  // Cut off in time: nothing answered at the address, or not as a phone's
  // pairing dialog does.
  if (status.timed_out) return {false, {}, UnreachableLines(Unreachable::kUnknown, kPairingAddressGone), true};
  const PairAnswer answer = ReadPairAnswer(output);
  if (answer.kind == PairAnswer::kPaired) return {true, ReadPairedGuid(output), {}, false};
  return {false, {}, PairFailureLines(answer, search), answer.kind != PairAnswer::kNoPairCommand};
}

// The pairing stands after a failed connection: only a phone that no
// longer trusts this computer needs a new one.
AfterConnect DecideAfterConnect(const platform::CommandStatus& status, std::string_view output,
                                const AdbSearch& search) {
  if (auto not_run = NotRun(status, search)) return {AfterConnect::kEndScreen, std::move(*not_run), false};
  if (status.timed_out) {
    return {AfterConnect::kAskAgain, UnreachableLines(Unreachable::kTimedOut, kConnectAddressGone), false};
  }
  const ConnectAnswer answer = ReadConnectAnswer(output);
  switch (answer.kind) {
    case ConnectAnswer::kConnected:
    case ConnectAnswer::kAlreadyConnected: return {AfterConnect::kListDevices, {}, false};
    case ConnectAnswer::kNotAuthenticated: return {AfterConnect::kEndScreen, {std::string(kNotTrusted)}, true};
    case ConnectAnswer::kUnreachable:
      return {AfterConnect::kAskAgain, UnreachableLines(answer.why, kConnectAddressGone), false};
    case ConnectAnswer::kOther: break;
  }
  return {AfterConnect::kAskAgain, {std::string(kConnectFailed)}, false};
}

PairingNetwork RealPairingNetwork() { return {mdns::FindServices, NewPairingQr, platform::FirewallAsksToListen()}; }

void PairPhone(const DeviceIo& io, const PairingNetwork& network) {
  while (PairOnce(io, network)) {
  }
}

void PairPhone(const DeviceIo& io) { PairPhone(io, RealPairingNetwork()); }
