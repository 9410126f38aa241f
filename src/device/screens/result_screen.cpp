#include "result_screen.h"

#include <algorithm>
#include <cstddef>

#include "compile_result.h"
#include "device_screens.h"
#include "health_screens.h"
#include "start_time_screens.h"
#include "wireless_screens.h"

namespace {

// How one phone's run ended, a line each, what going on met included.
std::vector<std::string> RunLines(const PhoneRun& run, const AdbSearch& search) {
  std::vector<std::string> lines = FailureLines(run.result, search);
  if (run.result.not_installed > 0) lines.push_back(AppsNotInstalled(run.result.not_installed));
  if (run.names_left_out > 0) lines.push_back(NamesLeftOut(run.names_left_out));
  if (!run.hints.empty()) lines.emplace_back(kPhoneNotBack);
  lines.insert(lines.end(), run.hints.begin(), run.hints.end());
  return lines;
}

// One phone's lines on the result, the space its compile took included:
// all phones, in its row; below the verdict, where it left the phone short.
std::vector<std::string> PhoneLines(const PhoneRun& run, bool all_phones, const AdbSearch& search) {
  std::vector<std::string> lines = RunLines(run, search);
  if (const auto took = run.SpaceTook(); took && all_phones) {
    if (lines.empty()) lines.emplace_back(kPhoneDone);
    lines.front() += ", " + SpaceTaken(*took);
  }
  if (run.LeftShortOfSpace()) lines.push_back(SpaceAfterCompile(*run.SpaceTook(), run.space_after->available_kib));
  return lines;
}

// Going on when apps are known left; else wireless debugging where adb had
// no phone it could use; else none.
std::optional<Offer> GoOnOrPairOffer(const std::vector<PhoneRun>& runs) {
  std::size_t apps = 0;
  std::size_t phones = 0;
  for (const PhoneRun& run : runs) {
    const std::size_t left = run.Left().size();
    apps += left;
    phones += left > 0 ? 1 : 0;
  }
  if (apps == 0 && runs.size() == 1 && NoPhoneUsable(runs.front().result.troubles)) {
    return WirelessOffer();
  }
  if (apps == 0) return std::nullopt;
  if (runs.size() > 1) return Offer{GoOnOfferAllPhones(phones, apps), kGoOnLetter};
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

}  // namespace

ResultScreen ResultScreenOf(const std::vector<PhoneRun>& runs, const std::vector<DeviceRow>& rows,
                            const std::vector<DeviceRow>& unusable, const AdbSearch& search) {
  const PhoneColumns columns = ColumnsFor(rows, unusable);
  std::vector<std::string> results;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::vector<std::string> lines = PhoneLines(runs[i], !rows.empty(), search);
    if (!rows.empty()) lines = PhoneResultLines(i + 1, rows[i], columns, lines);
    results.insert(results.end(), lines.begin(), lines.end());
  }
  ResultScreen screen;
  screen.completed = std::all_of(runs.begin(), runs.end(), [](const PhoneRun& run) { return Succeeded(run.result); });
  if (screen.completed) {
    screen.lines = {"", std::string(kCompileDone)};
    AddAfterABlankLine(screen.lines, results);
  } else {
    screen.lines = {""};
    screen.lines.insert(screen.lines.end(), results.begin(), results.end());
  }
  AddAfterABlankLine(screen.lines, UnusablePhoneLines(kUnusableNotCompiled, unusable, columns));
  screen.offer = OfferFor(runs);
  return screen;
}
