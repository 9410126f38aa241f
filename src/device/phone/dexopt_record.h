#pragma once

// The phone's own record of how each app is compiled, as
// `dumpsys package dexopt` prints it, and what it says about a compile the
// phone reported as done. Forms known:
//   Android 9-13: "Dexopt state:", then per app "  [PKG]", "    path: ...",
//     "      arm64: [status=FILTER] [reason=REASON]" per ABI and code path,
//     perhaps "    known secondary dex files:" with their own status lines;
//     Android 7-12 wrap lines at 120 columns, the rest of a line following
//     on the next one at the same indent;
//   Android 14 and later: the same two blanks less indented, without the
//     header, the primary ABI's line ending "[primary-abi]", each followed
//     by "[location is ...]";
//   Android 7 and 8: the oat file's status, which names no reason: on 7
//     per instruction set, "status: OAT [compilation_filter=speed,
//     status=kOatUpToDate]" after each "path:" line; on 8 per code path,
//     "arm64: OAT[status=kOatUpToDate, compilation_filter=speed]", perhaps
//     followed by " ODEX[status=..., compilation_filter=...]" when the oat
//     file is out of date, or "invalid[]" when there is none.
// Vendors add lines of their own ("odex file size: ..."): they are passed over.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app_names.h"
#include "line_reader.h"

// One app in the record: the primary ABI of its first code path (base.apk).
struct AppDexopt {
  bool has_code = false;  // a "path:" line
  std::string status;     // "speed", "verify", "run-from-apk", ...; empty: no status line
  std::string reason;     // "cmdline", "bg-dexopt", ...
  bool primary_marked = false;
  // Android 7 and 8: the oat file's status ("kOatUpToDate",
  // "kOatBootImageOutOfDate", ...), `status` its filter; empty otherwise.
  std::string oat_status;
};

// The record's apps by name, looked up by a view of a name without making
// a string of it: a compile's done apps are views into one list.
struct AppNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using RecordApps = std::unordered_map<std::string, AppDexopt, AppNameHash, std::equal_to<>>;

class DexoptRecordReader {
 public:
  // The width at which Android 7-12 cut a line and go on on the next one.
  static constexpr std::size_t kWrapWidth = 120;
  // Room for the apps; a phone holds a few hundred. Apps past it are not kept.
  static constexpr std::size_t kMaxKeptBytes = std::size_t{4} * 1024 * 1024;
  // A filter or reason is a word; anything longer is kept cut, and unknown.
  static constexpr std::size_t kMaxWord = 64;

  // Takes the next chunk of output; a chunk may end inside a line.
  void Feed(std::string_view bytes);
  // The output has ended.
  void Finish();

  const RecordApps& Apps() const { return apps_; }
  // Android 7 and 8: the record names no reason, so it confirms nothing.
  bool OatStatusForm() const { return oat_status_form_; }

 private:
  void JoinWrapped(std::string_view line);
  void ReadLine(std::string_view line);
  void StartApp(std::string_view app);
  void ReadStatus(std::string_view text);
  void ReadOatStatus(std::string_view text);

  LineReader lines_;
  std::string wrapped_;  // a line cut at the wrap width, until its rest arrives
  RecordApps apps_;
  std::size_t kept_bytes_ = 0;
  AppDexopt* app_ = nullptr;  // the app whose lines follow; none when not kept
  std::size_t code_paths_ = 0;
  bool in_secondary_dex_ = false;
  bool oat_status_form_ = false;
};

// What the record says about one app that the compile reported as done.
enum class AppCompiled {
  kConfirmed,       // at or above the filter asked for
  kLowerByOwnRule,  // compiled now, lower by the phone's own rule (debuggable, safe mode)
  kNotCompiled,     // still as an earlier compile left it, or not compiled at all
  kCannotConfirm,   // not in the record, or the record cannot tell
  kNoCode,          // nothing to compile
};

AppCompiled JudgeApp(const AppDexopt& app, std::string_view filter);

// Where a compiler filter stands among ART's, lowest first; nothing for a
// word that is no filter ("run-from-apk", "error", Android 7's "interpret-only").
std::optional<std::size_t> FilterRank(std::string_view filter);

// Compiled from the shell ("cmdline") with `filter` or a higher one: a
// compile already handed to the phone that ran to its end without us.
bool CompiledFromShell(const AppDexopt& app, std::string_view filter);

// The apps that the compile reported as done and the record shows not
// compiled with `filter`, in the compile's order, each once. Empty when the
// record confirms the rest or cannot confirm anything.
std::vector<std::string> AppsNotCompiled(const DexoptRecordReader& record, const AppNames& done_apps,
                                         std::string_view filter);
