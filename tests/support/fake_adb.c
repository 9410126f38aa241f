/* A stand-in for the adb client in end-to-end tests. Portable C, so the same
 * program serves the native and the Windows build.
 *
 * It records how it was called and answers as told by the environment:
 *   FAKE_ADB_RECORD  folder: each call appends its arguments as one line to
 *                    calls.txt; "shell" also saves the exact bytes of its
 *                    standard input as shell-stdin.bin
 *   FAKE_ADB_EXIT    exit status (default 0)
 *   FAKE_ADB_ERROR   a message for stderr, instead of the normal answer
 *   FAKE_ADB_NOTE    a message for stderr, before the normal answer (as adb's
 *                    own notes, "adb server version (41) doesn't match ...")
 *   FAKE_ADB_DELAY_MS  pause before each line of output
 *   FAKE_ADB_LEAVE_BEHIND_MS  leaves a process behind that holds this adb's
 *                    output and errors open for so long after it has ended,
 *                    as an adb that starts its server without closing its
 *                    handles does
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
 *   FAKE_ADB_STOP_AFTER  the link breaks after N apps: the output stops there
 *                    and nothing after the compile runs; adb exits with 0
 *                    (or FAKE_ADB_EXIT), as adb 29 and 33 do
 *   FAKE_ADB_STOP_SERIAL  with several phones, only this one breaks
 *
 * "shell" runs its input like the phone's shell, a line at a time, each
 * line's statements split at ';': "echo ARGS" prints ARGS with "$?" made the
 * status of the statement before; "cmd package compile -m MODE -f PKG"
 * compiles one app as the phone's form does (see SayAppCompile); the first
 * statement of all, if neither, is the compile of every app (whatever it
 * says); any other statement is not found. Its exit status is the last
 * statement's. Once the link breaks, nothing more runs.
 *   FAKE_ADB_NOT_FOUND  packages the phone lists but no longer has when one
 *                    of them is compiled alone, joined by commas
 *   FAKE_ADB_HEALED_AFTER  the cut and the failures above happen only in the
 *                    first N compiles on the phone (counted in calls.txt):
 *                    a phone replugged, or its trouble fixed
 *
 * "shell -n cmd package list packages" lists the packages the compile goes
 * through ("package:NAME" lines) and reads no input; with
 * FAKE_ADB_NO_PACKAGE_LIST set, it fails as a phone without the package
 * service does. On Windows, right before each write of the compile's output
 * (once let through), the console's title goes as one line into titles.txt
 * in FAKE_ADB_RECORD.
 *
 * "shell -n dumpsys ... package dexopt", the phone's record of each app's
 * compile, reads no input and answers from a file:
 *   FAKE_ADB_DEXOPT_DIR  the file named after ANDROID_SERIAL in this folder,
 *                    else the file "record"; neither: nothing printed. Once
 *                    the phone is healed (FAKE_ADB_HEALED_AFTER), that name
 *                    with ".healed" added comes first: the record of a phone
 *                    whose settings now let its apps be compiled
 *   FAKE_ADB_DEXOPT_EXIT  its exit status (default 0)
 *
 * The user's apps, listed, resolved and started cold: see fake_adb_launch.c.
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
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fake_adb_launch.h"
#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
static void Pause(int ms) { Sleep((DWORD)ms); }
static void BinaryStdout(void) { _setmode(_fileno(stdout), _O_BINARY); }
/* Another run of this program, which inherits every inheritable handle. */
static void LeaveBehind(const char* ms) {
  char self[MAX_PATH], command_line[MAX_PATH + 64];
  STARTUPINFOA startup = {sizeof startup};
  PROCESS_INFORMATION child;
  GetModuleFileNameA(NULL, self, MAX_PATH);
  snprintf(command_line, sizeof command_line, "\"%s\" linger %s", self, ms);
  if (CreateProcessA(self, command_line, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &child)) {
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  }
}
static long long MonotonicNs(void) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return (long long)((double)now.QuadPart * 1e9 / (double)frequency.QuadPart);
}
#else
#include <fcntl.h>
#include <time.h>
#include <unistd.h>
static void Pause(int ms) {
  struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}
static void LeaveBehind(const char* ms) {
  if (fork() == 0) {
    Pause(atoi(ms));
    _exit(0);
  }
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

/* --- several phones ------------------------------------------------------------
 *   FAKE_ADB_PHONES  the phones this adb knows, instead of its one ready phone:
 *                    entries "STATE,MODEL,SERIAL" joined by ';' (MODEL may be
 *                    empty; SERIAL is the rest of the entry, blanks and all).
 *                    Set and empty: no phone at all. "devices -l" lists them;
 *                    "shell" refuses as adb does unless ANDROID_SERIAL (or
 *                    the only phone there is) names a ready one.
 *   FAKE_ADB_FAIL_SERIAL  on this phone the compile names a failed app.
 *   FAKE_ADB_DROP_SERIAL  this phone goes offline between the list and its
 *                    compile: "shell" there answers as adb does then.
 * A call with ANDROID_SERIAL set is recorded as "ANDROID_SERIAL=VALUE ARGS".
 *
 * Wireless debugging, as adb 33 answers (see SayPair, SayConnect):
 *   FAKE_ADB_PAIR    how "pair HOST:PORT CODE" answers: "paired" (default),
 *                    "wrong-code", "unreachable" (adb 33's words for a port
 *                    that refuses or never answers), "newer-wrong-code" (a
 *                    newer adb: "error: ..." on stderr, exit 1), "no-pair"
 *                    (Debian's adb 29.0.6, which has no such command)
 *   FAKE_ADB_PAIR_CODE  the code the phone shows: any other is a wrong code
 *   FAKE_ADB_CONNECT  how "connect HOST:PORT" answers: "connected"
 *                    (default), "already", "auth", "refused", "timeout",
 *                    "windows-refused" (Windows adb's words)
 * A phone connected ("already" too) stays connected for the later calls: it is
 * kept in FAKE_ADB_RECORD as connected.txt and listed after those of
 * FAKE_ADB_PHONES, ready, as HOST:PORT (model Pixel_7).
 */

/* Set by the several-phones answer for the phone the shell runs on. */
static int fails_this_phone = 0;
static int breaks_this_phone = 1;

typedef struct {
  char state[32];
  char model[64];
  char serial[2048];
} FakePhone;

/* Copies the text up to `stop` (or the end) into `out`; what follows it. */
static const char* TakeField(const char* text, char stop, char* out, size_t size) {
  const char* end = strchr(text, stop);
  size_t length = end ? (size_t)(end - text) : strlen(text);
  snprintf(out, size, "%.*s", (int)length, text);
  return end ? end + 1 : text + length;
}

static FILE* OpenRecord(const char* name, const char* mode);

/* FAKE_ADB_PHONES and the phones connected by wireless debugging, as one
 * list; NULL when neither is there. */
static const char* Phones(void) {
  static char phones[16384];
  const char* set = getenv("FAKE_ADB_PHONES");
  FILE* connected = OpenRecord("connected.txt", "rb");
  char entry[4096];
  snprintf(phones, sizeof phones, "%s", set ? set : "");
  while (connected && fgets(entry, sizeof entry, connected)) {
    entry[strcspn(entry, "\r\n")] = '\0';
    if (*phones) strncat(phones, ";", sizeof phones - strlen(phones) - 1);
    strncat(phones, entry, sizeof phones - strlen(phones) - 1);
  }
  if (connected) fclose(connected);
  return set || *phones ? phones : NULL;
}

/* Phone `n` (from 0) of Phones(); 0 when there are fewer. */
static int PhoneAt(int n, FakePhone* phone) {
  const char* entry = Phones();
  char text[4096];
  for (; entry && n > 0; --n) {
    entry = strchr(entry, ';');
    if (entry) ++entry;
  }
  if (!entry || !*entry) return 0;
  TakeField(entry, ';', text, sizeof text);
  TakeField(TakeField(TakeField(text, ',', phone->state, sizeof phone->state), ',', phone->model, sizeof phone->model),
            '\0',
            phone->serial,
            sizeof phone->serial);
  return 1;
}

/* As adb 29 lays out `adb devices -l`. */
static void ListPhones(void) {
  FakePhone phone;
  char row[4096];
  Say("List of devices attached\n");
  for (int i = 0; PhoneAt(i, &phone); ++i) {
    size_t used = (size_t)snprintf(row, sizeof row, "%-22s %s", phone.serial, phone.state);
    if (*phone.model) {
      used += (size_t)snprintf(row + used, sizeof row - used, " product:p%d model:%s device:d%d", i, phone.model, i);
    }
    snprintf(row + used, sizeof row - used, " transport_id:%d\n", i + 1);
    Say(row);
  }
  Say("\n");
}

/* adb's message when `shell` has no ready phone to run on; NULL when it has. */
static const char* ShellRefusal(FakePhone* target) {
  static char not_found[4096];
  const char* wanted = getenv("ANDROID_SERIAL");
  FakePhone phone;
  int count = 0, found = -1;
  for (; PhoneAt(count, &phone); ++count) {
    if (wanted && strcmp(phone.serial, wanted) == 0) found = count;
  }
  if (wanted && found < 0) {
    snprintf(not_found, sizeof not_found, "error: device '%s' not found", wanted);
    return not_found;
  }
  if (!wanted && count == 0) return "error: no devices/emulators found";
  if (!wanted && count > 1) return "error: more than one device/emulator";
  PhoneAt(wanted ? found : 0, target);
  if (strcmp(target->state, "unauthorized") == 0) {
    return "error: device unauthorized.\n"
           "This adb server's $ADB_VENDOR_KEYS is not set\n"
           "Try 'adb kill-server' if that seems wrong.\n"
           "Otherwise check for a confirmation dialog on your device.";
  }
  if (strcmp(target->state, "offline") == 0) return "error: device offline";
  return NULL;
}

/* "shell -n dumpsys ... package dexopt": the record, not a compile. */
static int AsksForRecord(int argc, char** argv) {
  return argc > 2 && strcmp(argv[1], "shell") == 0 && strcmp(argv[argc - 1], "dexopt") == 0;
}

/* Answers `command` when several phones are set; 1 when it has, with the
 * exit status in `status`. 0 leaves the answer to the one-phone adb. */
static int AnswerForPhones(const char* command, int* status) {
  const char* fail_serial = getenv("FAKE_ADB_FAIL_SERIAL");
  const char* refusal;
  FakePhone target;
  if (!Phones()) return 0;
  if (strcmp(command, "devices") == 0) {
    ListPhones();
    return 1;
  }
  if (strcmp(command, "shell") != 0) return 0;
  refusal = ShellRefusal(&target);
  if (!refusal && getenv("FAKE_ADB_DROP_SERIAL") && strcmp(target.serial, getenv("FAKE_ADB_DROP_SERIAL")) == 0) {
    refusal = "error: device offline";
  }
  if (refusal) {
    fprintf(stderr, "%s\n", refusal);
    *status = 1;
    return 1;
  }
  fails_this_phone = fail_serial && strcmp(target.serial, fail_serial) == 0;
  breaks_this_phone = !getenv("FAKE_ADB_STOP_SERIAL") || strcmp(target.serial, getenv("FAKE_ADB_STOP_SERIAL")) == 0;
  return 0;
}

static FILE* OpenRecord(const char* name, const char* mode) {
  const char* folder = getenv("FAKE_ADB_RECORD");
  char path[4096];
  if (!folder) return NULL;
  snprintf(path, sizeof path, "%s/%s", folder, name);
  return fopen(path, mode);
}

/* Adds `text` to the end of the file `name` in FAKE_ADB_RECORD in one
 * write that lands at the end whatever other runs write meanwhile: calls
 * made at once (a question to every phone) each keep their whole line.
 * msvcrt's "a" mode seeks to the end and then writes, so two runs could
 * write at the same place; a handle opened for appending only writes at the
 * end each time (Wine opens the file O_APPEND for it), as O_APPEND does. */
static void AppendToRecord(const char* name, const char* text) {
  const char* folder = getenv("FAKE_ADB_RECORD");
  char path[4096];
  if (!folder) return;
  snprintf(path, sizeof path, "%s/%s", folder, name);
#ifdef _WIN32
  HANDLE file = CreateFileA(path,
                            FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            NULL,
                            OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL,
                            NULL);
  DWORD written;
  if (file == INVALID_HANDLE_VALUE) return;
  WriteFile(file, text, (DWORD)strlen(text), &written, NULL);
  CloseHandle(file);
#else
  int file = open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (file < 0) return;
  if (write(file, text, strlen(text)) < 0) perror("fake adb: calls.txt");
  close(file);
#endif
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

static void RecordCall(int argc, char** argv) {
  static char line[65536];
  CallLine(argc, argv, line, sizeof line);
  AppendToRecord("calls.txt", line);
}

/* Saves all of stdin; keeps its start (a script's line) in `script`. */
static void RecordStdin(char* script, size_t size) {
  FILE* saved = OpenRecord("shell-stdin.bin", "wb");
  char chunk[4096];
  size_t got, kept = 0;
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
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

/* How many compiles (a "shell" that reads its input) calls.txt holds for
 * the phone this one runs on, this one included; with several phones, those
 * with its serial. */
static int CompileRuns(void) {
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

/* Whether this compile still meets the phone's trouble (FAKE_ADB_HEALED_AFTER). */
static int Troubled(void) {
  const char* healed = getenv("FAKE_ADB_HEALED_AFTER");
  return !healed || CompileRuns() <= atoi(healed);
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

/* Whether the comma-joined list in the variable `name` holds `package`. */
static int Listed(const char* name, const char* package) {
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

static int troubled = 1;
static int Fails(const char* package) { return troubled && Listed("FAKE_ADB_FAIL", package); }

/* The console window's title as the compile's output is written: what the
 * program shows there while the stand-in runs. */
static void RecordTitle(void) {
#ifdef _WIN32
  wchar_t title[1024];
  char utf8[4096];
  FILE* titles;
  DWORD length = GetConsoleTitleW(title, sizeof title / sizeof title[0]);
  int size = WideCharToMultiByte(CP_UTF8, 0, title, (int)length, utf8, (int)sizeof utf8 - 1, NULL, NULL);
  titles = OpenRecord("titles.txt", "ab");
  if (!titles) return;
  fprintf(titles, "%.*s\n", size, utf8);
  fclose(titles);
#endif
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
  RecordTitle();
}

/* One write of the phone's output, as adb passes it on. */
static void Emit(const char* bytes, size_t size) {
  fwrite(bytes, 1, size, stdout);
  fflush(stdout);
}

/* Whether the link breaks once `apps` apps are done; it then stays broken. */
static int broken = 0;
static int BreaksAfter(int apps) {
  const char* stop = getenv("FAKE_ADB_STOP_AFTER");
  if (stop && breaks_this_phone && troubled && apps == atoi(stop)) broken = 1;
  return broken;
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
    if (BreaksAfter(i)) return 0;
    snprintf(line, sizeof line, "%d/%d: %s", i + 1, count, package);
    EmitLine(line, 0);
    if (i == 0) EmitOutputFile();
    if (Fails(package)) {
      size_t used = strlen(verdict);
      snprintf(verdict + used, sizeof verdict - used, "%s%s", failed ? ", " : "", package);
      ++failed;
    }
  }
  if (BreaksAfter(count)) return 0;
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
    if (BreaksAfter(i + 1)) return 0;
  }
  return 0;
}

/* The phone FAKE_ADB_FAIL_SERIAL names, among several. */
static int SayPhoneFailure(void) {
  static const char* const kLines[] = {"1/3: com.android.settings",
                                       "2/3: com.android.phone",
                                       "3/3: com.example.notes",
                                       "Failure: package com.example.notes could not be compiled"};
  for (int i = 0; i < 4; ++i) {
    if (BreaksAfter(i)) return 0;
    Say(kLines[i]);
    Say("\n");
  }
  return 1;
}

/* `cmd package list packages`: the packages the compile goes through. */
static int SayPackageList(int argc, char** argv) {
  const char* expected[] = {"cmd", "package", "list", "packages"};
  int first = argc > 2 && strcmp(argv[2], "-n") == 0 ? 3 : 2;
  if (argc - first != 4) return 1;
  for (int i = 0; i < 4; ++i) {
    if (strcmp(argv[first + i], expected[i]) != 0) return 1;
  }
  if (Flag("FAKE_ADB_NO_PACKAGE_LIST")) {
    fputs("cmd: Can't find service: package\n", stderr);
    return 1;
  }
  for (int i = 0; i < PackageCount(); ++i) {
    if (getenv("FAKE_ADB_PACKAGE_COUNT")) {
      printf("package:com.example.app%d\n", i + 1);
    } else {
      printf("package:%s\n", kPackages[i]);
    }
  }
  return 0;
}

/* What `adb shell` prints for the compile; its exit status. */
static int SayCompile(void) {
  const char* form = getenv("FAKE_ADB_FORM");
  if (fails_this_phone && troubled) return SayPhoneFailure();
  return form && strcmp(form, "art") == 0 ? SayArtServiceCompile() : SayPackageManagerCompile();
}

/* "echo ARGS" after the compile, as mksh runs it: "$?" is `status`. */
static int Echo(const char* args, int status) {
  char line[8192];
  size_t used = 0;
  while (*args == ' ') ++args;
  for (; *args && used + 12 < sizeof line; ++args) {
    if (args[0] == '$' && args[1] == '?') {
      used += (size_t)snprintf(line + used, sizeof line - used, "%d", status);
      ++args;
    } else {
      line[used++] = *args;
    }
  }
  while (used > 0 && line[used - 1] == ' ') --used;
  line[used] = '\0';
  EmitLine(line, 0);
  return 0;
}

/* `cmd package compile -m MODE -f PKG` alone, as each form answers it:
 * Android 7 to 13 "Success", or "Failure: package PKG could not be
 * compiled" with status 1; 14 and later a bare "Success" or "Failure",
 * status 0 either way; a package the phone no longer has "Error: Package
 * not found: PKG", status 1. The link may break before its answer. */
static int compiled_alone = 0;
static int SayAppCompile(const char* package) {
  const char* form = getenv("FAKE_ADB_FORM");
  const int art = form && strcmp(form, "art") == 0;
  char line[8192];
  if (BreaksAfter(compiled_alone++)) return 0;
  Pace();
  if (Listed("FAKE_ADB_NOT_FOUND", package)) {
    snprintf(line, sizeof line, "Error: Package not found: %s", package);
    EmitLine(line, 0);
    return 1;
  }
  if (!Fails(package)) {
    EmitLine("Success", 0);
    return 0;
  }
  if (art) {
    EmitLine("Failure", 0);
    return 0;
  }
  snprintf(line, sizeof line, "Failure: package %s could not be compiled", package);
  EmitLine(line, 0);
  return 1;
}

/* The package of "cmd package compile -m MODE -f PKG", or NULL. */
static const char* AppCompiled(const char* statement, char* package, size_t size) {
  const char* rest = statement;
  const char* flag;
  if (strncmp(rest, "cmd package compile -m ", 23) != 0) return NULL;
  rest += 23;
  flag = strstr(rest, " -f ");
  if (!flag || flag[4] == '-' || !flag[4] || strchr(flag + 4, ' ')) return NULL;
  snprintf(package, size, "%s", flag + 4);
  return package;
}

/* One statement; `first`: the first of the whole script. */
static int RunStatement(const char* statement, int first, int status) {
  char package[4096];
  const char* start = statement + strspn(statement, " ");
  if (strncmp(start, "echo", 4) == 0 && (start[4] == ' ' || start[4] == '\0')) return Echo(start + 4, status);
  if (AppCompiled(start, package, sizeof package)) return SayAppCompile(package);
  if (first) return SayCompile();
  fprintf(stderr, "/system/bin/sh: %s: inaccessible or not found\n", start);
  return 127;
}

/* Runs the script a line at a time, each line's statements in turn. */
static int RunScript(const char* script) {
  const char* line = script;
  int status = 0, first = 1;
  BinaryStdout();
  troubled = Troubled();
  if (!*script) return SayCompile();
  while (*line && !broken) {
    char text[8192];
    const char* statement = text;
    line = TakeField(line, '\n', text, sizeof text);
    while (*statement && !broken) {
      char one[8192];
      statement = TakeField(statement, ';', one, sizeof one);
      status = RunStatement(one, first, status);
      first = 0;
    }
  }
  return status;
}

/* --- free space, battery and heat --------------------------------------------- */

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
static int AnswerHealth(int argc, char** argv, int* status) {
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
static int SayRecord(void) {
  const char* folder = getenv("FAKE_ADB_DEXOPT_DIR");
  const char* serial = getenv("ANDROID_SERIAL");
  const char* exit_status = getenv("FAKE_ADB_DEXOPT_EXIT");
  char chunk[4096];
  FILE* record = NULL;
  size_t got;
  BinaryStdout();
  if (folder && serial) record = OpenDexoptFile(folder, serial);
  if (folder && !record) record = OpenDexoptFile(folder, "record");
  while (record && (got = fread(chunk, 1, sizeof chunk, record)) > 0) Emit(chunk, got);
  if (record) fclose(record);
  return exit_status ? atoi(exit_status) : 0;
}

/* --- wireless debugging ---------------------------------------------------- */

static int Setting(const char* name, const char* value) {
  const char* set = getenv(name);
  return set && strcmp(set, value) == 0;
}

/* "pair HOST:PORT CODE": adb 33 answers on its output and exits with 0
 * whatever happened. */
static int SayPair(int argc, char** argv) {
  const char* code = getenv("FAKE_ADB_PAIR_CODE");
  char line[4096];
  if (Setting("FAKE_ADB_PAIR", "no-pair")) {
    fprintf(stderr, "adb: unknown command pair\n");
    return 1;
  }
  if (argc != 4) {
    fprintf(stderr, "adb: usage: adb pair HOST[:PORT] [PAIRING CODE]\n");
    return 1;
  }
  if (Setting("FAKE_ADB_PAIR", "newer-wrong-code")) {
    fprintf(stderr, "error: Failed: Wrong password or connection was dropped.\n");
    return 1;
  }
  if (Setting("FAKE_ADB_PAIR", "unreachable")) {
    Say("Failed: Unable to start pairing client.\n");
  } else if (Setting("FAKE_ADB_PAIR", "wrong-code") || (code && strcmp(code, argv[3]) != 0)) {
    Say("Failed: Wrong password or connection was dropped.\n");
  } else {
    snprintf(line, sizeof line, "Successfully paired to %s [guid=adb-FAKE0001-Xy12Ab]\n", argv[2]);
    Say(line);
  }
  return 0;
}

/* "connect HOST:PORT": always exit 0; a phone connected is listed from then on. */
static int SayConnect(int argc, char** argv) {
  const char* address = argc > 2 ? argv[2] : "";
  char line[4096];
  if (Setting("FAKE_ADB_CONNECT", "auth")) {
    snprintf(line, sizeof line, "failed to authenticate to %s\n", address);
  } else if (Setting("FAKE_ADB_CONNECT", "refused")) {
    snprintf(line, sizeof line, "failed to connect to '%s': Connection refused\n", address);
  } else if (Setting("FAKE_ADB_CONNECT", "timeout")) {
    snprintf(line, sizeof line, "failed to connect to '%s': Connection timed out\n", address);
  } else if (Setting("FAKE_ADB_CONNECT", "windows-refused")) {
    snprintf(line,
             sizeof line,
             "cannot connect to %s: No connection could be made because the target machine actively refused it. "
             "(10061)\n",
             address);
  } else {
    snprintf(line, sizeof line, "device,Pixel_7,%s\n", address);
    AppendToRecord("connected.txt", line);
    snprintf(
        line, sizeof line, "%sconnected to %s\n", Setting("FAKE_ADB_CONNECT", "already") ? "already " : "", address);
  }
  Say(line);
  return 0;
}

int main(int argc, char** argv) {
  const char* exit_status = getenv("FAKE_ADB_EXIT");
  const char* error = getenv("FAKE_ADB_ERROR");
  const char* command = argc > 1 ? argv[1] : "";
  /* A shell with a command of its own is not the compile, which reads its
   * command from the input. */
  int compile = strcmp(command, "shell") == 0 && argc == 2;
  const char* leave_behind = getenv("FAKE_ADB_LEAVE_BEHIND_MS");
  const int record_query = AsksForRecord(argc, argv);
  int compile_status = 0;
  static char script[65536] = "";
  if (strcmp(command, "linger") == 0) {
    Pause(argc > 2 ? atoi(argv[2]) : 0);
    return 0;
  }
  RecordCall(argc, argv);
  if (compile) RecordStdin(script, sizeof script);
  if (getenv("FAKE_ADB_NOTE")) {
    fprintf(stderr, "%s\n", getenv("FAKE_ADB_NOTE"));
    fflush(stderr);
  }
  if (error) {
    fprintf(stderr, "%s\n", error);
  } else if (strcmp(command, "pair") == 0) {
    compile_status = SayPair(argc, argv);
  } else if (strcmp(command, "connect") == 0) {
    compile_status = SayConnect(argc, argv);
  } else if (AnswerForPhones(command, &compile_status)) {
    /* answered as adb does with several phones */
  } else if (strcmp(command, "devices") == 0) {
    Say("List of devices attached\n");
    Say("FAKE0001       device usb:1-1 product:panther model:Pixel_7 device:panther transport_id:1\n");
    Say("\n");
  } else if (record_query) {
    return SayRecord();
  } else if (AnswerHealth(argc, argv, &compile_status)) {
    /* the phone's space, battery and heat */
  } else if (AnswerAppStarts(argc, argv, CompileRuns() > 0, &compile_status)) {
    /* the user's apps opened (fake_adb_launch.c) */
  } else if (compile) {
    compile_status = RunScript(script);
  } else if (strcmp(command, "shell") == 0) {
    compile_status = SayPackageList(argc, argv);
  }
  fflush(NULL);
  if (leave_behind) LeaveBehind(leave_behind);
  return exit_status ? atoi(exit_status) : compile_status;
}
