/* The phone's shell, as "shell" runs the script on its input, and the
 * compile's output in each form.
 *
 * What "shell" prints, as a phone's package compiler does (see SayCompile):
 *   FAKE_ADB_FORM    "pm" (default): Android 7 to 13, "N/M: PKG" before each
 *                    app, then one verdict line, exit 1 when an app failed;
 *                    "art": Android 14 and later, "[PKG] Success|Failure"
 *                    after each app, exit 0 always
 *   FAKE_ADB_FAIL    the packages that fail, joined by commas
 *   FAKE_ADB_PACKAGE_COUNT  compile N made-up packages instead of the three
 *                    (and the launcher after them with FAKE_ADB_LAUNCHER)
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
 * statement's. Once the link breaks, nothing more runs. A phone that keeps
 * its apps' states (holds.c) changes each app compiled as a compile from
 * the shell, or undoes it for "--reset".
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
 */
#include "fake_adb.h"

#include <stdlib.h>
#include <string.h>

void Say(const char* line) {
  if (DelayMs() > 0) Pause(DelayMs());
  fputs(line, stdout);
  fflush(stdout);
}

static const char* const kPackages[] = {"com.android.settings", "com.android.phone", "com.example.notes"};

static const char kLauncher[] = "com.android.launcher3";

int PackageCount(void) {
  const char* count = getenv("FAKE_ADB_PACKAGE_COUNT");
  return (count ? atoi(count) : (int)(sizeof kPackages / sizeof kPackages[0])) + (Flag("FAKE_ADB_LAUNCHER") ? 1 : 0);
}

const char* PackageName(int index, char* made, size_t size) {
  if (Flag("FAKE_ADB_LAUNCHER") && index == PackageCount() - 1) return kLauncher;
  if (!getenv("FAKE_ADB_PACKAGE_COUNT")) return kPackages[index];
  if (Flag("FAKE_ADB_STAMP_NAMES")) {
    snprintf(made, size, "stamp.t%lld", MonotonicNs());
  } else {
    snprintf(made, size, "com.example.app%d", index + 1);
  }
  return made;
}

static int troubled = 1;
static int Fails(const char* package) { return troubled && Listed("FAKE_ADB_FAIL", package); }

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

void Emit(const char* bytes, size_t size) {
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

/* The statement that runs the compile of every app: the apps it compiles
 * take its mode (holds.c). */
static const char* compile_statement = "";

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
    if (!Fails(package)) AppCompiledFromShell(compile_statement, i);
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
    if (!Fails(package)) AppCompiledFromShell(compile_statement, i);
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
int SayPackageList(int argc, char** argv) {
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
    char made[64];
    const char* name = PackageName(i, made, sizeof made);
    /* Only the compile's own lines carry the clock. */
    if (Flag("FAKE_ADB_STAMP_NAMES") && getenv("FAKE_ADB_PACKAGE_COUNT") && name != kLauncher) {
      snprintf(made, sizeof made, "com.example.app%d", i + 1);
    }
    printf("package:%s\n", name);
  }
  return 0;
}

/* What `adb shell` prints for the compile that `statement` runs; its exit status. */
static int SayCompile(const char* statement) {
  const char* form = getenv("FAKE_ADB_FORM");
  compile_statement = statement;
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
static int SayAppCompile(const char* statement, const char* package) {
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
    AppCompiledByName(statement, package);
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
  if (AppCompiled(start, package, sizeof package)) return SayAppCompile(start, package);
  if (first) return SayCompile(start);
  fprintf(stderr, "/system/bin/sh: %s: inaccessible or not found\n", start);
  return 127;
}

/* Runs the script a line at a time, each line's statements in turn. */
int RunScript(const char* script) {
  const char* line = script;
  int status = 0, first = 1;
  BinaryStdout();
  troubled = Troubled();
  if (!*script) return SayCompile("");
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
  SaveStates();
  return status;
}
