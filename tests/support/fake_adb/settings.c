/* The environment a test sets: every FAKE_ADB_ setting the stand-in has,
 * and the one way to read each kind of value.
 *
 * A FAKE_ADB_ variable the stand-in does not have, or a value outside a
 * setting's choices, is a misspelt setting: ignored, it would let a test
 * pass without the behaviour it names. The stand-in then answers nothing:
 * it says so on stderr, adds the same line to refused.txt in
 * FAKE_ADB_RECORD, where the test's runner finds it whatever the program
 * under test made of the failed call, and exits with kRefused. */
#include "fake_adb.h"

#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#define ENVIRONMENT _environ
#else
extern char** environ;
#define ENVIRONMENT environ
#endif

enum { kRefused = 86 };

static const char* const kForms[] = {"pm", "art", NULL};
static const char* const kPairAnswers[] = {"paired", "wrong-code", "unreachable", "newer-wrong-code", "no-pair", NULL};
static const char* const kStartForms[] = {"new", "old", NULL};
static const char* const kAndroids[] = {"7", "8", "9", "10", "11", "12", "13", "14", "15", "16", NULL};
static const char* const kConnectAnswers[] = {
    "connected", "already", "auth", "refused", "timeout", "windows-refused", NULL};

/* Each setting, and the values it takes (NULL: any). */
static const struct {
  const char* name;
  const char* const* choices;
} kSettings[] = {
    {"FAKE_ADB_RECORD", NULL},         {"FAKE_ADB_EXIT", NULL},
    {"FAKE_ADB_ERROR", NULL},          {"FAKE_ADB_NOTE", NULL},
    {"FAKE_ADB_DELAY_MS", NULL},       {"FAKE_ADB_LEAVE_BEHIND_MS", NULL},
    {"FAKE_ADB_FORM", kForms},         {"FAKE_ADB_FAIL", NULL},
    {"FAKE_ADB_PACKAGE_COUNT", NULL},  {"FAKE_ADB_STAMP_NAMES", NULL},
    {"FAKE_ADB_OUTPUT_FILE", NULL},    {"FAKE_ADB_CHUNK_BYTES", NULL},
    {"FAKE_ADB_CRLF", NULL},           {"FAKE_ADB_NO_LAST_LINE_END", NULL},
    {"FAKE_ADB_STEP_DIR", NULL},       {"FAKE_ADB_STOP_AFTER", NULL},
    {"FAKE_ADB_STOP_SERIAL", NULL},    {"FAKE_ADB_NOT_FOUND", NULL},
    {"FAKE_ADB_HEALED_AFTER", NULL},   {"FAKE_ADB_NO_PACKAGE_LIST", NULL},
    {"FAKE_ADB_DEXOPT_DIR", NULL},     {"FAKE_ADB_DEXOPT_EXIT", NULL},
    {"FAKE_ADB_FREE_KIB", NULL},       {"FAKE_ADB_TOTAL_KIB", NULL},
    {"FAKE_ADB_FREE_AFTER_KIB", NULL}, {"FAKE_ADB_BATTERY", NULL},
    {"FAKE_ADB_THERMAL", NULL},        {"FAKE_ADB_HEALTH_SERIAL", NULL},
    {"FAKE_ADB_NO_HEALTH", NULL},      {"FAKE_ADB_HEALTH_HANG_MS", NULL},
    {"FAKE_ADB_PHONES", NULL},         {"FAKE_ADB_FAIL_SERIAL", NULL},
    {"FAKE_ADB_DROP_SERIAL", NULL},    {"FAKE_ADB_PAIR", kPairAnswers},
    {"FAKE_ADB_PAIR_CODE", NULL},      {"FAKE_ADB_CONNECT", kConnectAnswers},
    {"FAKE_ADB_USER_APPS", NULL},      {"FAKE_ADB_START_FORM", kStartForms},
    {"FAKE_ADB_START_TIMEOUT", NULL},  {"FAKE_ADB_START_HANG_MS", NULL},
    {"FAKE_ADB_LOCKED", NULL},         {"FAKE_ADB_ANDROID", kAndroids},
    {"FAKE_ADB_HELD", NULL},           {"FAKE_ADB_UPDATED", NULL},
    {"FAKE_ADB_SYSTEM_UPDATED", NULL}, {"FAKE_ADB_LOW_STORAGE", NULL},
    {"FAKE_ADB_UNDONE", NULL},         {"FAKE_ADB_APP_STATES", NULL},
    {"FAKE_ADB_LAUNCHER", NULL},
};

/* Why `entry` ("NAME=VALUE") is no setting of the stand-in's, in `why`; 0 when it is one. */
static int Wrong(const char* entry, char* why, size_t size) {
  const char* value = strchr(entry, '=');
  size_t length = value ? (size_t)(value - entry) : strlen(entry);
  if (strncmp(entry, "FAKE_ADB_", 9) != 0) return 0;
  for (size_t i = 0; i < sizeof kSettings / sizeof kSettings[0]; ++i) {
    if (strlen(kSettings[i].name) != length || strncmp(entry, kSettings[i].name, length) != 0) continue;
    if (!kSettings[i].choices) return 0;
    for (const char* const* choice = kSettings[i].choices; *choice; ++choice) {
      if (strcmp(value + 1, *choice) == 0) return 0;
    }
    snprintf(why, size, "%s: not a value this setting takes", entry);
    return 1;
  }
  snprintf(why, size, "%.*s: no such setting", (int)length, entry);
  return 1;
}

static void SayRefused(const char* why) {
  char line[4200];
  fprintf(stderr, "fake adb: %s\n", why);
  snprintf(line, sizeof line, "%s\n", why);
  AppendToRecord("refused.txt", line);
}

void RefuseUnknownSettings(void) {
  char why[4096];
  int refused = 0;
  for (char** entry = ENVIRONMENT; entry && *entry; ++entry) {
    if (!Wrong(*entry, why, sizeof why)) continue;
    SayRefused(why);
    refused = 1;
  }
  if (refused) exit(kRefused);
}

void Refuse(const char* why) {
  fflush(stdout);
  SayRefused(why);
  exit(kRefused);
}

int Flag(const char* name) {
  const char* value = getenv(name);
  return value && *value && strcmp(value, "0") != 0;
}

int Setting(const char* name, const char* value) {
  const char* set = getenv(name);
  return set && strcmp(set, value) == 0;
}

int Listed(const char* name, const char* package) {
  const char* list = getenv(name);
  size_t length = strlen(package);
  while (list && *list) {
    const char* end = strchr(list, ',');
    size_t item = end ? (size_t)(end - list) : strlen(list);
    if (item == length && strncmp(list, package, length) == 0) return 1;
    list = end ? end + 1 : NULL;
  }
  return 0;
}

int DelayMs(void) {
  const char* delay = getenv("FAKE_ADB_DELAY_MS");
  return delay ? atoi(delay) : 0;
}
