#include "record_check.h"

#include "device/adb/ask_phones.h"
#include "platform/platform.h"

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
  AskPhonesOf(
      outcomes,
      environments,
      [](const CompileResult& outcome) { return Succeeded(outcome) && !outcome.done_apps.empty(); },
      ReadRecords,
      [&](CompileResult& outcome, const std::optional<DexoptRecordReader>& record) {
        if (!record) return;
        outcome.not_compiled = AppsNotCompiled(*record, outcome.done_apps, filter);
        outcome.filter = filter;
      });
}
