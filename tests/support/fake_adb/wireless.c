/* Wireless debugging, as adb 33 answers (see SayPair, SayConnect):
 *   FAKE_ADB_PAIR    how "pair HOST:PORT CODE" answers: "paired" (default),
 *                    "wrong-code", "unreachable" (adb 33's words for a port
 *                    that refuses or never answers), "newer-wrong-code" (a
 *                    newer adb: "error: ..." on stderr, exit 1), "no-pair"
 *                    (Debian's adb 29.0.6, which has no such command)
 *   FAKE_ADB_PAIR_CODE  the code the phone shows: any other is a wrong code
 *   FAKE_ADB_CONNECT  how "connect HOST:PORT" answers: "connected"
 *                    (default), "already", "auth", "refused", "timeout",
 *                    "windows-refused" (Windows adb's words)
 * "version" names adb 33's release, or with FAKE_ADB_PAIR=no-pair Debian's 29.
 * A phone connected ("already" too) stays connected for the later calls: it is
 * kept in FAKE_ADB_RECORD as connected.txt and listed after those of
 * FAKE_ADB_PHONES, ready, as HOST:PORT (model Pixel_7).
 */
#include "fake_adb.h"

#include <stdlib.h>
#include <string.h>

/* "pair HOST:PORT CODE": adb 33 answers on its output and exits with 0
 * whatever happened. */
int SayPair(int argc, char** argv) {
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

/* "version": the release that tells whether this adb can pair. */
int SayVersion(void) {
  Say("Android Debug Bridge version 1.0.41\n");
  Say(Setting("FAKE_ADB_PAIR", "no-pair") ? "Version 29.0.6-debian\n" : "Version 33.0.3-8952118\n");
  Say("Installed as /usr/lib/android-sdk/platform-tools/adb\n");
  return 0;
}

/* "connect HOST:PORT": always exit 0; a phone connected is listed from then on. */
int SayConnect(int argc, char** argv) {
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
