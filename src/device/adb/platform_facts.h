#pragma once

// What the platform tells, as the plain facts the screens read.

#include "device/phone/adb_search.h"
#include "platform/platform.h"

// Where the command interpreter of this system, started here, looks for adb.
inline AdbSearch AdbSearchHere() {
  const platform::CommandSearch search = platform::DescribeCommandSearch();
  return {search.working_folder_first, search.working_folder_in_temp};
}
