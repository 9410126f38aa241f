/* What differs between the systems the stand-in runs on: pauses, binary
 * streams, a process left behind, the clock and the console's title. */
#include "fake_adb.h"

#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>

void Pause(int ms) { Sleep((DWORD)ms); }
void BinaryStdout(void) { _setmode(_fileno(stdout), _O_BINARY); }
void BinaryStdin(void) { _setmode(_fileno(stdin), _O_BINARY); }

/* Another run of this program, which inherits every inheritable handle. */
void LeaveBehind(const char* ms) {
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

long long MonotonicNs(void) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return (long long)((double)now.QuadPart * 1e9 / (double)frequency.QuadPart);
}

int ConsoleTitle(char* utf8, size_t size) {
  wchar_t title[1024];
  DWORD length = GetConsoleTitleW(title, sizeof title / sizeof title[0]);
  int used = WideCharToMultiByte(CP_UTF8, 0, title, (int)length, utf8, (int)size - 1, NULL, NULL);
  utf8[used > 0 ? used : 0] = '\0';
  return 1;
}
int ConsoleInputMode(unsigned long* mode) {
  HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_EXISTING, 0, NULL);
  DWORD got = 0;
  int known;
  if (input == INVALID_HANDLE_VALUE) return 0;
  known = GetConsoleMode(input, &got) != 0;
  CloseHandle(input);
  *mode = got;
  return known;
}

/* Adds `text` to the end of the file at `path` in one write that lands at
 * the end whatever other runs write meanwhile. msvcrt's "a" mode seeks to
 * the end and then writes, so two runs could write at the same place; a
 * handle opened for appending only writes at the end each time (Wine opens
 * the file O_APPEND for it), as O_APPEND does. */
void AppendToFile(const char* path, const char* text) {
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
}
#else
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

void Pause(int ms) {
  struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

void BinaryStdout(void) {}
void BinaryStdin(void) {}

void LeaveBehind(const char* ms) {
  if (fork() == 0) {
    Pause(atoi(ms));
    _exit(0);
  }
}

long long MonotonicNs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

int ConsoleTitle(char* utf8, size_t size) {
  (void)utf8;
  (void)size;
  return 0;
}

int ConsoleInputMode(unsigned long* mode) {
  (void)mode;
  return 0;
}

void AppendToFile(const char* path, const char* text) {
  int file = open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (file < 0) return;
  if (write(file, text, strlen(text)) < 0) perror("fake adb: calls.txt");
  close(file);
}
#endif
