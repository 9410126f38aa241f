#pragma once

// Where the command interpreter looks for adb: the next step for an adb that
// is missing, or too old, depends on it.

struct AdbSearch {
  // The interpreter looks in the working folder before the PATH (cmd.exe):
  // the adb.exe that comes beside kestrova.exe is found when it is started
  // there.
  bool working_folder_first = false;
  // The working folder lies inside the system's temporary folder, where
  // archive programs put a file opened straight from inside an archive.
  bool working_folder_in_temp = false;
};
