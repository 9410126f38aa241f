/* What the phone says of itself, asked with "shell -n COMMAND".
 *
 * "shell -n" with the statements "df -k /data", "dumpsys battery", "dumpsys
 * thermalservice" and "echo TEXT" (joined by ';') answers each as Android 10
 * and later do, a healthy phone unless told otherwise:
 *   FAKE_ADB_FREE_KIB  the space available on /data (default 50 GiB), of
 *                    FAKE_ADB_TOTAL_KIB (default 100 GiB)
 *   FAKE_ADB_FREE_AFTER_KIB  the space available once a compile has run
 *   FAKE_ADB_BATTERY  "LEVEL,STATUS,TEMPERATURE" (default "80,2,300":
 *                    charging at 30.0 degrees)
 *   FAKE_ADB_THERMAL  the thermal status (default 0)
 *   FAKE_ADB_HEALTH_SERIAL  with several phones, only this one is as set
 *                    above; the others are healthy
 *   FAKE_ADB_NO_HEALTH  the phone cannot answer: each of these statements
 *                    is not found, as on a shell that lacks them
 *   FAKE_ADB_HEALTH_HANG_MS  the phone takes this long before it answers
 *
 * "shell -n dumpsys ... package dexopt", the phone's record of each app's
 * compile, reads no input and answers from a file:
 *   FAKE_ADB_DEXOPT_DIR  the file named after ANDROID_SERIAL in this folder,
 *                    else the file "record"; neither: nothing printed. Once
 *                    the phone is healed (FAKE_ADB_HEALED_AFTER), that name
 *                    with ".healed" added comes first: the record of a phone
 *                    whose settings now let its apps be compiled. Without
 *                    it, a phone that keeps its apps' states prints them
 *                    (holds.c)
 *   FAKE_ADB_DEXOPT_EXIT  its exit status (default 0)
 */
#include "fake_adb.h"

#include <stdlib.h>
#include <string.h>

/* The phone the health answers are set for: every phone, or the one named. */
static int HealthSetHere(void) {
  const char* only = getenv("FAKE_ADB_HEALTH_SERIAL");
  const char* serial = getenv("ANDROID_SERIAL");
  return !only || (serial && strcmp(serial, only) == 0);
}

static const char* HealthKnob(const char* name, const char* healthy) {
  const char* value = HealthSetHere() ? getenv(name) : NULL;
  return value ? value : healthy;
}

static void SayDiskSpace(void) {
  const char* free_kib = HealthKnob("FAKE_ADB_FREE_KIB", "52428800");
  const char* total_kib = HealthKnob("FAKE_ADB_TOTAL_KIB", "104857600");
  const char* after = HealthKnob("FAKE_ADB_FREE_AFTER_KIB", NULL);
  long long total = atoll(total_kib), available = atoll(after && CompileRuns() > 0 ? after : free_kib);
  printf("Filesystem       1K-blocks     Used Available Use%% Mounted on\n");
  printf("/dev/block/dm-45 %lld %lld %lld %lld%% /data\n",
         total,
         total - available,
         available,
         total > 0 ? (total - available) * 100 / total : 0);
}

static void SayBattery(void) {
  int level = 80, status = 2, temperature = 300;
  sscanf(HealthKnob("FAKE_ADB_BATTERY", "80,2,300"), "%d,%d,%d", &level, &status, &temperature);
  printf(
      "Current Battery Service state:\n  AC powered: false\n  USB powered: %s\n  Wireless powered: false\n"
      "  status: %d\n  health: 2\n  present: true\n  level: %d\n  scale: 100\n  voltage: 4100\n"
      "  temperature: %d\n  technology: Li-ion\n",
      status == 2 || status == 5 ? "true" : "false",
      status,
      level,
      temperature);
}

/* A statement without the blanks around it, in `text`. */
static void Statement(const char* statement, char* text, size_t size) {
  size_t length;
  snprintf(text, size, "%s", statement + strspn(statement, " "));
  length = strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}

static int IsHealthStatement(const char* text) {
  return strncmp(text, "echo ", 5) == 0 || strcmp(text, "df -k /data") == 0 || strcmp(text, "dumpsys battery") == 0 ||
         strcmp(text, "dumpsys thermalservice") == 0 || !*text;
}

/* One statement of the health question; its status. */
static int SayHealthStatement(const char* text) {
  if (!*text) return 0;
  if (strncmp(text, "echo ", 5) == 0) {
    printf("%s\n", text + 5);
    return 0;
  }
  if (Flag("FAKE_ADB_NO_HEALTH")) {
    fprintf(stderr, "/system/bin/sh: %.*s: inaccessible or not found\n", (int)strcspn(text, " "), text);
    return 127;
  }
  if (strcmp(text, "df -k /data") == 0) SayDiskSpace();
  if (strcmp(text, "dumpsys battery") == 0) SayBattery();
  if (strcmp(text, "dumpsys thermalservice") == 0) {
    printf("IsStatusOverride: false\nThermal Status: %s\nHAL Ready: true\n", HealthKnob("FAKE_ADB_THERMAL", "0"));
  }
  return 0;
}

/* "shell -n STATEMENTS" made only of health statements: answers them; 1
 * when it has, with the last one's status in `status`. */
int AnswerHealth(int argc, char** argv, int* status) {
  char statements[4096] = "", one[1024], text[1024];
  const char* next = statements;
  size_t used = 0;
  if (argc < 4 || strcmp(argv[1], "shell") != 0 || strcmp(argv[2], "-n") != 0) return 0;
  for (int i = 3; i < argc && used < sizeof statements; ++i) {
    used += (size_t)snprintf(statements + used, sizeof statements - used, i > 3 ? " %s" : "%s", argv[i]);
  }
  while (*next) {
    next = TakeField(next, ';', one, sizeof one);
    Statement(one, text, sizeof text);
    if (!IsHealthStatement(text)) return 0;
  }
  if (getenv("FAKE_ADB_HEALTH_HANG_MS")) Pause(atoi(getenv("FAKE_ADB_HEALTH_HANG_MS")));
  BinaryStdout();
  for (next = statements; *next;) {
    next = TakeField(next, ';', one, sizeof one);
    Statement(one, text, sizeof text);
    *status = SayHealthStatement(text);
  }
  return 1;
}

/* The file `name` of FAKE_ADB_DEXOPT_DIR, its healed form first once the
 * phone is healed; NULL when neither is there. */
static FILE* OpenDexoptFile(const char* folder, const char* name) {
  char path[4096];
  FILE* record = NULL;
  if (!Troubled()) {
    snprintf(path, sizeof path, "%s/%s.healed", folder, name);
    record = fopen(path, "rb");
  }
  if (!record) {
    snprintf(path, sizeof path, "%s/%s", folder, name);
    record = fopen(path, "rb");
  }
  return record;
}

/* The record of the phone that ANDROID_SERIAL names, else the one record. */
int SayRecord(void) {
  const char* folder = getenv("FAKE_ADB_DEXOPT_DIR");
  const char* serial = getenv("ANDROID_SERIAL");
  const char* exit_status = getenv("FAKE_ADB_DEXOPT_EXIT");
  char chunk[4096];
  FILE* record = NULL;
  size_t got;
  BinaryStdout();
  if (!folder && StatesKept()) return SayStatesRecord();
  if (folder && serial) record = OpenDexoptFile(folder, serial);
  if (folder && !record) record = OpenDexoptFile(folder, "record");
  while (record && (got = fread(chunk, 1, sizeof chunk, record)) > 0) Emit(chunk, got);
  if (record) fclose(record);
  return exit_status ? atoi(exit_status) : 0;
}

/* "shell -n dumpsys ... package dexopt": the record, not a compile. */
int AsksForRecord(int argc, char** argv) {
  return argc > 2 && strcmp(argv[1], "shell") == 0 && strcmp(argv[argc - 1], "dexopt") == 0;
}
