#include "record_check.h"

#include "device/adb/ask_phones.h"

std::vector<std::optional<DexoptRecordReader>> ReadRecords(CommandRunner& runner,
                                                           const std::vector<Environment>& phones) {
  // Read as it comes, by a reader that keeps only what it needs.
  std::vector<DexoptRecordReader> readers(phones.size());
  const std::vector<PhoneAnswer> answers =
      AskPhones(runner,
                {.line = ReadDexoptRecordCommand()},
                phones,
                [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
                  if (stream == platform::Stream::kOutput) readers[index].Feed(bytes);
                });
  std::vector<std::optional<DexoptRecordReader>> records(phones.size());
  for (std::size_t i = 0; i < phones.size(); ++i) {
    readers[i].Finish();
    if (answers[i].Succeeded()) records[i] = std::move(readers[i]);
  }
  return records;
}

void CheckRecords(CommandRunner& runner, std::string_view filter, const std::vector<Environment>& environments,
                  std::vector<CompileResult>& outcomes) {
  AskPhonesOf(
      outcomes,
      environments,
      [](const CompileResult& outcome) { return Succeeded(outcome) && !outcome.done_apps.empty(); },
      [&](const std::vector<Environment>& phones) { return ReadRecords(runner, phones); },
      [&](CompileResult& outcome, const std::optional<DexoptRecordReader>& record) {
        if (!record) return;
        outcome.not_compiled = AppsNotCompiled(*record, outcome.done_apps, filter);
        outcome.filter = filter;
      });
}
