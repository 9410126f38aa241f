/* A stand-in for the adb client in end-to-end tests: what its parts share.
 * Portable C, so the same program serves the native and the Windows build;
 * each part answers one kind of call (main.c says which). */
#ifndef KESTROVA_TESTS_FAKE_ADB_H
#define KESTROVA_TESTS_FAKE_ADB_H

#include <stddef.h>
#include <stdio.h>

/* --- settings.c: the environment a test sets ---------------------------- */

/* Stops the stand-in when the environment holds a FAKE_ADB_ setting it does
 * not have, or a value it has no answer for (see settings.c). */
void RefuseUnknownSettings(void);
/* Set, not empty, not "0". */
int Flag(const char* name);
/* Set to exactly `value`. */
int Setting(const char* name, const char* value);
/* Whether the comma-joined list in the variable `name` holds `package`. */
int Listed(const char* name, const char* package);
int DelayMs(void);
/* Says why the call is refused, on stderr and in refused.txt, and exits. */
void Refuse(const char* why);

/* --- system.c: what differs between the systems ------------------------- */

void Pause(int ms);
void BinaryStdout(void);
void BinaryStdin(void);
/* Leaves a process behind that holds this one's output open for `ms`. */
void LeaveBehind(const char* ms);
long long MonotonicNs(void);
/* Adds `text` at the end of the file, in one write that stays whole beside
 * other runs' writes. */
void AppendToFile(const char* path, const char* text);
/* The console window's title, as UTF-8, where there is a console to ask
 * (Windows); 0 when there is none. */
int ConsoleTitle(char* utf8, size_t size);
/* The console's input mode, where there is a console to ask (Windows);
 * 0 when there is none. */
int ConsoleInputMode(unsigned long* mode);

/* --- call_record.c: what the test reads back (FAKE_ADB_RECORD) ----------- */

FILE* OpenRecord(const char* name, const char* mode);
void AppendToRecord(const char* name, const char* text);
void RecordCall(int argc, char** argv);
void RecordStdin(char* script, size_t size);
void RecordTitle(void);
int CompileRuns(void);
/* Whether this compile still meets the phone's trouble (FAKE_ADB_HEALED_AFTER). */
int Troubled(void);

/* --- phones.c: several phones ------------------------------------------- */

/* Set by AnswerForPhones for the phone the shell runs on. */
extern int fails_this_phone;
extern int breaks_this_phone;
int AnswerForPhones(const char* command, int* status);
/* Copies the text up to `stop` (or the end) into `out`; what follows it. */
const char* TakeField(const char* text, char stop, char* out, size_t size);

/* --- wireless.c: wireless debugging --------------------------------------- */

int SayPair(int argc, char** argv);
int SayConnect(int argc, char** argv);
int SayVersion(void);

/* --- compile.c: the phone's shell and its compile output ------------------- */

/* A line of adb's own, at the pace FAKE_ADB_DELAY_MS sets. */
void Say(const char* line);
/* One write of the phone's output, as adb passes it on. */
void Emit(const char* bytes, size_t size);
int SayPackageList(int argc, char** argv);
int RunScript(const char* script);
/* The phone's apps: how many, and the name of app `index` (from 0), made
 * in `made` when it is asked for. */
int PackageCount(void);
const char* PackageName(int index, char* made, size_t size);

/* --- health.c: space, battery, heat and the phone's record ---------------- */

int AnswerHealth(int argc, char** argv, int* status);
int AsksForRecord(int argc, char** argv);
int SayRecord(void);

/* --- holds.c: each app's compile state and the record made of it --------- */

/* A setting of the apps' states is given: the phone keeps them. */
int StatesKept(void);
/* App `index` compiled alone or by the compile of every app, which the
 * statement ("cmd package compile ...") runs. */
void AppCompiledFromShell(const char* statement, int index);
void AppCompiledByName(const char* statement, const char* package);
/* Keeps what the compiles changed for the next call. */
void SaveStates(void);
int SayStatesRecord(void);
const char* AsksForArtDump(int argc, char** argv);
int SayArtDump(const char* package);

/* --- launch.c: the user's apps listed, resolved and started cold ---------- */

/* Answers "shell -n CMD..." when CMD is one of the timing's and sets
 * `status`; 0 for any other call. `compiled`: a compile has run on the
 * phone, so its apps start faster. */
int AnswerAppStarts(int argc, char** argv, int compiled, int* status);

#endif
