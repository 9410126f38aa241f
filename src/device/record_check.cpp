/*
 * Holds compiles that succeeded against the phones' own records, so that VerdictOf can afterwards
 * answer kNotCompiled. One call runs the commands for the phones worth asking, each output goes to
 * its own reader, and the findings are written into `outcomes`.
 */
#include "record_check.h"

#include "device/phone/dexopt_record.h"

void CheckRecords(std::string_view filter, const std::vector<Environment>& environments,
                  std::vector<CompileResult>& outcomes) {
  std::vector<platform::CommandLine> commands;
  std::vector<std::size_t> phones;  // the phone of each command
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (!Succeeded(outcomes[i]) || outcomes[i].done_apps.empty()) continue;
    // `environments` is indexed like `outcomes` and must be at least as long.
    commands.push_back({kReadDexoptRecord, environments[i]});
    // If phone 0 failed, command 0 belongs to phone 1.
    phones.push_back(i);
  }
  if (commands.empty()) return;
  std::vector<DexoptRecordReader> records(commands.size());
  const auto statuses =
      platform::RunCommandLines(commands, [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        if (stream == platform::Stream::kOutput) records[index].Feed(bytes);
      });
  for (std::size_t k = 0; k < commands.size(); ++k) {
    records[k].Finish();
    const platform::CommandStatus& status = statuses[k];
    // A record that could not be read leaves the success standing.
    if (status.not_started || status.command_missing || status.exit_code != 0) continue;
    CompileResult& outcome = outcomes[phones[k]];
    outcome.not_compiled = AppsNotCompiled(records[k], outcome.done_apps, filter);
    // Keeps a view: the filter's text must outlive the outcome.
    outcome.filter = filter;
  }
}
