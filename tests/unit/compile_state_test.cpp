// What still holds of a forced compile, from the phone's record in each
// Android's form (real lines) and its package list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/phone/compile_state.h"
#include "feed_in_chunks.h"

namespace {

using Names = std::vector<std::string>;

// Takes a record the whole way: the reader parses it piece by piece, then ReadHolds judges the
// given packages by what was parsed. The package list decides which apps are judged and in what
// order. Tests that do not care about the cutting leave chunk_size at its default.
PhoneHolds Holds(std::string_view record, const Names& packages, std::size_t chunk_size = 4096) {
  DexoptRecordReader reader;
  // The callback hands over views into the record, which outlives the reader's work here.
  FeedInChunks(record, chunk_size, [&reader](std::string_view chunk) { reader.Feed(chunk); });
  // Tells the reader that the record is over; ReadHolds is given the reader after that and not
  // before.
  reader.Finish();
  return ReadHolds(reader, packages);
}

// One app as a line of the table: "speed", "everything", "lost: app update", ...
std::string Said(const AppHold& app) {
  // Indexed by the number of the app's cause, so the order must follow that enum, and a cause
  // added there needs its word here. PhoneHolds::lost counts in the same order.
  static constexpr const char* kCauses[] = {"app update", "system update", "low storage", "undo", "unnamed"};
  // Has no default, so that a compiler can warn when a new state is not handled.
  switch (app.state) {
    // A held app is named by its mode alone; any mode other than kEverything reads as "speed".
    case AppState::kHolds: return app.mode == HeldMode::kEverything ? "everything" : "speed";
    // The first literal is made a std::string because two C strings cannot be joined with +.
    case AppState::kLost: return std::string("lost: ") + kCauses[static_cast<std::size_t>(app.cause)];
    case AppState::kNeverCompiled: return "never";
    case AppState::kPhoneChoice: return "phone's choice";
  }
  // Reached for a state the switch does not list; it shows up in a table as a plain mismatch.
  return "?";
}

// Turns the result into pairs that a single EXPECT_EQ can compare and print, in the order of
// holds.apps. The phone's own words, filter and reason, are left out;
// LeavesOutAppsNoLongerInstalledAndAppsWithoutCode checks those.
std::vector<std::pair<std::string, std::string>> Table(const PhoneHolds& holds) {
  std::vector<std::pair<std::string, std::string>> table;
  for (const AppHold& app : holds.apps) table.emplace_back(app.package, Said(app));
  return table;
}

// Drops the verdicts. The form test uses it to get the package list out of the expected table, and
// a later test to look at the order of the judged apps alone.
Names PackagesOf(const std::vector<std::pair<std::string, std::string>>& table) {
  Names names;
  for (const auto& [package, said] : table) names.push_back(package);
  return names;
}

// --- each Android's record ---------------------------------------------------

struct FormCase {
  // Used unchanged as the end of the test's name, so it must be unique and hold letters and digits
  // only.
  const char* name;
  // The record as printed, with whatever surrounds the apps. kAndroid14 has no header and is
  // indented less, while kAndroid16 ends with a line about the garbage collector that must not be
  // read as part of an app.
  std::string record;
  std::vector<std::pair<std::string, std::string>> apps;  // in the package list's order
};

// Where an app has several instruction sets, the table still expects one verdict. In kAndroid14
// com.tencent.mm has arm at speed-profile and arm64, marked primary-abi, at speed, and holds
// speed. In kAndroid7 and kAndroid8 it holds speed too, although its arm code has a weaker filter.
class CompileStateFormTest : public ::testing::TestWithParam<FormCase> {};

// Compares the whole table at once, so a wrong verdict, a missing app and a wrong order all fail.
// The same words can lead to different verdicts: speed-profile with cmdline is an undo for
// com.example.undone in kAndroid13 but the phone's choice for the launcher in kAndroid14.
TEST_P(CompileStateFormTest, SaysWhatHoldsAndWhyTheRestDoesNot) {
  const FormCase& c = GetParam();
  // One byte at a time cuts at every place there is, 13 moves the cuts around within the lines,
  // and one more than the size feeds the record whole. Three sizes do here because the records are
  // long.
  for (std::size_t chunk_size : {std::size_t{1}, std::size_t{13}, c.record.size() + 1}) {
    // The package list comes from the expected table itself, so an app that is in the record but
    // not in the table is not judged. A case has to list every app it wants checked.
    EXPECT_EQ(Table(Holds(c.record, PackagesOf(c.apps), chunk_size)), c.apps) << "chunks of " << chunk_size;
  }
}

// Android 7: per instruction set, the oat file's filter and status; no reason.
const std::string kAndroid7 =
    "Dexopt state:\n"
    "  [com.tencent.mm]\n"
    "    Instruction Set: arm64\n"
    "      path: /data/app/com.tencent.mm-1/base.apk\n"
    "      status: /data/app/com.tencent.mm-1/oat/arm64/base.odex [compilation_filter=speed, status=kOatUpToDate]\n"
    "    Instruction Set: arm\n"
    "      path: /data/app/com.tencent.mm-1/base.apk\n"
    "      status: /data/app/com.tencent.mm-1/oat/arm/base.odex [compilation_filter=interpret-only, "
    "status=kOatUpToDate]\n"
    "  [com.eg.android.AlipayGphone]\n"
    "    Instruction Set: arm64\n"
    "      path: /data/app/com.eg.android.AlipayGphone-1/base.apk\n"
    "      status: /data/app/com.eg.android.AlipayGphone-1/oat/arm64/base.odex [compilation_filter=everything, "
    "status=kOatUpToDate]\n"
    "  [com.taobao.taobao]\n"
    "    Instruction Set: arm64\n"
    "      path: /data/app/com.taobao.taobao-2/base.apk\n"
    "      status: /data/app/com.taobao.taobao-2/oat/arm64/base.odex [compilation_filter=interpret-only, "
    "status=kOatUpToDate]\n"
    "  [com.android.settings]\n"
    "    Instruction Set: arm64\n"
    "      path: /system/priv-app/Settings/Settings.apk\n"
    "      status: /data/dalvik-cache/arm64/system@priv-app@Settings@Settings.apk@classes.dex "
    "[compilation_filter=speed, status=kOatOutOfDate]\n";

// Android 8: per code path and ABI; an oat file out of date names the odex
// after it; cut at 120 columns. Half the apps hold a compile.
const std::string kAndroid8 =
    "Dexopt state:\n"
    "  [com.eg.android.AlipayGphone]\n"
    "    path: /data/app/com.eg.android.AlipayGphone-1/base.apk\n"
    "      arm64: /data/app/com.eg.android.AlipayGphone-1/oat/arm64/base.odex[status=kOatUpToDate, "
    "compilation_filter=everything]\n"
    "  [com.taobao.taobao]\n"
    "    path: /data/app/com.taobao.taobao-1/base.apk\n"
    "      arm64: /data/app/com.taobao.taobao-1/oat/arm64/base.odex[status=kOatUpToDate, compilation_filter=speed]\n"
    "  [com.tencent.mm]\n"
    "    path: /data/app/com.tencent.mm-1/base.apk\n"
    "      arm64: /data/app/com.tencent.mm-1/oat/arm64/base.odex[status=kOatUpToDate, compilation_filter=speed]\n"
    "      arm: /data/app/com.tencent.mm-1/oat/arm/base.odex[status=kOatUpToDate, compilation_filter=quicken]\n"
    "  [com.example.navigation.offline.maps.worldwide]\n"
    "    path: /data/app/com.example.navigation.offline.maps.worldwide-1/base.apk\n"
    "      arm64: /data/app/com.example.navigation.offline.maps.worldwide-1/oat/arm64/base.odex[status=kOatUpToDate, "
    "compilat\n"
    "      ion_filter=speed]\n"
    "  [com.android.chrome]\n"
    "    path: /data/app/com.android.chrome-1/base.apk\n"
    "      arm64: /data/app/com.android.chrome-1/oat/arm64/base.odex[status=kOatBootImageOutOfDate, "
    "compilation_filter=speed]\n"
    "  [com.android.settings]\n"
    "    path: /system/priv-app/Settings/Settings.apk\n"
    "      arm64: /data/dalvik-cache/arm64/system@priv-app@Settings@Settings.apk@classes.dex[status=kOatDexOutOfDate, "
    "compilation_filter=speed] /system/priv-app/Settings/oat/arm64/Settings.odex[status=kOatUpToDate, "
    "compilation_filter=speed-profile]\n"
    "  [com.sina.weibo]\n"
    "    path: /data/app/com.sina.weibo-2/base.apk\n"
    "      arm64: /data/app/com.sina.weibo-2/oat/arm64/base.odex[status=kOatDexOutOfDate, vdex-only]\n"
    "  [com.example.fresh]\n"
    "    path: /data/app/com.example.fresh-1/base.apk\n"
    "      arm64: invalid[]\n";

// Android 9 to 11: a compile from the shell names no reason on 9 to 11,
// "cmdline" later; an oat file out of date shows as a fallback.
const std::string kAndroid10 =
    "\n"
    "Dexopt state:\n"
    "  [com.tencent.mm]\n"
    "    path: /data/app/com.tencent.mm-Zz9Yy8Xx7Ww6Vv5Uu4Tt3g==/base.apk\n"
    "      arm64: [status=speed] [reason=unknown]\n"
    "  [com.ss.android.ugc.aweme]\n"
    "    path: /data/app/com.ss.android.ugc.aweme-Tu3Vw4==/base.apk\n"
    "      arm64: [status=run-from-apk-fallback] [reason=unknown]\n"
    "  [com.android.chrome]\n"
    "    path: /data/app/com.android.chrome-1/base.apk\n"
    "      arm64: [status=run-from-vdex-fallback] [reason=cmdline]\n"
    "  [com.android.settings]\n"
    "    path: /system/priv-app/Settings/Settings.apk\n"
    "      arm64: [status=speed-profile] [reason=boot]\n"
    "  [com.example.notes]\n"
    "    path: /data/app/com.example.notes-1/base.apk\n"
    "      arm64: [status=speed-profile] [reason=unknown]\n";

// Android 12 and 13: every cause named, a debuggable app, an undone one.
const std::string kAndroid13 =
    "\n"
    "Dexopt state:\n"
    "  [com.tencent.mm]\n"
    "    path: /data/app/~~a1B2c3D4e5F6g7H8i9J0kA==/com.tencent.mm-Zz9Yy8Xx7Ww6Vv5Uu4Tt3g==/base.apk\n"
    "      arm64: [status=speed] [reason=cmdline]\n"
    "      arm: [status=speed] [reason=cmdline]\n"
    "    odex file size: base.art: 1024kb base.odex: 81920kb base.vdex: 40960kb\n"
    "  [com.eg.android.AlipayGphone]\n"
    "    path: /data/app/~~Qw==/com.eg.android.AlipayGphone-Er==/base.apk\n"
    "      arm64: [status=everything] [reason=cmdline]\n"
    "  [com.ss.android.ugc.aweme]\n"
    "    path: /data/app/~~Pq1Rs2==/com.ss.android.ugc.aweme-Tu3Vw4==/base.apk\n"
    "      arm64: [status=speed-profile] [reason=install]\n"
    "  [com.taobao.taobao]\n"
    "    path: /data/app/~~Ty==/com.taobao.taobao-Ui==/base.apk\n"
    "      arm64: [status=verify] [reason=install-bulk-downgraded]\n"
    "  [com.android.chrome]\n"
    "    path: /data/app/~~Op==/com.android.chrome-As==/base.apk\n"
    "      arm64: [status=verify] [reason=vdex]\n"
    "  [com.android.settings]\n"
    "    path: /system_ext/priv-app/Settings/Settings.apk\n"
    "      arm64: [status=speed-profile] [reason=boot-after-ota]\n"
    "  [com.sina.weibo]\n"
    "    path: /data/app/~~Df==/com.sina.weibo-Gh==/base.apk\n"
    "      arm64: [status=verify] [reason=inactive]\n"
    "  [com.example.undone]\n"
    "    path: /data/app/~~Jk==/com.example.undone-Lz==/base.apk\n"
    "      arm64: [status=speed-profile] [reason=cmdline]\n"
    "  [com.example.debugme]\n"
    "    path: /data/app/~~QwErTy==/com.example.debugme-AsDfGh==/base.apk\n"
    "      arm64: [status=verify] [reason=cmdline]\n"
    "  [com.smile.gifmaker]\n"
    "    path: /data/app/~~Xc==/com.smile.gifmaker-Vb==/base.apk\n"
    "      arm64: [status=speed-profile] [reason=bg-dexopt]\n"
    "  [com.android.phone]\n"
    "    path: /system/priv-app/TeleService/TeleService.apk\n"
    "      arm64: [status=speed-profile] [reason=first-boot]\n"
    "  [com.example.never]\n"
    "    path: /data/app/~~Nm==/com.example.never-Qw==/base.apk\n"
    "      arm64: [status=run-from-apk] [reason=unknown]\n";

// Android 14, as "pm art dump PKG" and "dumpsys package dexopt" print it:
// the launcher and System UI keep the phone's own filter.
const std::string kAndroid14 =
    "[com.tencent.mm]\n"
    "  path: /data/app/~~a1B2==/com.tencent.mm-Zz9Y==/base.apk\n"
    "    arm: [status=speed-profile] [reason=bg-dexopt]\n"
    "      [location is /data/app/~~a1B2==/com.tencent.mm-Zz9Y==/oat/arm/base.odex]\n"
    "    arm64: [status=speed] [reason=cmdline] [primary-abi]\n"
    "      [location is /data/app/~~a1B2==/com.tencent.mm-Zz9Y==/oat/arm64/base.odex]\n"
    "  used by other apps: [com.tencent.mm:tools (isa=arm64)]\n"
    "[com.google.android.apps.nexuslauncher]\n"
    "  path: /system_ext/priv-app/NexusLauncherRelease/NexusLauncherRelease.apk\n"
    "    arm64: [status=speed-profile] [reason=cmdline] [primary-abi]\n"
    "      [location is /data/dalvik-cache/arm64/system_ext@priv-app@NexusLauncherRelease@classes.dex]\n"
    "[com.android.systemui]\n"
    "  path: /system_ext/priv-app/SystemUIGoogle/SystemUIGoogle.apk\n"
    "    arm64: [status=speed-profile] [reason=cmdline] [primary-abi]\n"
    "      [location is /data/dalvik-cache/arm64/system_ext@priv-app@SystemUIGoogle@classes.dex]\n"
    "[com.ss.android.ugc.aweme]\n"
    "  path: /data/app/~~Pq1Rs2==/com.ss.android.ugc.aweme-Tu3Vw4==/base.apk\n"
    "    arm64: [status=speed-profile] [reason=install-dm] [primary-abi]\n"
    "      [location is /data/app/~~Pq1Rs2==/com.ss.android.ugc.aweme-Tu3Vw4==/oat/arm64/base.odex]\n"
    "[com.android.chrome]\n"
    "  path: /data/app/~~Op==/com.android.chrome-As==/base.apk\n"
    "    arm64: [status=verify] [reason=vdex] [primary-abi]\n"
    "      [location is /data/app/~~Op==/com.android.chrome-As==/oat/arm64/base.vdex]\n"
    "[com.sina.weibo]\n"
    "  path: /data/app/~~Df==/com.sina.weibo-Gh==/base.apk\n"
    "    arm64: [status=speed-profile] [reason=ab-ota] [primary-abi]\n"
    "      [location is /data/app/~~Df==/com.sina.weibo-Gh==/oat/arm64/base.odex]\n";

// Android 16, under "dumpsys package dexopt"'s header: the undo puts back
// verify with the install reason; a system update's vdex from dex metadata.
const std::string kAndroid16 =
    "Dexopt state:\n"
    "  [com.tencent.mm]\n"
    "    path: /data/app/~~a1B2==/com.tencent.mm-Zz9Y==/base.apk\n"
    "      arm64: [status=everything] [reason=cmdline] [primary-abi]\n"
    "        [location is /data/app/~~a1B2==/com.tencent.mm-Zz9Y==/oat/arm64/base.odex]\n"
    "    known secondary dex files:\n"
    "      /data/user/0/com.tencent.mm/app_dex/plugin.dex (removed)\n"
    "        arm64: [status=verify] [reason=install]\n"
    "          [location is /data/user/0/com.tencent.mm/app_dex/oat/arm64/plugin.odex]\n"
    "        class loader context: PCL[/data/app/com.tencent.mm/base.apk]\n"
    "  [com.taobao.taobao]\n"
    "    path: /data/app/~~Ty==/com.taobao.taobao-Ui==/base.apk\n"
    "      arm64: [status=verify] [reason=install] [primary-abi]\n"
    "        [location is /data/app/~~Ty==/com.taobao.taobao-Ui==/oat/arm64/base.odex]\n"
    "  [com.android.chrome]\n"
    "    path: /data/app/~~Op==/com.android.chrome-As==/base.apk\n"
    "      arm64: [status=verify] [reason=vdex-dm] [primary-abi]\n"
    "        [location is /data/app/~~Op==/com.android.chrome-As==/base.dm]\n"
    "\n"
    "Current GC: CollectorTypeCMC\n";

// Cases worth knowing before a change: in kAndroid8 a filter split as "compilat" and
// "ion_filter=speed" over two lines must be joined for the maps app to hold speed. Its settings
// app has a speed file out of date and then a speed-profile file up to date, which gives a loss
// without a named cause. In kAndroid13 the reason decides: verify is an app update with
// install-bulk-downgraded, a system update with vdex and low storage with inactive. In kAndroid16
// the verify of a secondary dex file does not lower com.tencent.mm from everything.
INSTANTIATE_TEST_SUITE_P(Forms, CompileStateFormTest,
                         ::testing::Values(FormCase{"Android7",
                                                    kAndroid7,
                                                    {{"com.tencent.mm", "speed"},
                                                     {"com.eg.android.AlipayGphone", "everything"},
                                                     {"com.taobao.taobao", "lost: unnamed"},
                                                     {"com.android.settings", "lost: system update"}}},
                                           FormCase{"Android8",
                                                    kAndroid8,
                                                    {{"com.eg.android.AlipayGphone", "everything"},
                                                     {"com.taobao.taobao", "speed"},
                                                     {"com.tencent.mm", "speed"},
                                                     {"com.example.navigation.offline.maps.worldwide", "speed"},
                                                     {"com.android.chrome", "lost: system update"},
                                                     {"com.android.settings", "lost: unnamed"},
                                                     {"com.sina.weibo", "lost: app update"},
                                                     {"com.example.fresh", "never"}}},
                                           FormCase{"Android10",
                                                    kAndroid10,
                                                    {{"com.tencent.mm", "speed"},
                                                     {"com.ss.android.ugc.aweme", "lost: system update"},
                                                     {"com.android.chrome", "lost: system update"},
                                                     {"com.android.settings", "lost: system update"},
                                                     {"com.example.notes", "never"}}},
                                           FormCase{"Android13",
                                                    kAndroid13,
                                                    {{"com.tencent.mm", "speed"},
                                                     {"com.eg.android.AlipayGphone", "everything"},
                                                     {"com.ss.android.ugc.aweme", "lost: app update"},
                                                     {"com.taobao.taobao", "lost: app update"},
                                                     {"com.android.chrome", "lost: system update"},
                                                     {"com.android.settings", "lost: system update"},
                                                     {"com.sina.weibo", "lost: low storage"},
                                                     {"com.example.undone", "lost: undo"},
                                                     {"com.example.debugme", "phone's choice"},
                                                     {"com.smile.gifmaker", "lost: unnamed"},
                                                     {"com.android.phone", "never"},
                                                     {"com.example.never", "never"}}},
                                           FormCase{"Android14",
                                                    kAndroid14,
                                                    {{"com.tencent.mm", "speed"},
                                                     {"com.google.android.apps.nexuslauncher", "phone's choice"},
                                                     {"com.android.systemui", "phone's choice"},
                                                     {"com.ss.android.ugc.aweme", "lost: app update"},
                                                     {"com.android.chrome", "lost: system update"},
                                                     {"com.sina.weibo", "lost: system update"}}},
                                           FormCase{"Android16",
                                                    kAndroid16,
                                                    {{"com.tencent.mm", "everything"},
                                                     {"com.taobao.taobao", "lost: app update"},
                                                     {"com.android.chrome", "lost: system update"}}}),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// --- the phone as a whole ------------------------------------------------------

// Four apps hold speed, one was updated and one set back by a system update.
const std::string kFourHoldTwoLost =
    "[com.android.settings]\n  path: /system/priv-app/Settings/Settings.apk\n"
    "    arm64: [status=speed] [reason=cmdline] [primary-abi]\n"
    "[com.android.contacts]\n  path: /system/priv-app/Contacts/Contacts.apk\n"
    "    arm64: [status=speed] [reason=cmdline] [primary-abi]\n"
    "[com.android.camera2]\n  path: /system/app/Camera2/Camera2.apk\n"
    "    arm64: [status=speed-profile] [reason=install] [primary-abi]\n"
    "[com.android.chrome]\n  path: /data/app/~~Op==/com.android.chrome-As==/base.apk\n"
    "    arm64: [status=everything] [reason=cmdline] [primary-abi]\n"
    "[com.example.notes]\n  path: /data/app/~~Nt==/com.example.notes-Qw==/base.apk\n"
    "    arm64: [status=verify] [reason=vdex] [primary-abi]\n"
    "[com.example.maps]\n  path: /data/app/~~Mp==/com.example.maps-Er==/base.apk\n"
    "    arm64: [status=speed] [reason=cmdline] [primary-abi]\n"
    "[com.example.uninstalled]\n  path: /data/app/~~Un==/com.example.uninstalled-Ty==/base.apk\n"
    "    arm64: [status=verify] [reason=install] [primary-abi]\n"
    "[com.android.overlay.theme]\n";

// Differs from kFourHoldTwoLost on purpose: com.example.uninstalled is in the record but not here,
// and com.example.installed.since is here but not in the record. com.android.overlay.theme is in
// both, but its entry has no path or code below it. Of these eight names, seven get judged.
const Names kInstalled = {"com.android.settings",
                          "com.android.contacts",
                          "com.android.camera2",
                          "com.android.chrome",
                          "com.example.notes",
                          "com.example.maps",
                          "com.android.overlay.theme",
                          "com.example.installed.since"};

// The counts below sort the seven judged apps into holding, lost, never compiled and the phone's
// choice, so a change to the record or to kInstalled changes several of them together.
TEST(CompileStateTest, CountsTheAppsThatHoldAndThoseLostByCause) {
  const PhoneHolds holds = Holds(kFourHoldTwoLost, kInstalled);
  // True as soon as the record describes apps; ARecordThatSaysNothingIsNotRead has the opposite
  // cases.
  EXPECT_TRUE(holds.record_read);
  // Says that the phone shows signs of a forced compile. Without them no app can count as lost, as
  // APhoneWhereNothingWasForcedHasEverythingToCompile shows.
  EXPECT_TRUE(holds.HeldOnce());
  // One count per mode, speed first, with each app under the mode it holds: settings, contacts and
  // maps at speed, chrome at everything.
  EXPECT_EQ(holds.holding, (std::array<std::size_t, 2>{3, 1}));
  // Everything includes speed, so this is 3 + 1 = 4.
  EXPECT_EQ(holds.HoldingAtLeast(HeldMode::kSpeed), 4U);
  // The three apps at speed fall short of everything, which leaves chrome.
  EXPECT_EQ(holds.HoldingAtLeast(HeldMode::kEverything), 1U);
  // Counts by cause, in the order of kCauses: camera2 with the reason install is an app update,
  // notes with vdex a system update.
  EXPECT_EQ(holds.lost, (std::array<std::size_t, kLostCauses>{1, 1, 0, 0, 0}));
  // The sum over the causes, 1 + 1.
  EXPECT_EQ(holds.Lost(), 2U);
  // Installed since the record was made: never compiled.
  EXPECT_EQ(holds.never_compiled, 1U);
  // Closes the sum: 4 holding, 2 lost, 1 never compiled and none here make the 7 judged apps.
  EXPECT_EQ(holds.phone_choice, 0U);
}

// The result needs both sources: an app must be in the package list, and an entry without code in
// the record takes it out again.
TEST(CompileStateTest, LeavesOutAppsNoLongerInstalledAndAppsWithoutCode) {
  const PhoneHolds holds = Holds(kFourHoldTwoLost, kInstalled);
  // kInstalled without com.android.overlay.theme. An app with no entry at all stays in, because it
  // may simply be newer than the record; an entry that shows no code means there is nothing to
  // compile.
  const Names expected = {"com.android.settings",
                          "com.android.contacts",
                          "com.android.camera2",
                          "com.android.chrome",
                          "com.example.notes",
                          "com.example.maps",
                          "com.example.installed.since"};
  // Compares names and order, which is the package list's.
  EXPECT_EQ(PackagesOf(Table(holds)), expected);
  // The third name in kInstalled; the index holds as long as no app before it is left out.
  const AppHold& camera = holds.apps[2];
  // The phone's own word is kept next to the verdict, even for an app judged as lost.
  EXPECT_EQ(camera.filter, "speed-profile");
  // The reason that made this loss an app update, kept as the record spells it.
  EXPECT_EQ(camera.reason, "install");
}

// The list depends on the mode asked for: an app that holds speed is done for speed but not for
// everything. Lost and never compiled apps are in it for both modes.
TEST(CompileStateTest, ToCompileIsWhatDoesNotHoldTheModeInThePackageListsOrder) {
  const PhoneHolds holds = Holds(kFourHoldTwoLost, kInstalled);
  // Seven judged apps less the four that hold at least speed. Chrome is not among them, since
  // everything is more than speed.
  EXPECT_EQ(holds.ToCompile(HeldMode::kSpeed),
            (Names{"com.android.camera2", "com.example.notes", "com.example.installed.since"}));
  // Seven less chrome, the one app at everything. The apps at speed stand between the lost ones,
  // where the package list has them, and are not grouped by state.
  EXPECT_EQ(holds.ToCompile(HeldMode::kEverything),
            (Names{"com.android.settings",
                   "com.android.contacts",
                   "com.android.camera2",
                   "com.example.notes",
                   "com.example.maps",
                   "com.example.installed.since"}));
}

// An app that kept the phone's filter after a forced compile would keep it again, so ToCompile
// leaves it out, although it does not hold the mode.
TEST(CompileStateTest, ThePhonesOwnChoicesAreNotCompiledAgain) {
  // Passes four of the record's six apps. Chrome and com.sina.weibo are lost in kAndroid14 too,
  // but they are not in this list and so must not turn up below.
  const PhoneHolds holds = Holds(
      kAndroid14,
      {"com.tencent.mm", "com.google.android.apps.nexuslauncher", "com.android.systemui", "com.ss.android.ugc.aweme"});
  // The launcher and System UI, both at speed-profile with the reason cmdline.
  EXPECT_EQ(holds.phone_choice, 2U);
  // com.tencent.mm holds speed and two apps are the phone's choice, which leaves the one set back
  // by an app update.
  EXPECT_EQ(holds.ToCompile(HeldMode::kSpeed), Names{"com.ss.android.ugc.aweme"});
}

// Nothing forced from the shell: what the phone compiled itself, however
// well (apps other apps load get speed), is a first compile's to do.
const std::string kNeverForced =
    "\n"
    "Dexopt state:\n"
    "  [com.google.android.gms]\n"
    "    path: /system/priv-app/PrebuiltGmsCore/PrebuiltGmsCore.apk\n"
    "      arm64: [status=speed] [reason=bg-dexopt]\n"
    "  [com.tencent.mm]\n"
    "    path: /data/app/~~a1B2==/com.tencent.mm-Zz9Y==/base.apk\n"
    "      arm64: [status=speed-profile] [reason=install]\n"
    "  [com.android.chrome]\n"
    "    path: /data/app/~~Op==/com.android.chrome-As==/base.apk\n"
    "      arm64: [status=verify] [reason=vdex]\n";

// Android 8 names no reason: one app of three at speed is the phone's own.
const std::string kAndroid8OneOfThree =
    "Dexopt state:\n"
    "  [com.google.android.gms]\n"
    "    path: /system/priv-app/PrebuiltGmsCore/PrebuiltGmsCore.apk\n"
    "      arm64: /data/dalvik-cache/arm64/system@priv-app@PrebuiltGmsCore@PrebuiltGmsCore.apk@classes.dex"
    "[status=kOatUpToDate, compilation_filter=speed]\n"
    "  [com.tencent.mm]\n"
    "    path: /data/app/com.tencent.mm-1/base.apk\n"
    "      arm64: /data/app/com.tencent.mm-1/oat/arm64/base.odex[status=kOatUpToDate, compilation_filter=quicken]\n"
    "  [com.android.chrome]\n"
    "    path: /data/app/com.android.chrome-1/base.apk\n"
    "      arm64: /data/app/com.android.chrome-1/oat/arm64/base.odex[status=kOatUpToDate, "
    "compilation_filter=speed-profile]\n";

// Whether an app counts as lost depends on the phone as a whole and not just on its own entry, so
// the same lines are judged differently here than in a record with forced compiles.
TEST(CompileStateTest, APhoneWhereNothingWasForcedHasEverythingToCompile) {
  // The three apps of both records, in the records' order.
  const Names installed = {"com.google.android.gms", "com.tencent.mm", "com.android.chrome"};
  // One record names reasons and the other does not, so the absence of a forced compile has to be
  // recognised in two different ways.
  for (const std::string& record : {kNeverForced, kAndroid8OneOfThree}) {
    const PhoneHolds holds = Holds(record, installed);
    // The record itself is fine; that nothing was forced is a finding and not a failure to read.
    EXPECT_TRUE(holds.record_read);
    // In kNeverForced the speed of com.google.android.gms has the reason bg-dexopt, not cmdline.
    // In the Android 8 form there is no reason to go by: 4 of 8 apps at speed or everything count
    // as forced in kAndroid8, 1 of 3 here does not.
    EXPECT_FALSE(holds.HeldOnce());
    // Chrome's verify with the reason vdex is a system update's loss in kAndroid13. Here nothing
    // was held before, so nothing can be lost.
    EXPECT_EQ(holds.Lost(), 0U);
    // Includes com.google.android.gms, although its filter is speed.
    EXPECT_EQ(holds.never_compiled, 3U);
    // The full list in its own order; an app the phone itself brought to speed is not skipped.
    EXPECT_EQ(holds.ToCompile(HeldMode::kSpeed), installed);
  }
}

// Keeps "could not tell" apart from "nothing compiled": com.tencent.mm is installed, yet it must
// not be counted as never compiled on the strength of such a record.
TEST(CompileStateTest, ARecordThatSaysNothingIsNotRead) {
  // No output at all, an error message in place of the record, and a header with no app below it.
  for (const char* record : {"", "Can't find service: package\n", "Dexopt state:\n"}) {
    const PhoneHolds holds = Holds(record, {"com.tencent.mm"});
    // The flag to look at first, since the other members are empty or false for such a record as
    // well. The record is printed with a failure to tell the three apart.
    EXPECT_FALSE(holds.record_read) << record;
    // Empty despite the package passed in, so an empty list does not by itself mean that there is
    // nothing to do.
    EXPECT_TRUE(holds.apps.empty()) << record;
    // A record without apps is no sign of an earlier forced compile either.
    EXPECT_FALSE(holds.HeldOnce()) << record;
  }
}

// The two filter names are spelled as in the records, after "status=" or "compilation_filter=",
// and each has to give the mode that Said prints under the same word.
TEST(CompileStateTest, TheModeOfAProfilesFilter) {
  EXPECT_EQ(ModeOfFilter("everything"), HeldMode::kEverything);
  EXPECT_EQ(ModeOfFilter("speed"), HeldMode::kSpeed);
}

}  // namespace
