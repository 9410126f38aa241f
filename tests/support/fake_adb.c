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

int main(int argc, char** argv) {
  const char* exit_status = getenv("FAKE_ADB_EXIT");
  const char* error = getenv("FAKE_ADB_ERROR");
  const char* command = argc > 1 ? argv[1] : "";
  RecordCall(argc, argv);
  if (strcmp(command, "shell") == 0) RecordStdin();
  if (error) {
    fprintf(stderr, "%s\n", error);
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
  return exit_status ? atoi(exit_status) : 0;
}
