#pragma once

// What a compile on one phone came to, and the lines that say so when it
// did not succeed.

#include <string>
#include <vector>

#include "adb_trouble.h"
#include "platform/platform.h"

struct CompileResult {
  platform::CommandStatus status;
  std::vector<std::string> failed_apps;  // as the phone named them, each once
  std::size_t unlisted_failures = 0;
};

// adb succeeded and the phone named no failed app. Android 14 and later end
// with status 0 even when apps failed, so the status alone is not enough.
bool Succeeded(const CompileResult& result);

// Why the compile did not succeed, a line each: the failed apps, or else
// what the command interpreter reported; then the next step for each trouble
// adb named. Empty when it succeeded. `search` tells where a missing adb
// was looked for.
std::vector<std::string> FailureLines(const CompileResult& result, const std::vector<AdbTrouble>& troubles,
                                      const platform::CommandSearch& search);
