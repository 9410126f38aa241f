#include "record_check.h"

std::vector<std::optional<DexoptRecordReader>> ReadRecords(const std::vector<Environment>& phones) {
  std::vector<platform::CommandLine> commands;
  commands.reserve(phones.size());
  for (const Environment& phone : phones) commands.push_back({kReadDexoptRecord, phone});
  std::vector<DexoptRecordReader> readers(phones.size());
  const auto statuses =
      platform::RunCommandLines(commands, [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        if (stream == platform::Stream::kOutput) readers[index].Feed(bytes);
      });
  std::vector<std::optional<DexoptRecordReader>> records(phones.size());
  for (std::size_t i = 0; i < phones.size(); ++i) {
    readers[i].Finish();
    const platform::CommandStatus& status = statuses[i];
    if (status.not_started || status.command_missing || status.exit_code != 0) continue;
    records[i] = std::move(readers[i]);
  }
  return records;
}

void CheckRecords(std::string_view filter, const std::vector<Environment>& environments,
                  std::vector<CompileResult>& outcomes) {
  std::vector<Environment> phones;
  std::vector<std::size_t> checked;  // the outcome of each phone asked
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (!Succeeded(outcomes[i]) || outcomes[i].done_apps.empty()) continue;
    phones.push_back(environments[i]);
    checked.push_back(i);
  }
  if (phones.empty()) return;
  const auto records = ReadRecords(phones);
  for (std::size_t k = 0; k < phones.size(); ++k) {
    if (!records[k]) continue;
    CompileResult& outcome = outcomes[checked[k]];
    outcome.not_compiled = AppsNotCompiled(*records[k], outcome.done_apps, filter);
    outcome.filter = filter;
  }
}
