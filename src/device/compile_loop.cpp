#include "compile_loop.h"

#include <optional>
#include <string>
#include <utility>

#include "compile_presenter.h"
#include "device/phone/compile_output.h"
#include "device/phone/package_list.h"

namespace {

// A phone lists a few hundred packages; past this the count is not known.
constexpr std::size_t kMaxPackageListBytes = std::size_t{8} << 20;

// Reads one phone's compile as it streams past: the output for the phone's
// verdicts, its end marker and how far it got, adb's errors for a trouble
// whose next step can be told.
class PhoneReader {
 public:
  // `package_count`: the phone's packages, if it said before the compile.
  explicit PhoneReader(std::optional<std::size_t> package_count) : output_(package_count) {}

  // Adds to `shown` what of `bytes` goes on the screen now: the output less
  // the end marker and what may still turn out to be it.
  void Output(std::string_view bytes, std::string& shown) { output_.Feed(bytes, shown); }
  void Errors(std::string_view bytes) { trouble_.Feed(bytes); }
  // The output has ended: what was held back and turned out not to be the marker.
  void FinishOutput(std::string& shown) { output_.Finish(shown); }

  PhoneProgress Progress() const { return {output_.Reported(), output_.Total()}; }
  // What the compile came to; the reader's lists move into it.
  CompileResult Result(const platform::CommandStatus& status) && {
    CompileResult result;
    result.status = status;
    result.failed_apps = output_.TakeFailedApps();
    result.unlisted_failures = output_.UnlistedFailures();
    result.end_status = output_.EndStatus();
    result.progress = output_.PhoneSaid();
    result.troubles = trouble_.Troubles();
    result.done_apps = output_.TakeDoneApps();
    return result;
  }

 private:
  CompileOutputReader output_;
  AdbTroubleReader trouble_;
};

// Each phone's package count, asked of all at once without showing a thing;
// nothing for a phone that did not answer.
std::vector<std::optional<std::size_t>> AskPackageCounts(const std::vector<Environment>& phones) {
  std::vector<platform::CommandLine> commands;
  commands.reserve(phones.size());
  for (const Environment& phone : phones) commands.push_back({kListPackages, phone});
  std::vector<std::string> listings(phones.size());
  const auto statuses =
      platform::RunCommandLines(commands, [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        std::string& listing = listings[index];
        // One byte past the limit marks a listing too long to count.
        if (stream == platform::Stream::kOutput && listing.size() <= kMaxPackageListBytes) {
          listing.append(bytes.substr(0, kMaxPackageListBytes + 1 - listing.size()));
        }
      });
  std::vector<std::optional<std::size_t>> counts;
  counts.reserve(phones.size());
  for (std::size_t i = 0; i < phones.size(); ++i) {
    const bool answered = !statuses[i].not_started && statuses[i].exit_code == 0;
    const bool whole = listings[i].size() <= kMaxPackageListBytes;
    counts.push_back(answered && whole ? CountPackages(listings[i]) : std::nullopt);
  }
  return counts;
}

std::vector<CompileResult> RunCompiles(const std::vector<platform::CommandLine>& commands,
                                       std::vector<PhoneReader>& readers, CompilePresenter& presenter) {
  std::vector<PhoneProgress> progress;
  progress.reserve(readers.size());
  for (const PhoneReader& reader : readers) progress.push_back(reader.Progress());
  presenter.Progress(progress);
  std::string shown;  // reused from chunk to chunk
  const auto statuses =
      platform::RunCommandLines(commands, [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        PhoneReader& reader = readers[index];
        if (stream == platform::Stream::kErrors) {
          reader.Errors(bytes);
          presenter.Output(index, stream, bytes);
        } else {
          shown.clear();
          reader.Output(bytes, shown);
          presenter.Output(index, stream, shown);
        }
        progress[index] = reader.Progress();
        presenter.Progress(progress);
      });
  std::vector<CompileResult> results;
  results.reserve(readers.size());
  for (std::size_t i = 0; i < readers.size(); ++i) {
    shown.clear();
    readers[i].FinishOutput(shown);
    presenter.Output(i, platform::Stream::kOutput, shown);
    presenter.Ended(i);
    results.push_back(std::move(readers[i]).Result(statuses[i]));
  }
  return results;
}

}  // namespace

std::vector<CompileResult> CompileOnPhones(std::string_view command_line, const std::vector<Environment>& phones,
                                           std::string_view program_title) {
  std::vector<platform::CommandLine> commands;
  commands.reserve(phones.size());
  for (const Environment& phone : phones) commands.push_back({std::string(command_line), phone});
  std::vector<PhoneReader> readers;
  for (const auto count : AskPackageCounts(phones)) readers.emplace_back(count);
  if (phones.size() == 1) {
    PassThroughPresenter presenter(program_title);
    return RunCompiles(commands, readers, presenter);
  }
  PrefixedPresenter presenter(program_title, phones.size());
  return RunCompiles(commands, readers, presenter);
}
