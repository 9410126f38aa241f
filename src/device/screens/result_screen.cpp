#include "result_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "compile_done.h"
#include "compile_result.h"
#include "cut_short_steps.h"
#include "device_screens.h"
#include "health_screens.h"
#include "screen_fit.h"
#include "start_time_screens.h"
#include "wireless_screens.h"

namespace {

bool WasCutShort(const RunOutcome& run) { return run.verdict == CompileVerdict::kCutShort; }

// How one phone's run ended, a line each, what going on met included. A
// phone going on did not find back says only that, with adb's next step:
// the verdict it is not back for stands above, from before. One phone's
// cut names the steps to take before going on.
ScreenDraft RunLines(const RunOutcome& outcome, bool all_phones, const AdbSearch& search) {
  const PhoneRun& run = outcome.run;
  ScreenDraft draft;
  if (!run.hints.empty()) {
    draft.AddLine(std::string(kPhoneNotBack));
    for (const std::string& hint : run.hints) draft.AddLine(hint);
    return draft;
  }
  draft = FailureDraft(run.result, outcome.verdict, search, run.failed_before);
  if (WasCutShort(outcome) && !all_phones) {
    for (std::string& step : CutShortSteps({false, outcome.left.size()})) draft.AddLine(std::move(step));
  }
  if (run.result.not_installed > 0) draft.AddLine(AppsNotInstalled(run.result.not_installed));
  if (run.names_left_out > 0) draft.AddLine(NamesLeftOut(run.names_left_out));
  return draft;
}

// One phone's lines on the result, the space its compile took included:
// all phones, in its row; below the verdict, where it left the phone short
// (what it took only where neither the row nor the payoff names it).
ScreenDraft PhoneLines(const RunOutcome& outcome, bool all_phones, const AdbSearch& search) {
  const PhoneRun& run = outcome.run;
  ScreenDraft draft = RunLines(outcome, all_phones, search);
  if (const auto took = run.SpaceTook(); took && all_phones) {
    if (draft.Empty()) draft.AddLine(std::string(kPhoneDone));
    draft.FirstLine() += ", " + SpaceTaken(*took);
  }
  if (!run.LeftShortOfSpace()) return draft;
  const std::uint64_t left = run.space_after->available_kib;
  const bool succeeded = outcome.verdict == CompileVerdict::kSucceeded;
  draft.AddLine(all_phones || succeeded ? SpaceLeft(left) : SpaceAfterCompile(*run.SpaceTook(), left));
  return draft;
}

// Under "编译完成!!": one phone's compile, or all phones' with the time of
// them all.
std::string PayoffLine(const CompileOutcome& outcome, bool all_phones) {
  const CompileAsked& asked = outcome.asked;
  if (!all_phones) {
    const PhoneRun& run = outcome.runs.front().run;
    return CompileDoneLine({asked.filter, run.result.progress.apps, asked.took, run.SpaceTook()});
  }
  std::vector<std::size_t> apps;
  apps.reserve(outcome.runs.size());
  for (const RunOutcome& run : outcome.runs) apps.push_back(run.run.result.progress.apps);
  return AllPhonesDoneLine(asked.filter, apps, asked.took);
}

// What going on does for all phones, in one phone's words where every
// phone with apps left has them for one reason.
std::string_view AllPhonesGoOnWords(const std::vector<RunOutcome>& runs) {
  std::optional<CompileVerdict> common;
  for (const RunOutcome& run : runs) {
    if (run.left.empty()) continue;
    if (common && *common != run.verdict) return kGoOnMixed;
    common = run.verdict;
  }
  if (common == CompileVerdict::kCutShort) return kGoOnCutShort;
  if (common == CompileVerdict::kFailed) return kGoOnFailed;
  return kGoOnMixed;
}

// Going on when apps are known left; else wireless debugging where the
// computer saw no phone at all; else none.
std::optional<Offer> GoOnOrPairOffer(const std::vector<RunOutcome>& runs) {
  std::size_t apps = 0;
  std::size_t phones = 0;
  for (const RunOutcome& run : runs) {
    apps += run.left.size();
    phones += run.left.empty() ? 0 : 1;
  }
  if (apps == 0 && runs.size() == 1 && PcSeesNoPhone(runs.front().run.result.troubles)) return WirelessOffer();
  if (apps == 0) return std::nullopt;
  if (runs.size() > 1) return Offer{GoOnOfferAllPhones(phones, AllPhonesGoOnWords(runs), apps), kGoOnLetter};
  return Offer{GoOnOfferFor(runs.front().verdict, apps), kGoOnLetter};
}

std::optional<Offer> OfferFor(const std::vector<RunOutcome>& runs) {
  if (std::optional<Offer> offer = GoOnOrPairOffer(runs)) return offer;
  const RunOutcome& first = runs.front();
  if (runs.size() == 1 && first.run.LeftShortOfSpace()) return Offer{std::string(kUndoOffer), kUndoLetter};
  // A compile on one phone that went well: how fast its apps start now.
  if (runs.size() == 1 && first.verdict == CompileVerdict::kSucceeded && first.run.serial) return StartTimesOffer();
  return std::nullopt;
}

// A part of the screen before it is fitted: lines of its own, or one
// phone's lines under its row (all phones: the row with the first line of
// how its compile ended, the others indented below it).
struct Piece {
  ScreenDraft lines;
  const DeviceRow* phone = nullptr;  // laid out under its row
  std::size_t number = 0;
  std::size_t row_rows = 0;  // the row's own, with the first line in it
};

// The screen's pieces before it is fitted, each list of apps whole.
struct Drafted {
  bool completed = false;
  std::optional<Offer> offer;
  std::vector<Piece> pieces;
};

// `block` below what `pieces` hold, set apart by a blank line; nothing when
// empty.
void AddAfterABlankLine(std::vector<Piece>& pieces, const std::vector<std::string>& block) {
  if (block.empty()) return;
  Piece piece;
  piece.lines.AddLine("");
  for (const std::string& line : block) piece.lines.AddLine(line);
  pieces.push_back(std::move(piece));
}

Drafted Draft(const CompileOutcome& outcome, const AdbSearch& search, const PhoneColumns& columns) {
  const std::vector<RunOutcome>& runs = outcome.runs;
  const bool all_phones = !outcome.rows.empty();
  Drafted drafted;
  drafted.completed = std::all_of(
      runs.begin(), runs.end(), [](const RunOutcome& run) { return run.verdict == CompileVerdict::kSucceeded; });
  drafted.offer = OfferFor(runs);
  Piece head;
  head.lines.AddLine("");
  if (drafted.completed) {
    head.lines.AddLine(std::string(kCompileDone));
    head.lines.AddLine(PayoffLine(outcome, all_phones));
  }
  drafted.pieces.push_back(std::move(head));
  std::vector<Piece> results;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    Piece piece{PhoneLines(runs[i], all_phones, search)};
    if (all_phones) {
      piece.phone = &outcome.rows[i];
      piece.number = i + 1;
      const std::string first = piece.lines.Empty() ? std::string(kPhoneDone) : piece.lines.FirstLine();
      piece.row_rows = RowsOf(PhoneRow(piece.number, *piece.phone, columns, first), kNarrowColumns);
    } else if (piece.lines.Empty()) {
      continue;
    }
    results.push_back(std::move(piece));
  }
  // On the completion screen the phones' lines are set apart from the payoff.
  if (drafted.completed && !results.empty()) {
    Piece blank;
    blank.lines.AddLine("");
    drafted.pieces.push_back(std::move(blank));
  }
  for (Piece& piece : results) drafted.pieces.push_back(std::move(piece));
  const bool any_cut = std::any_of(
      runs.begin(), runs.end(), [](const RunOutcome& run) { return WasCutShort(run) && run.run.hints.empty(); });
  if (all_phones && any_cut) {
    const bool going_on = drafted.offer && drafted.offer->letter == kGoOnLetter;
    AddAfterABlankLine(drafted.pieces, CutShortSteps({true, going_on ? 1U : 0U}));
  }
  AddAfterABlankLine(drafted.pieces, UnusablePhoneLines(kUnusableNotCompiled, outcome.unusable, columns));
  return drafted;
}

// The rows the screen takes at the narrow console, from its first line to
// the row the answer is typed on, with each list cut to `list_rows`.
std::size_t RowsTaken(const Drafted& drafted, const PhoneColumns& columns, std::size_t list_rows) {
  std::size_t rows = 2;  // "按 Enter 键以继续." and the answer's
  for (const Piece& piece : drafted.pieces) {
    rows += piece.phone ? piece.row_rows + piece.lines.Rows(list_rows, UnderSerial(columns), 1)
                        : piece.lines.Rows(list_rows);
  }
  if (drafted.offer) rows += RowsOf(drafted.offer->line, kNarrowColumns);
  return rows;
}

// The fewest rows a list keeps: an app and "… 另有 N 个".
constexpr std::size_t kFewestListRows = 2;

}  // namespace

CompileOutcome OutcomeOf(const std::vector<PhoneRun>& runs, std::vector<DeviceRow> rows,
                         std::vector<DeviceRow> unusable, CompileAsked asked) {
  CompileOutcome outcome{{}, std::move(rows), std::move(unusable), asked};
  outcome.runs.reserve(runs.size());
  for (const PhoneRun& run : runs) outcome.runs.push_back({run, VerdictOf(run.result), run.Left()});
  return outcome;
}

ResultScreen ResultScreenOf(const CompileOutcome& outcome, const AdbSearch& search) {
  const PhoneColumns columns = ColumnsFor(outcome.rows, outcome.unusable);
  const Drafted drafted = Draft(outcome, search, columns);
  // Long lists give up rows until the verdict above them fits with the next step.
  std::size_t list_rows = kNarrowRows;
  while (RowsTaken(drafted, columns, list_rows) > kNarrowRows && list_rows > kFewestListRows) --list_rows;
  ResultScreen screen{drafted.completed, {}, drafted.offer};
  for (const Piece& piece : drafted.pieces) {
    std::vector<std::string> lines = piece.lines.Lines(list_rows);
    if (piece.phone) lines = PhoneResultLines(piece.number, *piece.phone, columns, lines);
    screen.lines.insert(screen.lines.end(), lines.begin(), lines.end());
  }
  return screen;
}
