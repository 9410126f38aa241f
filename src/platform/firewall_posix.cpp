// POSIX side of the platform layer, the firewall: none that asks the user.

#include "platform.h"

namespace platform {

bool FirewallAsksToListen() { return false; }

}  // namespace platform
