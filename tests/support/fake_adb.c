/* A stand-in for the adb client in end-to-end tests. Portable C, so the same
 * program serves the native and the Windows build.
 *
 * It records how it was called and answers as told by the environment:
 *   FAKE_ADB_RECORD  folder: each call appends its arguments as one line to
 *                    calls.txt; "shell" also saves the exact bytes of its
 *                    standard input as shell-stdin.bin
 *   FAKE_ADB_EXIT    exit status (default 0)
 *   FAKE_ADB_ERROR   a message for stderr, instead of the normal answer
 *   FAKE_ADB_DELAY_MS  pause before each line of output
 *
 * What "shell" prints, as a phone's package compiler does (see SayCompile):
 *   FAKE_ADB_FORM    "pm" (default): Android 7 to 13, "N/M: PKG" before each
 *                    app, then one verdict line, exit 1 when an app failed;
 *                    "art": Android 14 and later, "[PKG] Success|Failure"
 *                    after each app, exit 0 always
 *   FAKE_ADB_FAIL    the packages that fail, joined by commas
 *   FAKE_ADB_PACKAGE_COUNT  compile N made-up packages instead of the three
 *   FAKE_ADB_STAMP_NAMES  made-up names carry the monotonic clock in ns at
 *                    the moment their line is written (for latency figures)
 *   FAKE_ADB_OUTPUT_FILE  a file whose bytes go out after the first app's
 *                    line, unchanged, in writes of FAKE_ADB_CHUNK_BYTES
 *   FAKE_ADB_CRLF    end lines with CR LF instead of the phone's LF
 *   FAKE_ADB_NO_LAST_LINE_END  the last line goes out without a line end
 *   FAKE_ADB_STEP_DIR  before its k-th write (k from 2), wait until the file
 *                    k exists in this folder: a test lets output through
 *                    one write at a time
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
static void Pause(int ms) { Sleep((DWORD)ms); }
static void BinaryStdout(void) { _setmode(_fileno(stdout), _O_BINARY); }
static long long MonotonicNs(void) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return (long long)((double)now.QuadPart * 1e9 / (double)frequency.QuadPart);
}
#else
#include <time.h>
static void Pause(int ms) {
  struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}
static void BinaryStdout(void) {}
static long long MonotonicNs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}
#endif

static int DelayMs(void) {
  const char* delay = getenv("FAKE_ADB_DELAY_MS");
  return delay ? atoi(delay) : 0;
}

static void Say(const char* line) {
  if (DelayMs() > 0) Pause(DelayMs());
  fputs(line, stdout);
  fflush(stdout);
}

static FILE* OpenRecord(const char* name, const char* mode) {
  const char* folder = getenv("FAKE_ADB_RECORD");
  char path[4096];
  if (!folder) return NULL;
  snprintf(path, sizeof path, "%s/%s", folder, name);
  return fopen(path, mode);
}

static void RecordCall(int argc, char** argv) {
  FILE* calls = OpenRecord("calls.txt", "ab");
  if (!calls) return;
  for (int i = 1; i < argc; ++i) fprintf(calls, i > 1 ? " %s" : "%s", argv[i]);
  fputs("\n", calls);
  fclose(calls);
}

static void RecordStdin(void) {
  FILE* saved = OpenRecord("shell-stdin.bin", "wb");
  char chunk[4096];
  size_t got;
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  while ((got = fread(chunk, 1, sizeof chunk, stdin)) > 0) {
    if (saved) fwrite(chunk, 1, got, saved);
  }
  if (saved) fclose(saved);
}

/* --- the compile's output ---------------------------------------------------- */

static const char* const kPackages[] = {"com.android.settings", "com.android.phone", "com.example.notes"};

static int Flag(const char* name) {
  const char* value = getenv(name);
  return value && *value && strcmp(value, "0") != 0;
}

static int PackageCount(void) {
  const char* count = getenv("FAKE_ADB_PACKAGE_COUNT");
  return count ? atoi(count) : (int)(sizeof kPackages / sizeof kPackages[0]);
}

/* The name of package `index` (from 0), made when it is asked for. */
static const char* PackageName(int index, char* made, size_t size) {
  if (!getenv("FAKE_ADB_PACKAGE_COUNT")) return kPackages[index];
  if (Flag("FAKE_ADB_STAMP_NAMES")) {
    snprintf(made, size, "stamp.t%lld", MonotonicNs());
  } else {
    snprintf(made, size, "com.example.app%d", index + 1);
  }
  return made;
}

static int Fails(const char* package) {
  const char* list = getenv("FAKE_ADB_FAIL");
  size_t length = strlen(package);
  while (list && *list) {
    const char* end = strchr(list, ',');
    size_t item = end ? (size_t)(end - list) : strlen(list);
    if (item == length && strncmp(list, package, length) == 0) return 1;
    list = end ? end + 1 : NULL;
  }
  return 0;
}

/* Before each write of the phone's output: the pause, and the test's leave
 * to go on. */
static void Pace(void) {
  static int writes = 0;
  const char* folder = getenv("FAKE_ADB_STEP_DIR");
  char path[4096];
  FILE* gate;
  if (folder && ++writes >= 2) {
    snprintf(path, sizeof path, "%s/%d", folder, writes);
    while ((gate = fopen(path, "rb")) == NULL) Pause(5);
    fclose(gate);
  }
  if (DelayMs() > 0) Pause(DelayMs());
}

/* One write of the phone's output, as adb passes it on. */
static void Emit(const char* bytes, size_t size) {
  fwrite(bytes, 1, size, stdout);
  fflush(stdout);
}

static void EmitLine(const char* text, int last) {
  char line[8192];
  const char* end = Flag("FAKE_ADB_CRLF") ? "\r\n" : "\n";
  if (last && Flag("FAKE_ADB_NO_LAST_LINE_END")) end = "";
  snprintf(line, sizeof line, "%s%s", text, end);
  Emit(line, strlen(line));
}

static void EmitOutputFile(void) {
  const char* path = getenv("FAKE_ADB_OUTPUT_FILE");
  const char* chunk_bytes = getenv("FAKE_ADB_CHUNK_BYTES");
  size_t size = chunk_bytes && atol(chunk_bytes) > 0 ? (size_t)atol(chunk_bytes) : 65536;
  FILE* file;
  char* chunk;
  size_t got;
  if (!path) return;
  file = fopen(path, "rb");
  chunk = malloc(size);
  if (!file || !chunk) {
    fprintf(stderr, "fake adb: cannot read %s\n", path);
    exit(3);
  }
  while ((got = fread(chunk, 1, size, file)) > 0) {
    Pace();
    Emit(chunk, got);
  }
  free(chunk);
  fclose(file);
}

/* Android 7 to 13: "N/M: PKG" before each app, then one verdict line. */
static int SayPackageManagerCompile(void) {
  int count = PackageCount(), failed = 0;
  char verdict[8192] = "", made[64], line[8192];
  for (int i = 0; i < count; ++i) {
    Pace();
    const char* package = PackageName(i, made, sizeof made);
    snprintf(line, sizeof line, "%d/%d: %s", i + 1, count, package);
    EmitLine(line, 0);
    if (i == 0) EmitOutputFile();
    if (Fails(package)) {
      size_t used = strlen(verdict);
      snprintf(verdict + used, sizeof verdict - used, "%s%s", failed ? ", " : "", package);
      ++failed;
    }
  }
  Pace();
  if (failed == 0) {
    EmitLine("Success", 1);
    return 0;
  }
  if (failed == 1) {
    snprintf(line, sizeof line, "Failure: package %s could not be compiled", verdict);
  } else {
    snprintf(line, sizeof line, "Failure: the following packages could not be compiled: %s", verdict);
  }
  EmitLine(line, 1);
  return 1;
}

/* Android 14 and later: "[PKG] Success|Failure" after each app, exit 0. */
static int SayArtServiceCompile(void) {
  int count = PackageCount();
  char made[64], line[8192];
  for (int i = 0; i < count; ++i) {
    Pace();
    const char* package = PackageName(i, made, sizeof made);
    snprintf(line, sizeof line, "[%s] %s", package, Fails(package) ? "Failure" : "Success");
    EmitLine(line, i == count - 1);
    if (i == 0) EmitOutputFile();
  }
  return 0;
}

/* What `adb shell` prints for the compile; its exit status. */
static int SayCompile(void) {
  const char* form = getenv("FAKE_ADB_FORM");
  BinaryStdout();
  return form && strcmp(form, "art") == 0 ? SayArtServiceCompile() : SayPackageManagerCompile();
}

int main(int argc, char** argv) {
  const char* exit_status = getenv("FAKE_ADB_EXIT");
  const char* error = getenv("FAKE_ADB_ERROR");
  const char* command = argc > 1 ? argv[1] : "";
  int compile_status = 0;
  RecordCall(argc, argv);
  if (strcmp(command, "shell") == 0) RecordStdin();
  if (error) {
    fprintf(stderr, "%s\n", error);
  } else if (strcmp(command, "devices") == 0) {
    Say("List of devices attached\n");
    Say("FAKE0001       device usb:1-1 product:panther model:Pixel_7 device:panther transport_id:1\n");
    Say("\n");
  } else if (strcmp(command, "shell") == 0) {
    compile_status = SayCompile();
  }
  return exit_status ? atoi(exit_status) : compile_status;
}
