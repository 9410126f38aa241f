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
 * A FAKE_ADB_ variable it does not have, or a value it has no answer for,
 * makes it refuse the call (settings.c). Each concern has its file:
 * several phones (phones.c), wireless debugging (wireless.c), the phone's
 * shell and compile output (compile.c), its space, battery, heat and record
 * (health.c), its apps' compile states and the record made of them
 * (holds.c), what it records for the test (call_record.c).
 */
#include "fake_adb.h"

#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  const char* exit_status = getenv("FAKE_ADB_EXIT");
  const char* error = getenv("FAKE_ADB_ERROR");
  const char* command = argc > 1 ? argv[1] : "";
  /* A shell with a command of its own is not the compile, which reads its
   * command from the input. */
  int compile = strcmp(command, "shell") == 0 && argc == 2;
  const char* leave_behind = getenv("FAKE_ADB_LEAVE_BEHIND_MS");
  const int record_query = AsksForRecord(argc, argv);
  const char* art_dump = AsksForArtDump(argc, argv);
  int compile_status = 0;
  static char script[65536] = "";
  if (strcmp(command, "linger") == 0) {
    Pause(argc > 2 ? atoi(argv[2]) : 0);
    return 0;
  }
  RefuseUnknownSettings();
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
  } else if (strcmp(command, "version") == 0) {
    compile_status = SayVersion();
  } else if (AnswerForPhones(command, &compile_status)) {
    /* answered as adb does with several phones */
  } else if (strcmp(command, "devices") == 0) {
    Say("List of devices attached\n");
    Say("FAKE0001       device usb:1-1 product:panther model:Pixel_7 device:panther transport_id:1\n");
    Say("\n");
  } else if (record_query) {
    return SayRecord();
  } else if (art_dump && StatesKept()) {
    return SayArtDump(art_dump);
  } else if (AnswerHealth(argc, argv, &compile_status)) {
    /* the phone's space, battery and heat */
  } else if (AnswerAppStarts(argc, argv, CompileRuns() > 0, &compile_status)) {
    /* the user's apps opened (launch.c) */
  } else if (compile) {
    compile_status = RunScript(script);
  } else if (strcmp(command, "shell") == 0) {
    compile_status = SayPackageList(argc, argv);
  }
  fflush(NULL);
  if (leave_behind) LeaveBehind(leave_behind);
  return exit_status ? atoi(exit_status) : compile_status;
}
