/* What the stand-in adb answers for timing how fast the user's apps start:
 *   "shell -n cmd package list packages -3"  the apps of FAKE_ADB_USER_APPS
 *                    (joined by commas), "package:NAME" lines
 *   "shell -n cmd package resolve-activity --brief PKG"  PKG/.MainActivity
 *                    for those apps, "No activity found" for any other
 *   "shell -n am start -W -S -n PKG/.MainActivity"  a cold start: the k-th
 *                    app takes 800 + 100 k ms, 30 % less once a compile has
 *                    run on the phone; as
 *                    Android 10 and later report it, or 7 to 9 with
 *                    FAKE_ADB_START_FORM=old; FAKE_ADB_START_TIMEOUT names
 *                    an app that never shows (Status: timeout);
 *                    FAKE_ADB_START_HANG_MS: each start takes so long
 *   "shell -n input keyevent KEY"  nothing, exit 0
 *   "shell -n dumpsys power; dumpsys window policy"  awake and unlocked, or
 *                    locked with FAKE_ADB_LOCKED set
 * Without FAKE_ADB_USER_APPS none of these is answered.
 */
#include "fake_adb.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The position of `package` (from 0) in FAKE_ADB_USER_APPS; -1 when absent. */
static int UserApp(const char* package) {
  const char* apps = getenv("FAKE_ADB_USER_APPS");
  const size_t length = strlen(package);
  for (int index = 0; apps && *apps; ++index) {
    const char* end = strchr(apps, ',');
    const size_t size = end ? (size_t)(end - apps) : strlen(apps);
    if (size == length && strncmp(apps, package, length) == 0) return index;
    apps = end ? end + 1 : "";
  }
  return -1;
}

static int ListUserApps(void) {
  const char* apps = getenv("FAKE_ADB_USER_APPS");
  while (*apps) {
    const char* end = strchr(apps, ',');
    const int size = end ? (int)(end - apps) : (int)strlen(apps);
    printf("package:%.*s\n", size, apps);
    apps = end ? end + 1 : "";
  }
  return 0;
}

static int Resolve(const char* package) {
  if (UserApp(package) < 0) {
    puts("No activity found");
  } else {
    printf("priority=0 preferredOrder=0 match=0x108000 specificIndex=-1 isDefault=false\n%s/.MainActivity\n", package);
  }
  return 0;
}

static int ColdStart(const char* component, int compiled) {
  char package[512];
  const char* slash = strchr(component, '/');
  const char* times_out = getenv("FAKE_ADB_START_TIMEOUT");
  const int old_form = getenv("FAKE_ADB_START_FORM") && strcmp(getenv("FAKE_ADB_START_FORM"), "old") == 0;
  int millis;
  snprintf(package, sizeof package, "%.*s", slash ? (int)(slash - component) : 0, component);
  if (!slash || UserApp(package) < 0 || strcmp(slash, "/.MainActivity") != 0) {
    printf("Starting: Intent { cmp=%s }\nError type 3\nError: Activity class {%s} does not exist.\n", component,
           component);
    return 1;
  }
  printf("Stopping: %s\nStarting: Intent { cmp=%s }\n", package, component);
  fflush(stdout);
  if (getenv("FAKE_ADB_START_HANG_MS")) Pause(atoi(getenv("FAKE_ADB_START_HANG_MS")));
  if (times_out && strcmp(times_out, package) == 0) {
    printf("Status: timeout\n%sActivity: %s\nWaitTime: 10008\nComplete\n", old_form ? "" : "LaunchState: UNKNOWN (0)\n",
           component);
    return 0;
  }
  millis = (800 + 100 * UserApp(package)) * (compiled ? 7 : 10) / 10;
  if (old_form) {
    printf("Status: ok\nActivity: %s\nThisTime: %d\nTotalTime: %d\nWaitTime: %d\nComplete\n", component, millis - 40,
           millis, millis + 15);
  } else {
    printf("Status: ok\nLaunchState: %s\nActivity: %s\nTotalTime: %d\nWaitTime: %d\nComplete\n",
           getenv("FAKE_ADB_LOCKED") ? "WARM" : "COLD", component, millis, millis + 15);
  }
  return 0;
}

static int ScreenState(void) {
  const char* locked = getenv("FAKE_ADB_LOCKED") ? "true" : "false";
  printf("POWER MANAGER (dumpsys power)\n  mWakefulness=Awake\n"
         "WINDOW MANAGER POLICY STATE (dumpsys window policy)\n"
         "    mShowingDream=false mDreamingLockscreen=%s\n    KeyguardServiceDelegate\n      showing=%s\n",
         locked, locked);
  return 0;
}

/* Whether argv from `first` on is `words`, all of them. */
static int Words(int argc, char** argv, int first, const char* const* words, int count) {
  if (argc - first != count) return 0;
  for (int i = 0; i < count; ++i) {
    if (strcmp(argv[first + i], words[i]) != 0) return 0;
  }
  return 1;
}

int AnswerAppStarts(int argc, char** argv, int compiled, int* status) {
  static const char* const kList[] = {"cmd", "package", "list", "packages", "-3"};
  static const char* const kScreen[] = {"dumpsys power; dumpsys window policy"};
  static const char* const kResolve[] = {"cmd", "package", "resolve-activity", "--brief"};
  static const char* const kStart[] = {"am", "start", "-W", "-S", "-n"};
  static const char* const kKey[] = {"input", "keyevent"};
  if (!getenv("FAKE_ADB_USER_APPS") || argc < 4 || strcmp(argv[1], "shell") != 0 || strcmp(argv[2], "-n") != 0) {
    return 0;
  }
  if (Words(argc, argv, 3, kList, 5)) {
    *status = ListUserApps();
  } else if (Words(argc, argv, 3, kScreen, 1)) {
    *status = ScreenState();
  } else if (argc == 8 && Words(argc - 1, argv, 3, kResolve, 4)) {
    *status = Resolve(argv[7]);
  } else if (argc == 9 && Words(argc - 1, argv, 3, kStart, 5)) {
    *status = ColdStart(argv[8], compiled);
  } else if (argc == 6 && Words(argc - 1, argv, 3, kKey, 2)) {
    *status = 0;
  } else {
    return 0;
  }
  return 1;
}
