#include "dexopt_record.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

#include "package_name.h"

namespace {

constexpr std::string_view kStatus = "[status=";
constexpr std::string_view kReason = "[reason=";
constexpr std::string_view kPrimaryAbi = "[primary-abi]";
// Android 8's oat file status: "[status=kOatUpToDate, ...]"; later filters are words.
constexpr std::string_view kOatStatus = "[status=kOat";

// The compiler filters, lowest first, as ART orders them.
constexpr std::array<std::string_view, 10> kFilters = {"assume-verified",
                                                       "extract",
                                                       "verify",
                                                       "quicken",
                                                       "space-profile",
                                                       "space",
                                                       "speed-profile",
                                                       "speed",
                                                       "everything-profile",
                                                       "everything"};

// Reasons of compiles that ran before this one: the app still carries what
// an install, a boot or the idle-time compile left.
constexpr std::array<std::string_view, 9> kEarlierReasons = {
    "install", "bg-dexopt", "first-boot", "boot", "ab-ota", "inactive", "prebuilt", "vdex", "cloud"};

bool IsEarlierReason(std::string_view reason) {
  return std::any_of(kEarlierReasons.begin(), kEarlierReasons.end(), [reason](std::string_view earlier) {
    // Matching by prefix takes in longer forms of a reason as well, such as "boot" followed by a
    // suffix.
    return reason.starts_with(earlier);
  });
}

std::size_t Indent(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  // A blank line's indent is its whole length, so the substr() calls that skip the indent stay in
  // range.
  return first == std::string_view::npos ? line.size() : first;
}

// "[PKG]" alone on its line: the package, or nothing.
std::string_view AppHeading(std::string_view text) {
  if (!text.starts_with('[') || !text.ends_with(']')) return {};
  const std::string_view app = text.substr(1, text.size() - 2);
  return IsPackageName(app) ? app : std::string_view{};
}

// The word in "[name=WORD]", or nothing when the line has none.
std::optional<std::string_view> Field(std::string_view text, std::string_view name) {
  const std::size_t start = text.find(name);
  if (start == std::string_view::npos) return std::nullopt;
  const std::string_view rest = text.substr(start + name.size());
  // Without a closing bracket, find() gives npos and the rest of the line is the word.
  return rest.substr(0, rest.find(']'));
}

// In "[status=kOatUpToDate, compilation_filter=speed]", the word after
// `name` up to the next "," or "]".
std::string_view OatField(std::string_view bracket, std::string_view name) {
  const std::size_t start = bracket.find(name);
  if (start == std::string_view::npos) return {};
  const std::string_view rest = bracket.substr(start + name.size());
  return rest.substr(0, rest.find_first_of(",]"));
}

}  // namespace

// The rank is the filter's place in kFilters, so only comparisons between ranks mean anything:
// "verify" is 2 and "speed" is 7. A name not in the list has no rank, and callers must not treat
// that as the lowest.
std::optional<std::size_t> FilterRank(std::string_view filter) {
  const auto found = std::find(kFilters.begin(), kFilters.end(), filter);
  if (found == kFilters.end()) return std::nullopt;
  return static_cast<std::size_t>(found - kFilters.begin());
}

void DexoptRecordReader::Feed(std::string_view bytes) {
  lines_.Feed(bytes, [this](std::string_view line) { JoinWrapped(line); });
}

void DexoptRecordReader::Finish() {
  lines_.Finish([this](std::string_view line) { JoinWrapped(line); });
  // A last line of exactly the wrap width is still waiting for a continuation that will not come.
  if (!wrapped_.empty()) ReadLine(wrapped_);
  wrapped_.clear();
}

// A line cut at the wrap width goes on at the same indent on the next line;
// a line of another indent is a line of its own.
void DexoptRecordReader::JoinWrapped(std::string_view line) {
  if (!wrapped_.empty()) {
    const std::size_t indent = Indent(wrapped_);
    // A blank line is no continuation, as its size equals its indent. The length test keeps a run
    // of full-width lines from growing wrapped_ without end.
    if (Indent(line) == indent && line.size() > indent && wrapped_.size() < LineReader::kMaxLine) {
      wrapped_.append(line.substr(indent));
      // A continuation that fills the width may itself go on, so the joined text stays held.
      if (line.size() == kWrapWidth) return;
      ReadLine(wrapped_);
      wrapped_.clear();
      return;
    }
    // The held line was whole after all. It is read first to keep the record's order, and the new
    // line is then handled afresh, perhaps to be held in its turn.
    ReadLine(wrapped_);
    wrapped_.clear();
  }
  if (line.size() == kWrapWidth) {
    wrapped_.assign(line);
    return;
  }
  ReadLine(line);
}

void DexoptRecordReader::ReadLine(std::string_view line) {
  const std::string_view text = line.substr(Indent(line));
  if (text.find("compilation_filter=") != std::string_view::npos || text.find(kOatStatus) != std::string_view::npos) {
    oat_status_form_ = true;
    if (app_ != nullptr && !in_secondary_dex_ && code_paths_ == 1 && app_->status.empty()) ReadOatStatus(text);
  } else if (const std::string_view app = AppHeading(text); !app.empty()) {
    StartApp(app);
  } else if (app_ == nullptr) {
    return;
  } else if (text.starts_with("path: ")) {
    app_->has_code = true;
    ++code_paths_;
  } else if (text.starts_with("known secondary dex files")) {
    in_secondary_dex_ = true;
  } else if (!in_secondary_dex_ && code_paths_ == 1) {
    ReadStatus(text);
  }
}

void DexoptRecordReader::StartApp(std::string_view app) {
  // Cleared first, so that when there is no room for this app its lines are skipped rather than
  // written into the previous app's entry.
  app_ = nullptr;
  code_paths_ = 0;
  in_secondary_dex_ = false;
  // Charged in full at the start, with room for a status and a reason of kMaxWord each, so
  // ReadStatus() need not count again.
  const std::size_t cost = app.size() + sizeof(AppDexopt) + 2 * kMaxWord;
  // An app already kept costs nothing more, so it may be read again even when the room is used up.
  if (kept_bytes_ + cost > kMaxKeptBytes && !apps_.contains(std::string(app))) return;
  auto [entry, added] = apps_.try_emplace(std::string(app));
  if (added) kept_bytes_ += cost;
  // A package headed twice starts again from blank, so its later section replaces the earlier one.
  entry->second = {};
  app_ = &entry->second;
}

// "arm64: [status=speed] [reason=cmdline]", perhaps "[primary-abi]" after:
// the first ABI's line counts unless a later one is marked as the primary.
void DexoptRecordReader::ReadStatus(std::string_view text) {
  const auto status = Field(text, kStatus);
  if (!status || app_->primary_marked) return;
  const bool primary = text.find(kPrimaryAbi) != std::string_view::npos;
  // With "[status=verify]" first and "[status=speed] [primary-abi]" second, the second replaces
  // the first; unmarked, it would be ignored.
  if (!app_->status.empty() && !primary) return;
  app_->status = std::string(status->substr(0, kMaxWord));
  // A missing reason is kept as empty, which JudgeApp() matches to neither "cmdline" nor an
  // earlier compile.
  app_->reason = std::string(Field(text, kReason).value_or("").substr(0, kMaxWord));
  app_->primary_marked = primary;
}

// Each "[...]" of an Android 7 or 8 status line names an oat file's status
// and filter: the runtime takes an up-to-date one, so the first such one
// counts, else the first of all.
void DexoptRecordReader::ReadOatStatus(std::string_view text) {
  std::string_view chosen;
  for (std::size_t open = text.find('['); open != std::string_view::npos; open = text.find('[', open + 1)) {
    const std::string_view bracket = text.substr(open, text.find(']', open) - open);
    if (OatField(bracket, "compilation_filter=").empty() && bracket.find("vdex-only") == std::string_view::npos) {
      continue;
    }
    if (chosen.empty()) chosen = bracket;
    if (OatField(bracket, "status=") == "kOatUpToDate") {
      chosen = bracket;
      break;
    }
  }
  if (chosen.empty()) return;
  const std::string_view filter = OatField(chosen, "compilation_filter=");
  app_->status = std::string((filter.empty() ? std::string_view("vdex-only") : filter).substr(0, kMaxWord));
  app_->oat_status = std::string(OatField(chosen, "status=").substr(0, kMaxWord));
}

AppCompiled JudgeApp(const AppDexopt& app, std::string_view filter) {
  if (!app.has_code || app.status == "unknown") return AppCompiled::kNoCode;
  if (app.status.starts_with("run-from-apk")) return AppCompiled::kNotCompiled;
  const auto rank = FilterRank(app.status);
  const auto wanted = FilterRank(filter);
  if (!rank || !wanted) return AppCompiled::kCannotConfirm;
  // A high enough filter confirms whatever the reason: "speed" (7) meets a wanted "speed-profile"
  // (6). Below the wanted rank the reason decides: "verify" from "cmdline" is kLowerByOwnRule,
  // from "install" kNotCompiled, and from an unlisted reason kCannotConfirm.
  if (*rank >= *wanted) return AppCompiled::kConfirmed;
  if (app.reason == "cmdline") return AppCompiled::kLowerByOwnRule;
  if (IsEarlierReason(app.reason)) return AppCompiled::kNotCompiled;
  return AppCompiled::kCannotConfirm;
}

bool CompiledFromShell(const AppDexopt& app, std::string_view filter) {
  const auto rank = FilterRank(app.status);
  const auto wanted = FilterRank(filter);
  // Stricter than JudgeApp(): an app at "speed" from its install is confirmed there but fails
  // here, because the reason must be "cmdline".
  return app.reason == "cmdline" && rank && wanted && *rank >= *wanted;
}

std::vector<std::string> AppsNotCompiled(const DexoptRecordReader& record, const AppNames& done_apps,
                                         std::string_view filter) {
  std::vector<std::string> not_compiled;
  // An empty record says nothing about any app, so none is reported.
  if (record.OatStatusForm() || record.Apps().empty()) return not_compiled;
  // The compile may name an app more than once; few are ever not compiled.
  std::unordered_set<std::string_view> listed;
  for (const std::string_view app : done_apps) {
    const auto found = record.Apps().find(app);
    // The insert stands last in the test, so only apps judged not compiled enter the set. The set
    // holds views into `done_apps`, which outlives it.
    if (found != record.Apps().end() && JudgeApp(found->second, filter) == AppCompiled::kNotCompiled &&
        listed.insert(app).second) {
      not_compiled.emplace_back(app);
    }
  }
  return not_compiled;
}
