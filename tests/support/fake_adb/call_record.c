/* What the test reads back, in the folder FAKE_ADB_RECORD names: each call's
 * arguments as one line of calls.txt (a call with ANDROID_SERIAL set as
 * "ANDROID_SERIAL=VALUE ARGS"), the exact bytes "shell" read from its input
 * as shell-stdin.bin and, on Windows, the console's title right before each
 * write of the compile's output, a line each in titles.txt, and the
 * console's input mode as each call starts, in hex before the call's line
 * in input-modes.txt. */
#include "fake_adb.h"

#include <stdlib.h>
#include <string.h>

FILE* OpenRecord(const char* name, const char* mode) {
  const char* folder = getenv("FAKE_ADB_RECORD");
  char path[4096];
  if (!folder) return NULL;
  snprintf(path, sizeof path, "%s/%s", folder, name);
  return fopen(path, mode);
}

/* Calls made at once (a question to every phone) each keep their whole line. */
void AppendToRecord(const char* name, const char* text) {
  const char* folder = getenv("FAKE_ADB_RECORD");
  char path[4096];
  if (!folder) return;
  snprintf(path, sizeof path, "%s/%s", folder, name);
  AppendToFile(path, text);
}

/* The call as one line: "ANDROID_SERIAL=VALUE " when that is set, then the
 * arguments joined by blanks. */
static void CallLine(int argc, char** argv, char* line, size_t size) {
  const char* serial = getenv("ANDROID_SERIAL");
  size_t used = 0;
  line[0] = '\0';
  if (serial) used += (size_t)snprintf(line, size, "ANDROID_SERIAL=%s ", serial);
  for (int i = 1; i < argc && used < size; ++i) {
    used += (size_t)snprintf(line + used, size - used, i > 1 ? " %s" : "%s", argv[i]);
  }
  if (used < size) snprintf(line + used, size - used, "\n");
}

void RecordCall(int argc, char** argv) {
  static char line[65536], moded[65536 + 32];
  unsigned long mode;
  CallLine(argc, argv, line, sizeof line);
  AppendToRecord("calls.txt", line);
  if (!ConsoleInputMode(&mode)) return;
  snprintf(moded, sizeof moded, "0x%lx %s", mode, line);
  AppendToRecord("input-modes.txt", moded);
}

/* Saves all of stdin; keeps its start (a script's line) in `script`. */
void RecordStdin(char* script, size_t size) {
  FILE* saved = OpenRecord("shell-stdin.bin", "wb");
  char chunk[4096];
  size_t got, kept = 0;
  BinaryStdin();
  while ((got = fread(chunk, 1, sizeof chunk, stdin)) > 0) {
    if (saved) fwrite(chunk, 1, got, saved);
    if (kept + 1 < size) {
      size_t take = got < size - 1 - kept ? got : size - 1 - kept;
      memcpy(script + kept, chunk, take);
      kept += take;
    }
  }
  script[kept] = '\0';
  if (saved) fclose(saved);
}

/* The console window's title as the compile's output is written: what the
 * program shows there while the stand-in runs. */
void RecordTitle(void) {
  char utf8[4096];
  FILE* titles;
  if (!ConsoleTitle(utf8, sizeof utf8)) return;
  titles = OpenRecord("titles.txt", "ab");
  if (!titles) return;
  fprintf(titles, "%s\n", utf8);
  fclose(titles);
}

/* How many compiles (a "shell" that reads its input) calls.txt holds for
 * the phone this one runs on, this one included; with several phones, those
 * with its serial. */
int CompileRuns(void) {
  FILE* calls = OpenRecord("calls.txt", "rb");
  const char* serial = getenv("ANDROID_SERIAL");
  char line[4096], named[4096];
  int runs = 0;
  snprintf(named, sizeof named, "ANDROID_SERIAL=%s shell", serial ? serial : "");
  while (calls && fgets(line, sizeof line, calls)) {
    line[strcspn(line, "\r\n")] = '\0';
    if (getenv("FAKE_ADB_PHONES") && serial) {
      runs += strcmp(line, named) == 0;
    } else {
      const char* shell = strstr(line, " shell");
      runs += strcmp(line, "shell") == 0 || (strncmp(line, "ANDROID_SERIAL=", 15) == 0 && shell && !shell[6]);
    }
  }
  if (calls) fclose(calls);
  return runs;
}

/* The cut and the failures happen only in the first FAKE_ADB_HEALED_AFTER
 * compiles on the phone: a phone replugged, or its trouble fixed. */
int Troubled(void) {
  const char* healed = getenv("FAKE_ADB_HEALED_AFTER");
  return !healed || CompileRuns() <= atoi(healed);
}
