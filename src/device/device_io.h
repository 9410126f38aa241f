#pragma once

// What a menu action that talks to the phone works with, handed in: the
// commands it runs and the console it shows them on (a test hands in its
// own of both).

#include "console/console.h"
#include "device/adb/command_runner.h"

struct DeviceIo {
  CommandRunner& runner;
  Console& console;
};

// The program's own.
inline DeviceIo RealDeviceIo() { return {RealCommandRunner(), RealConsole()}; }
