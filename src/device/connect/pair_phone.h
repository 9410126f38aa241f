#pragma once

// Wireless debugging's decisions, each a plain function of what was found,
// typed or answered (PairPhone runs them; device_actions.h).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_io.h"
#include "device/mdns/find_services.h"
#include "device/phone/adb_search.h"
#include "device/qr/pairing_qr.h"
#include "platform/platform.h"

// What wireless debugging works with besides the console and adb, handed
// in: the network it finds the phone on, the QR code's name and password
// (nothing when the system gives no randomness), and whether the system's
// firewall will ask before the program may listen.
struct PairingNetwork {
  mdns::ServiceFinder find;
  std::function<std::optional<PairingQr>()> new_qr;
  bool firewall_asks = false;
};

// The system's own: multicast DNS, its randomness, its firewall.
PairingNetwork RealPairingNetwork();

// PairPhone (device_actions.h) with `network` in place of the system's.
void PairPhone(const DeviceIo& io, const PairingNetwork& network);

// The phone found on the network while the QR code waits: it scanned the
// code (its pairing service under the code's name), or its pairing code
// dialog is open (under a name of its own).
struct PairingFound {
  enum Kind { kScanned, kCodeDialog } kind;
  std::string address;  // HOST:PORT, checked
};

// The QR code's own service wins over a dialog's seen at the same time.
std::optional<PairingFound> PairingFoundIn(const std::vector<mdns::FoundService>& services, std::string_view qr_name);

// What follows `adb pair`: paired (and the guid the phone's connect service
// is advertised under, if adb named one), or the failure's lines and
// whether pairing again is offered under them.
struct AfterPair {
  bool paired = false;
  std::string guid;
  std::vector<std::string> lines;
  bool offer_again = false;
};

AfterPair DecideAfterPair(const platform::CommandStatus& status, std::string_view output, const AdbSearch& search);

// What follows `adb connect`: the list of devices; the failure's lines and
// the connect address asked again (another address may mend it); or the
// failure's lines and the end of the screen, with pairing again offered
// (a phone that no longer trusts this computer) or not (adb did not run).
struct AfterConnect {
  enum Next { kListDevices, kAskAgain, kEndScreen } next = kListDevices;
  std::vector<std::string> lines;
  bool offer_again = false;
};

AfterConnect DecideAfterConnect(const platform::CommandStatus& status, std::string_view output,
                                const AdbSearch& search);
