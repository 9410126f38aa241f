#include "compile_loop.h"

#include <optional>
#include <string>
#include <utility>

#include "compile_presenter.h"
#include "device/adb/ask_phones.h"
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
  explicit PhoneReader(std::optional<std::size_t> package_count, bool verdict_per_app = false)
      : output_(package_count, verdict_per_app) {}

  // Hands to `show` what of `bytes` goes on the screen now: the output less
  // the end marker and what may still turn out to be it.
  void Output(std::string_view bytes, const CompileOutputReader::ShowBytes& show) { output_.Feed(bytes, show); }
  void Errors(std::string_view bytes) { trouble_.Feed(bytes); }
  // The output has ended: what was held back and turned out not to be the marker.
  void FinishOutput(const CompileOutputReader::ShowBytes& show) { output_.Finish(show); }

  PhoneProgress Progress() const { return {output_.Reported(), output_.Total()}; }
  // What the compile came to; the reader's lists move into it.
  CompileResult Result(const platform::CommandStatus& status) && {
    CompileResult result;
    result.status = {status.exit_code, status.command_missing, status.not_started};
    result.failed_apps = output_.TakeFailedApps();
    result.unlisted_failures = output_.UnlistedFailures();
    result.end_status = output_.EndStatus();
    result.progress = output_.PhoneSaid();
    result.troubles = trouble_.Troubles();
    result.unfinished_app = output_.UnfinishedApp();
    result.not_installed = output_.NotInstalled();
    result.done_apps = output_.TakeDoneApps();
    return result;
  }

 private:
  CompileOutputReader output_;
  AdbTroubleReader trouble_;
};

std::vector<CompileResult> RunCompiles(CommandRunner& runner, const std::vector<platform::CommandLine>& commands,
                                       std::vector<PhoneReader>& readers, CompilePresenter& presenter) {
  std::vector<PhoneProgress> progress;
  progress.reserve(readers.size());
  for (const PhoneReader& reader : readers) progress.push_back(reader.Progress());
  presenter.Progress(progress);
  const auto statuses = runner.Run(
      commands,
      [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        PhoneReader& reader = readers[index];
        if (stream == platform::Stream::kErrors) {
          reader.Errors(bytes);
          presenter.Output(index, stream, bytes);
        } else {
          reader.Output(bytes, [&](std::string_view shown) { presenter.Output(index, stream, shown); });
        }
        progress[index] = reader.Progress();
        presenter.Progress(progress);
      },
      [&] { presenter.Progress(progress); });
  std::vector<CompileResult> results;
  results.reserve(readers.size());
  for (std::size_t i = 0; i < readers.size(); ++i) {
    readers[i].FinishOutput([&](std::string_view shown) { presenter.Output(i, platform::Stream::kOutput, shown); });
    presenter.Ended(i);
    results.push_back(std::move(readers[i]).Result(statuses[i]));
  }
  return results;
}

// `batteries`: each phone's, as read before the compile (empty: none known);
// `work`: the title's word for it.
std::vector<CompileResult> Present(const DeviceIo& io, const std::vector<platform::CommandLine>& commands,
                                   std::vector<PhoneReader>& readers, std::vector<Battery> batteries,
                                   std::string_view work) {
  std::vector<Environment> phones;
  phones.reserve(commands.size());
  for (const platform::CommandLine& command : commands) phones.push_back(command.environment);
  const BatteryWatch watch(io.runner, std::move(phones), std::move(batteries));
  if (commands.size() == 1) {
    PassThroughPresenter presenter(io.console, &watch, work);
    return RunCompiles(io.runner, commands, readers, presenter);
  }
  PrefixedPresenter presenter(io.console, &watch, commands.size(), work);
  return RunCompiles(io.runner, commands, readers, presenter);
}

}  // namespace

std::vector<PackageListing> AskPackageLists(CommandRunner& runner, const std::vector<Environment>& phones) {
  const std::vector<PhoneAnswer> asked =
      AskPhones(runner, {.line = ListPackagesCommand(), .max_bytes = kMaxPackageListBytes}, phones);
  std::vector<PackageListing> answers(phones.size());
  for (std::size_t i = 0; i < phones.size(); ++i) {
    answers[i].troubles = asked[i].troubles;
    const bool answered = !asked[i].status.not_started && asked[i].status.exit_code == 0;
    // A listing cut short is too long to read.
    if (!answered || asked[i].cut) continue;
    answers[i].names = ListPackageNames(asked[i].output);
    answers[i].count = CountPackages(answers[i].names);
  }
  return answers;
}

std::vector<CompileResult> CompileOnPhones(const DeviceIo& io, const std::string& command_line,
                                           const std::vector<Environment>& phones, std::vector<Battery> batteries,
                                           std::string_view work) {
  std::vector<platform::CommandLine> commands;
  commands.reserve(phones.size());
  for (const Environment& phone : phones) commands.push_back({command_line, phone});
  std::vector<PhoneReader> readers;
  readers.reserve(phones.size());
  std::vector<PackageListing> listings = AskPackageLists(io.runner, phones);
  for (const PackageListing& listing : listings) readers.emplace_back(listing.count);
  std::vector<CompileResult> results = Present(io, commands, readers, std::move(batteries), work);
  for (std::size_t i = 0; i < results.size(); ++i) results[i].packages = std::move(listings[i].names);
  return results;
}

std::vector<CompileResult> GoOnOnPhones(const DeviceIo& io, const std::vector<platform::CommandLine>& commands,
                                        const std::vector<std::size_t>& apps) {
  std::vector<PhoneReader> readers;
  readers.reserve(commands.size());
  for (std::size_t i = 0; i < commands.size(); ++i) readers.emplace_back(apps[i], true);
  return Present(io, commands, readers, {}, kCompilingWork);
}
