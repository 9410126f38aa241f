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
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
static void Pause(int ms) { Sleep((DWORD)ms); }
#else
#include <time.h>
static void Pause(int ms) {
  struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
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
 * A call with ANDROID_SERIAL set is recorded as "ANDROID_SERIAL=VALUE ARGS".
 */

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

/* Phone `n` (from 0) of FAKE_ADB_PHONES; 0 when there are fewer. */
static int PhoneAt(int n, FakePhone* phone) {
  const char* entry = getenv("FAKE_ADB_PHONES");
  char text[4096];
  for (; entry && n > 0; --n) {
    entry = strchr(entry, ';');
    if (entry) ++entry;
  }
  if (!entry || !*entry) return 0;
  TakeField(entry, ';', text, sizeof text);
  TakeField(TakeField(TakeField(text, ',', phone->state, sizeof phone->state), ',', phone->model,
                      sizeof phone->model),
            '\0', phone->serial, sizeof phone->serial);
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

static void RecordSerial(FILE* calls) {
  const char* serial = getenv("ANDROID_SERIAL");
  if (serial) fprintf(calls, "ANDROID_SERIAL=%s ", serial);
}

/* Answers `command` when several phones are set; 1 when it has, with the
 * exit status in `status`. 0 leaves the answer to the one-phone adb. */
static int AnswerForPhones(const char* command, int* status) {
  const char* fail_serial = getenv("FAKE_ADB_FAIL_SERIAL");
  const char* refusal;
  FakePhone target;
  if (!getenv("FAKE_ADB_PHONES")) return 0;
  if (strcmp(command, "devices") == 0) {
    ListPhones();
    return 1;
  }
  if (strcmp(command, "shell") != 0) return 0;
  refusal = ShellRefusal(&target);
  if (refusal) {
    fprintf(stderr, "%s\n", refusal);
    *status = 1;
    return 1;
  }
  if (!fail_serial || strcmp(target.serial, fail_serial) != 0) return 0;
  Say("1/3: com.android.settings\n");
  Say("2/3: com.android.phone\n");
  Say("3/3: com.example.notes\n");
  Say("Failure: package com.example.notes could not be compiled\n");
  *status = 1;
  return 1;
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
  RecordSerial(calls);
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

int main(int argc, char** argv) {
  const char* exit_status = getenv("FAKE_ADB_EXIT");
  const char* error = getenv("FAKE_ADB_ERROR");
  const char* command = argc > 1 ? argv[1] : "";
  int compile_status = 0;
  RecordCall(argc, argv);
  if (strcmp(command, "shell") == 0) RecordStdin();
  if (error) {
    fprintf(stderr, "%s\n", error);
  } else if (AnswerForPhones(command, &compile_status)) {
    /* answered as adb does with several phones */
  } else if (strcmp(command, "devices") == 0) {
    Say("List of devices attached\n");
    Say("FAKE0001       device usb:1-1 product:panther model:Pixel_7 device:panther transport_id:1\n");
    Say("\n");
  } else if (strcmp(command, "shell") == 0) {
    Say("1/3: com.android.settings\n");
    Say("2/3: com.android.phone\n");
    Say("3/3: com.example.notes\n");
    Say("Success\n");
  }
  return exit_status ? atoi(exit_status) : compile_status;
}
