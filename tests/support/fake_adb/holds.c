/* Each app's compile state, in the words both fake phones share
 * (tests/e2e/phone.py; the emulated phone's dexopt_states.py holds the same
 * table), and the phone's record printed from them.
 *   FAKE_ADB_ANDROID  whose record the phone prints: 7 to 16 (default 12,
 *                    or 14 with FAKE_ADB_FORM=art; 7 to 13 compile in the
 *                    "pm" form, 14 and later in the "art" one)
 *   FAKE_ADB_HELD    "MODE:COUNT" joined by commas: in the phone's order,
 *                    the first COUNT apps hold a compile with MODE (speed
 *                    or everything)
 *   FAKE_ADB_UPDATED, FAKE_ADB_SYSTEM_UPDATED, FAKE_ADB_LOW_STORAGE,
 *   FAKE_ADB_UNDONE  the next COUNT apps after those held, in this order,
 *                    were updated since, set back by a system update,
 *                    downgraded to free room, undone by "--reset"
 *   FAKE_ADB_APP_STATES  "PKG=STATE" joined by commas, STATE one of the
 *                    words below: that app's state itself
 *   FAKE_ADB_LAUNCHER  the phone's launcher, com.android.launcher3, is its
 *                    last app
 * The other apps are as the phone compiled them at rest ("never"). With any
 * of these set, the phone keeps its apps' states: a compile from the shell
 * leaves each app it compiles holding the mode (Android 14's launcher at
 * speed-profile, by its own rule), "--reset" undoes each, and the states
 * last from call to call in FAKE_ADB_RECORD (app-states.txt, or, of several
 * phones, app-states-SERIAL.txt for the one ANDROID_SERIAL names). The record
 * ("shell -n dumpsys ... package dexopt", unless FAKE_ADB_DEXOPT_DIR gives
 * one) is printed from them, and "shell -n pm art dump PKG" prints one
 * app's on Android 14 and later.
 *
 * The words: "speed", "everything" (compiled from the shell, and kept),
 * "updated", "system-updated", "low-storage", "undone", "never", or
 * "shell:FILTER" (compiled from the shell and left with FILTER).
 */
#include "fake_adb.h"

#include <stdlib.h>
#include <string.h>

enum { kWrap = 120, kStateSize = 48 };

static const char* const kStates[] = {
    "speed", "everything", "updated", "system-updated", "low-storage", "undone", "never", NULL};
static const char* const kEvents[] = {
    "FAKE_ADB_UPDATED", "FAKE_ADB_SYSTEM_UPDATED", "FAKE_ADB_LOW_STORAGE", "FAKE_ADB_UNDONE", NULL};
static const char kUpToDate[] = "kOatUpToDate";

static int android = 0;
static int app_count = 0;
static char (*states)[kStateSize] = NULL;
static int changed = 0;

int StatesKept(void) {
  static const char* const kSet[] = {"FAKE_ADB_ANDROID",
                                     "FAKE_ADB_HELD",
                                     "FAKE_ADB_UPDATED",
                                     "FAKE_ADB_SYSTEM_UPDATED",
                                     "FAKE_ADB_LOW_STORAGE",
                                     "FAKE_ADB_UNDONE",
                                     "FAKE_ADB_APP_STATES",
                                     "FAKE_ADB_LAUNCHER",
                                     NULL};
  for (const char* const* name = kSet; *name; ++name) {
    if (getenv(*name)) return 1;
  }
  return 0;
}

static int IsState(const char* word) {
  if (strncmp(word, "shell:", 6) == 0) return word[6] != '\0';
  for (const char* const* state = kStates; *state; ++state) {
    if (strcmp(word, *state) == 0) return 1;
  }
  return 0;
}

static void SetState(int index, const char* state) {
  char why[256];
  if (!IsState(state)) {
    snprintf(why, sizeof why, "no app state %s", state);
    Refuse(why);
  }
  if (strcmp(state, "low-storage") == 0 && android == 7) Refuse("Android 7 never downgrades an app");
  if (strcmp(states[index], state) != 0) changed = 1;
  snprintf(states[index], kStateSize, "%s", state);
}

static int IndexOf(const char* package) {
  char made[64];
  for (int i = 0; i < app_count; ++i) {
    if (strcmp(PackageName(i, made, sizeof made), package) == 0) return i;
  }
  return -1;
}

/* One phone alone is the same phone named by its serial or not. */
static FILE* OpenStates(const char* mode) {
  const char* serial = getenv("FAKE_ADB_PHONES") ? getenv("ANDROID_SERIAL") : NULL;
  char name[4096];
  snprintf(name, sizeof name, serial ? "app-states-%s.txt" : "app-states.txt", serial);
  return OpenRecord(name, mode);
}

/* Counts in order: each of FAKE_ADB_HELD's, then each event's. */
static int SetCounted(int next, const char* state, const char* count) {
  char why[256];
  int n = atoi(count);
  if (next + n > app_count) {
    snprintf(why, sizeof why, "%d apps given states, of the phone's %d", next + n, app_count);
    Refuse(why);
  }
  for (int i = 0; i < n; ++i) SetState(next + i, state);
  return next + n;
}

static void SetFromSettings(void) {
  static const char* const kEventStates[] = {"updated", "system-updated", "low-storage", "undone"};
  const char* held = getenv("FAKE_ADB_HELD");
  const char* named = getenv("FAKE_ADB_APP_STATES");
  char entry[4096], mode[64], why[4200];
  int next = 0;
  while (held && *held) {
    const char* count;
    held = TakeField(held, ',', entry, sizeof entry);
    count = TakeField(entry, ':', mode, sizeof mode);
    if (strcmp(mode, "speed") != 0 && strcmp(mode, "everything") != 0) Refuse("FAKE_ADB_HELD takes speed:COUNT");
    next = SetCounted(next, mode, count);
  }
  for (int e = 0; kEvents[e]; ++e) {
    if (getenv(kEvents[e])) next = SetCounted(next, kEventStates[e], getenv(kEvents[e]));
  }
  while (named && *named) {
    char package[4096];
    const char* state;
    named = TakeField(named, ',', entry, sizeof entry);
    state = TakeField(entry, '=', package, sizeof package);
    if (IndexOf(package) < 0) {
      snprintf(why, sizeof why, "the phone has no app %s", package);
      Refuse(why);
    }
    SetState(IndexOf(package), state);
  }
}

/* The states as set, then as the phone's compiles left them. */
static void LoadStates(void) {
  const char* set = getenv("FAKE_ADB_ANDROID");
  const int art = Setting("FAKE_ADB_FORM", "art");
  FILE* kept;
  char line[4200];
  if (states) return;
  android = set ? atoi(set) : art ? 14 : 12;
  if ((android >= 14) != art) Refuse("FAKE_ADB_ANDROID: Android 7 to 13 compile in the pm form, 14 and later in art");
  app_count = PackageCount();
  states = calloc((size_t)app_count + 1, sizeof *states);
  if (!states) Refuse("no memory for the apps' states");
  for (int i = 0; i < app_count; ++i) snprintf(states[i], kStateSize, "never");
  SetFromSettings();
  kept = OpenStates("rb");
  while (kept && fgets(line, sizeof line, kept)) {
    char package[4096];
    const char* state;
    line[strcspn(line, "\r\n")] = '\0';
    state = TakeField(line, ' ', package, sizeof package);
    if (IndexOf(package) >= 0) SetState(IndexOf(package), state);
  }
  if (kept) fclose(kept);
  changed = 0;
}

/* Whether the compile in `statement` ("cmd package compile -m MODE ...")
 * undoes: "--reset". */
static int Resets(const char* statement) { return strstr(statement, "--reset") != NULL; }

void AppCompiledFromShell(const char* statement, int index) {
  char state[kStateSize], mode[kStateSize] = "speed-profile", made[64];
  const char* given = strstr(statement, "-m ");
  if (!StatesKept() || index < 0 || strncmp(statement, "cmd package compile ", 20) != 0) return;
  LoadStates();
  if (given) sscanf(given + 3, "%40s", mode);
  if (Resets(statement)) {
    snprintf(state, sizeof state, "undone");
  } else if (android == 14 && (strcmp(PackageName(index, made, sizeof made), "com.android.launcher3") == 0 ||
                               strcmp(PackageName(index, made, sizeof made), "com.android.systemui") == 0)) {
    snprintf(state, sizeof state, "shell:speed-profile");
  } else if (strcmp(mode, "speed") == 0 || strcmp(mode, "everything") == 0) {
    snprintf(state, sizeof state, "%s", mode);
  } else {
    snprintf(state, sizeof state, "shell:%s", mode);
  }
  SetState(index, state);
}

void AppCompiledByName(const char* statement, const char* package) {
  if (StatesKept()) {
    LoadStates();
    AppCompiledFromShell(statement, IndexOf(package));
  }
}

void SaveStates(void) {
  FILE* kept;
  char made[64];
  if (!states || !changed) return;
  kept = OpenStates("wb");
  for (int i = 0; kept && i < app_count; ++i) fprintf(kept, "%s %s\n", PackageName(i, made, sizeof made), states[i]);
  if (kept) fclose(kept);
  changed = 0;
}

/* The record's filter and reason for `state`; on 7 and 8 its filter and
 * the oat file's status. */
static void Entry(const char* state, const char** filter, const char** second) {
  const int oat = android <= 8;
  const char* install = android == 7 ? "interpret-only" : "quicken";
  if (strcmp(state, "speed") == 0 || strcmp(state, "everything") == 0 || strncmp(state, "shell:", 6) == 0) {
    *filter = strncmp(state, "shell:", 6) == 0 ? state + 6 : state;
    *second = oat ? kUpToDate : "cmdline";
  } else if (strcmp(state, "updated") == 0) {
    *filter = oat ? install : "speed-profile";
    *second = oat ? kUpToDate : android <= 13 ? "install" : "install-dm";
  } else if (strcmp(state, "system-updated") == 0) {
    *filter = oat ? "speed" : android <= 11 ? "run-from-apk-fallback" : android == 15 ? "speed-profile" : "verify";
    *second = android == 7    ? "kOatOutOfDate"
              : android == 8  ? "kOatBootImageOutOfDate"
              : android <= 11 ? "cmdline"
              : android == 15 ? "ab-ota"
              : android == 16 ? "vdex-dm"
                              : "vdex";
  } else if (strcmp(state, "low-storage") == 0) {
    *filter = oat ? "quicken" : "verify";
    *second = oat ? kUpToDate : "inactive";
  } else if (strcmp(state, "undone") == 0) {
    *filter = oat ? install : android == 16 ? "verify" : "speed-profile";
    *second = oat ? kUpToDate : android <= 13 ? "cmdline" : "install";
  } else {
    *filter = "speed-profile";
    *second = oat ? kUpToDate : "bg-dexopt";
  }
}

/* A line as the phone prints it: Android 7 to 12 go on past 120 columns on
 * the next line, at the same indent. */
static void PrintLine(const char* line) {
  size_t indent = strspn(line, " "), length = strlen(line);
  if (android > 12 || length <= kWrap) {
    printf("%s\n", line);
    return;
  }
  printf("%.*s\n", kWrap, line);
  line += kWrap;
  length -= kWrap;
  while (length > 0) {
    size_t take = length < kWrap - indent ? length : kWrap - indent;
    printf("%*s%.*s\n", (int)indent, "", (int)take, line);
    line += take;
    length -= take;
  }
}

static void PrintApp(const char* package, const char* state, const char* indent) {
  const char *filter, *second;
  char apk[4200], odex[4300], line[8800];
  Entry(state, &filter, &second);
  snprintf(
      apk, sizeof apk, android <= 8 ? "/data/app/%s-1/base.apk" : "/data/app/~~Kq2w==/%s-Hx1z==/base.apk", package);
  snprintf(odex, sizeof odex, "%.*soat/arm64/base.odex", (int)(strlen(apk) - strlen("base.apk")), apk);
  if (android <= 13) {
    snprintf(line, sizeof line, "  [%s]", package);
    PrintLine(line);
  } else {
    printf("%s[%s]\n%s  path: %s\n", indent, package, indent, apk);
    printf("%s    arm64: [status=%s] [reason=%s] [primary-abi]\n", indent, filter, second);
    printf("%s      [location is %s]\n", indent, odex);
    return;
  }
  if (android == 7) {
    printf("    Instruction Set: arm64\n");
    snprintf(line, sizeof line, "      path: %s", apk);
    PrintLine(line);
    snprintf(line, sizeof line, "      status: %s [compilation_filter=%s, status=%s]", odex, filter, second);
  } else {
    snprintf(line, sizeof line, "    path: %s", apk);
    PrintLine(line);
    if (android == 8) {
      snprintf(line, sizeof line, "      arm64: %s[status=%s, compilation_filter=%s]", odex, second, filter);
    } else {
      snprintf(line, sizeof line, "      arm64: [status=%s] [reason=%s]", filter, second);
    }
  }
  PrintLine(line);
}

int SayStatesRecord(void) {
  char made[64];
  LoadStates();
  BinaryStdout();
  printf(android >= 9 && android <= 13 ? "\nDexopt state:\n" : "Dexopt state:\n");
  for (int i = 0; i < app_count; ++i) PrintApp(PackageName(i, made, sizeof made), states[i], "  ");
  if (android == 16) printf("\nCurrent GC: CollectorTypeCMC\n");
  return 0;
}

/* "shell [-n] pm art dump PKG": the package, or NULL for another call. */
const char* AsksForArtDump(int argc, char** argv) {
  int first = argc > 2 && strcmp(argv[2], "-n") == 0 ? 3 : 2;
  if (argc != first + 4 || strcmp(argv[1], "shell") != 0) return NULL;
  if (strcmp(argv[first], "pm") != 0 || strcmp(argv[first + 1], "art") != 0 || strcmp(argv[first + 2], "dump") != 0) {
    return NULL;
  }
  return argv[first + 3];
}

/* `pm art dump PKG`: Android 14 and later print the one app's record;
 * earlier ones have no `pm art`. */
int SayArtDump(const char* package) {
  LoadStates();
  BinaryStdout();
  if (android < 14) {
    printf("Unknown command: art\n");
    return 255;
  }
  if (IndexOf(package) < 0) {
    fprintf(stderr,
            "Exception occurred while executing 'dump':\n"
            "java.lang.IllegalArgumentException: Package not found: %s\n",
            package);
    return 255;
  }
  PrintApp(package, states[IndexOf(package)], "");
  return 0;
}
