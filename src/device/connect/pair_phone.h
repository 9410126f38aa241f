#pragma once

// Wireless debugging's decisions, each a plain function of what was found,
// typed or answered (PairPhone runs them; device_actions.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/mdns/find_services.h"
#include "device/phone/adb_search.h"
#include "platform/platform.h"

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
