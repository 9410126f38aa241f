#pragma once

// Whether the adb in use can pair by wireless debugging, as `adb version`
// tells: asked where wireless debugging would be offered.

#include "command_runner.h"
#include "device/phone/adb_version.h"

PairSupport AskPairSupport(CommandRunner& runner);
