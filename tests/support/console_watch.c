/* Runs a program on this console and keeps a file up to date with the
 * console's input mode, in hex: as it changes while the program runs, and
 * once more after it has ended. Ctrl+C ends the program but not this
 * watcher, so what the program left behind is still written. Windows only.
 *   console-watch FILE PROGRAM [INPUT]
 * With INPUT, the program's standard input is that file instead of the
 * console (its output stays the console).
 */
#include <windows.h>
#include <stdio.h>

static BOOL WINAPI Outlive(DWORD event) {
  (void)event;
  return TRUE;
}

/* Written whole, then renamed over the old file: a reader never sees half. */
static void WriteMode(const wchar_t* path, DWORD mode) {
  wchar_t partial[MAX_PATH];
  FILE* file;
  _snwprintf(partial, MAX_PATH, L"%ls.new", path);
  partial[MAX_PATH - 1] = L'\0';
  file = _wfopen(partial, L"w");
  if (!file) return;
  fprintf(file, "0x%lx\n", (unsigned long)mode);
  fclose(file);
  MoveFileExW(partial, path, MOVEFILE_REPLACE_EXISTING);
}

int wmain(int argc, wchar_t** argv) {
  HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_EXISTING, 0, NULL);
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION child;
  DWORD mode = 0, last = 0, status = 1;
  BOOL written = FALSE;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  if (argc != 3 && argc != 4) {
    fputs("usage: console-watch FILE PROGRAM [INPUT]\n", stderr);
    return 2;
  }
  if (argc == 4) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = CreateFileW(argv[3], GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, NULL);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  SetConsoleCtrlHandler(Outlive, TRUE);
  if (!CreateProcessW(argv[2], NULL, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &child)) {
    fprintf(stderr, "console-watch: cannot start %ls (error %lu)\n", argv[2], GetLastError());
    return 2;
  }
  do {
    if (GetConsoleMode(input, &mode) && (!written || mode != last)) {
      WriteMode(argv[1], mode);
      last = mode;
      written = TRUE;
    }
  } while (WaitForSingleObject(child.hProcess, 10) == WAIT_TIMEOUT);
  if (GetConsoleMode(input, &mode)) WriteMode(argv[1], mode);
  GetExitCodeProcess(child.hProcess, &status);
  return (int)status;
}
