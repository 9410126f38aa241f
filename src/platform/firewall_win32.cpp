// Windows side of the platform layer, the firewall: Windows Defender
// Firewall asks the first time a program takes answers from the network.

#include "platform.h"

namespace platform {

bool FirewallAsksToListen() { return true; }

}  // namespace platform
