#pragma once

// The compile itself, on one phone or on several at once: one adb per phone,
// each phone's output read on the way for its verdicts, its end marker and
// how far it got, and reported to a presenter (compile_presenter.h), which
// alone writes on the console.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/adb/adb_commands.h"
#include "device/device_io.h"
#include "device/phone/adb_trouble.h"
#include "device/phone/phone_health.h"
#include "device/phone/phone_run.h"
#include "device/screens/progress_title.h"
#include "platform/platform.h"

// What a phone answered to `cmd package list packages`, asked captured.
struct PackageListing {
  std::optional<std::size_t> count;  // its package names; nothing when it did not answer
  std::vector<std::string> names;    // every name listed, package name or not
  std::vector<AdbTrouble> troubles;  // named in adb's errors
};

// Asks every phone at once, showing nothing.
std::vector<PackageListing> AskPackageLists(CommandRunner& runner, const std::vector<Environment>& phones);

// `phones`: how each phone is named to adb (an empty environment: the one
// adb picks itself). Asks each phone for its packages first, without
// showing a thing (kept in each result), then has them all compile; while
// they do, the window title is the program's followed by how far they have
// got and the lowest battery: `batteries` as read before the compile
// (empty: none known), read again now and then. `work`: what the title
// says is going on (an undo is a compile of its own).
std::vector<CompileResult> CompileOnPhones(const DeviceIo& io, const std::string& command_line,
                                           const std::vector<Environment>& phones, std::vector<Battery> batteries,
                                           std::string_view work = kCompilingWork);

// Going on with the apps a compile left: each command feeds one phone a
// script of apps compiled one by one (compile_profiles.h), whose verdicts
// are each app's own. The title counts over the script's apps, `apps` for
// each command, from before the phone announces the first.
std::vector<CompileResult> GoOnOnPhones(const DeviceIo& io, const std::vector<platform::CommandLine>& commands,
                                        const std::vector<std::size_t>& apps);
