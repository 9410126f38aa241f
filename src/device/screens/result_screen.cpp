#include "result_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "compile_done.h"
#include "compile_result.h"
#include "cut_short_steps.h"
#include "device_screens.h"
#include "health_screens.h"
#include "screen_fit.h"
#include "start_time_screens.h"
#include "wireless_screens.h"

namespace {

bool WasCutShort(const PhoneRun& run) { return VerdictOf(run.result) == CompileVerdict::kCutShort; }

// How one phone's run ended, a line each, what going on met included. A
// phone going on did not find back says only that, with adb's next step:
// the verdict it is not back for stands above, from before. One phone's
// cut names the steps to take before going on.
std::vector<std::string> RunLines(const PhoneRun& run, bool all_phones, const AdbSearch& search,
                                  std::size_t list_rows) {
  if (!run.hints.empty()) {
    std::vector<std::string> lines{std::string(kPhoneNotBack)};
    lines.insert(lines.end(), run.hints.begin(), run.hints.end());
    return lines;
  }
  std::vector<std::string> lines = FailureLines(run.result, search, {list_rows, run.failed_before});
  if (WasCutShort(run) && !all_phones) {
    const std::vector<std::string> steps = CutShortSteps({false, run.Left().size()});
    lines.insert(lines.end(), steps.begin(), steps.end());
  }
  if (run.result.not_installed > 0) lines.push_back(AppsNotInstalled(run.result.not_installed));
  if (run.names_left_out > 0) lines.push_back(NamesLeftOut(run.names_left_out));
  return lines;
}

// One phone's lines on the result, the space its compile took included:
// all phones, in its row; below the verdict, where it left the phone short
// (what it took only where neither the row nor the payoff names it).
std::vector<std::string> PhoneLines(const PhoneRun& run, bool all_phones, const AdbSearch& search,
                                    std::size_t list_rows) {
  std::vector<std::string> lines = RunLines(run, all_phones, search, list_rows);
  if (const auto took = run.SpaceTook(); took && all_phones) {
    if (lines.empty()) lines.emplace_back(kPhoneDone);
    lines.front() += ", " + SpaceTaken(*took);
  }
  if (!run.LeftShortOfSpace()) return lines;
  const std::uint64_t left = run.space_after->available_kib;
  lines.push_back(all_phones || Succeeded(run.result) ? SpaceLeft(left) : SpaceAfterCompile(*run.SpaceTook(), left));
  return lines;
}

// Under "编译完成!!": one phone's compile, or all phones' with the time of
// them all.
std::string PayoffLine(const std::vector<PhoneRun>& runs, bool all_phones, const CompileAsked& asked) {
  if (!all_phones) {
    const PhoneRun& run = runs.front();
    return CompileDoneLine({asked.filter, run.result.progress.apps, asked.took, run.SpaceTook(), run.phone_apps});
  }
  std::vector<std::size_t> apps;
  apps.reserve(runs.size());
  for (const PhoneRun& run : runs) apps.push_back(run.result.progress.apps);
  return AllPhonesDoneLine(asked.filter, apps, asked.took);
}

// What going on does for all phones, in one phone's words where every
// phone with apps left has them for one reason.
std::string_view AllPhonesGoOnWords(const std::vector<PhoneRun>& runs) {
  std::optional<CompileVerdict> common;
  for (const PhoneRun& run : runs) {
    if (run.Left().empty()) continue;
    const CompileVerdict verdict = VerdictOf(run.result);
    if (common && *common != verdict) return kGoOnMixed;
    common = verdict;
  }
  if (common == CompileVerdict::kCutShort) return kGoOnCutShort;
  if (common == CompileVerdict::kFailed) return kGoOnFailed;
  return kGoOnMixed;
}

// Going on when apps are known left; else wireless debugging where the
// computer saw no phone at all; else none.
std::optional<Offer> GoOnOrPairOffer(const std::vector<PhoneRun>& runs) {
  std::size_t apps = 0;
  std::size_t phones = 0;
  for (const PhoneRun& run : runs) {
    const std::size_t left = run.Left().size();
    apps += left;
    phones += left > 0 ? 1 : 0;
  }
  if (apps == 0 && runs.size() == 1 && PcSeesNoPhone(runs.front().result.troubles)) return WirelessOffer();
  if (apps == 0) return std::nullopt;
  if (runs.size() > 1) return Offer{GoOnOfferAllPhones(phones, AllPhonesGoOnWords(runs), apps), kGoOnLetter};
  return Offer{GoOnOfferFor(VerdictOf(runs.front().result), apps), kGoOnLetter};
}

std::optional<Offer> OfferFor(const std::vector<PhoneRun>& runs) {
  if (std::optional<Offer> offer = GoOnOrPairOffer(runs)) return offer;
  if (runs.size() == 1 && runs.front().LeftShortOfSpace()) return Offer{std::string(kUndoOffer), kUndoLetter};
  // A compile on one phone that went well: how fast its apps start now.
  if (runs.size() == 1 && Succeeded(runs.front().result) && runs.front().serial) return StartTimesOffer();
  return std::nullopt;
}

// `block` below `lines`, set apart by a blank line; nothing when empty.
void AddAfterABlankLine(std::vector<std::string>& lines, const std::vector<std::string>& block) {
  if (block.empty()) return;
  lines.emplace_back();
  lines.insert(lines.end(), block.begin(), block.end());
}

// The screen with each list of apps cut to `list_rows`.
ResultScreen ScreenWith(const std::vector<PhoneRun>& runs, const std::vector<DeviceRow>& rows,
                        const std::vector<DeviceRow>& unusable, const AdbSearch& search, const CompileAsked& asked,
                        std::size_t list_rows) {
  const PhoneColumns columns = ColumnsFor(rows, unusable);
  const bool all_phones = !rows.empty();
  std::vector<std::string> results;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::vector<std::string> lines = PhoneLines(runs[i], all_phones, search, list_rows);
    if (all_phones) lines = PhoneResultLines(i + 1, rows[i], columns, lines);
    results.insert(results.end(), lines.begin(), lines.end());
  }
  ResultScreen screen;
  screen.completed = std::all_of(runs.begin(), runs.end(), [](const PhoneRun& run) { return Succeeded(run.result); });
  screen.offer = OfferFor(runs);
  if (screen.completed) {
    screen.lines = {"", std::string(kCompileDone), PayoffLine(runs, all_phones, asked)};
    AddAfterABlankLine(screen.lines, results);
  } else {
    screen.lines = {""};
    screen.lines.insert(screen.lines.end(), results.begin(), results.end());
  }
  const bool any_cut =
      std::any_of(runs.begin(), runs.end(), [](const PhoneRun& run) { return WasCutShort(run) && run.hints.empty(); });
  if (all_phones && any_cut) {
    const bool going_on = screen.offer && screen.offer->letter == kGoOnLetter;
    AddAfterABlankLine(screen.lines, CutShortSteps({true, going_on ? 1U : 0U}));
  }
  AddAfterABlankLine(screen.lines, UnusablePhoneLines(kUnusableNotCompiled, unusable, columns));
  return screen;
}

// The rows the screen takes at the narrow console, from its first line to
// the row the answer is typed on.
std::size_t RowsTaken(const ResultScreen& screen) {
  std::size_t rows = 2;  // "按 Enter 键以继续." and the answer's
  for (const std::string& line : screen.lines) rows += RowsOf(line, kNarrowColumns);
  if (screen.offer) rows += RowsOf(screen.offer->line, kNarrowColumns);
  return rows;
}

// The fewest rows a list keeps: an app and "… 另有 N 个".
constexpr std::size_t kFewestListRows = 2;

}  // namespace

ResultScreen ResultScreenOf(const std::vector<PhoneRun>& runs, const std::vector<DeviceRow>& rows,
                            const std::vector<DeviceRow>& unusable, const AdbSearch& search,
                            const CompileAsked& asked) {
  std::size_t list_rows = kNarrowRows;
  ResultScreen screen = ScreenWith(runs, rows, unusable, search, asked, list_rows);
  // Long lists give up rows until the verdict above them fits with the next step.
  while (RowsTaken(screen) > kNarrowRows && list_rows > kFewestListRows) {
    screen = ScreenWith(runs, rows, unusable, search, asked, --list_rows);
  }
  return screen;
}
