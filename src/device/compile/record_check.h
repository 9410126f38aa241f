#pragma once

// Some systems answer Success to a compile started from the shell and
// compile nothing: after a success, each phone's own record (read captured,
// all phones at once) names the apps still not compiled with `filter`. A
// record that cannot be read or cannot tell leaves the success as it is.

#include <string_view>
#include <vector>

#include <optional>

#include "device/adb/adb_commands.h"
#include "device/adb/command_runner.h"
#include "device/phone/dexopt_record.h"
#include "device/phone/phone_run.h"

// Each phone's record, all phones at once, captured; nothing for a phone
// whose record could not be read.
std::vector<std::optional<DexoptRecordReader>> ReadRecords(CommandRunner& runner,
                                                           const std::vector<Environment>& phones);

// `environments`: how each phone of `outcomes` is named to adb.
void CheckRecords(CommandRunner& runner, std::string_view filter, const std::vector<Environment>& environments,
                  std::vector<CompileResult>& outcomes);
