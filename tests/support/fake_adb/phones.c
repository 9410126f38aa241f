/* Several phones, instead of the stand-in's one ready phone:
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
 */
#include "fake_adb.h"

#include <stdlib.h>
#include <string.h>

int fails_this_phone = 0;
int breaks_this_phone = 1;

typedef struct {
  char state[32];
  char model[64];
  char serial[2048];
} FakePhone;

/* Copies the text up to `stop` (or the end) into `out`; what follows it. */
const char* TakeField(const char* text, char stop, char* out, size_t size) {
  const char* end = strchr(text, stop);
  size_t length = end ? (size_t)(end - text) : strlen(text);
  snprintf(out, size, "%.*s", (int)length, text);
  return end ? end + 1 : text + length;
}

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

/* Answers `command` when several phones are set; 1 when it has, with the
 * exit status in `status`. 0 leaves the answer to the one-phone adb. */
int AnswerForPhones(const char* command, int* status) {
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
