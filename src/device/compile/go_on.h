#pragma once

// Going on with the apps a run left (R on the result screen): each phone
// asked again for its packages and record, then what is still left compiled,
// all phones at once.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile_loop.h"
#include "compile_profiles.h"
#include "device/adb/adb_commands.h"
#include "device/device_io.h"
#include "device/phone/dexopt_record.h"
#include "device/phone/phone_run.h"

// What a compile choice asks for, passed on to each phone's compile.
struct CompileRequest {
  const CompileProfile& profile;
  bool chime;  // the completion sound plays after a compile that succeeded
};

// How going on names the run's phone to adb.
inline Environment GoingOnName(const PhoneRun& run) {
  return run.serial ? Environment{{kSerialVariable, *run.serial}} : Environment{};
}

// What a phone answered when asked again before going on: its packages,
// then its record.
struct PhoneAgain {
  PackageListing listing;
  std::optional<DexoptRecordReader> record;
};

// A phone's run once it answered again. Not back, it keeps its run, with
// adb's next step among its hints; back, it gets a run of the apps still
// left, and their script when there are any to run.
struct GoOnStep {
  PhoneRun run;
  std::optional<GoOnScript> script{};
};

GoOnStep PrepareToGoOn(const CompileProfile& profile, PhoneRun run, const PhoneAgain& again);

// The phones of `runs` that have apps left, each asked again for its
// packages and record; those back compile what is still left, all at once.
// A phone not back keeps its run and offer, with adb's next step.
void GoOn(const DeviceIo& io, const CompileRequest& request, std::vector<PhoneRun>& runs);

// The apps one phone compiles one at a time, as going on does; those of
// `failed_before` failed there before: failing again, they are named so.
struct AppsToCompile {
  std::vector<std::string> apps;
  std::vector<std::string> failed_before;
};

// The run of `apps` on the phone of `serial`, and their script when there
// are any to run.
GoOnStep StepOfApps(const CompileProfile& profile, std::optional<std::string> serial, AppsToCompile apps);

// Each phone of `runs` compiles its `apps`, all phones at once; each run
// becomes the run of its apps, with its result.
void CompileApps(const DeviceIo& io, const CompileRequest& request, std::vector<PhoneRun>& runs,
                 std::vector<AppsToCompile> apps);
