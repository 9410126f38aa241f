#include "holds_check.h"

#include "compile_loop.h"
#include "record_check.h"

std::vector<std::optional<PhoneHolds>> AskHolds(CommandRunner& runner, const std::vector<Environment>& phones) {
  const std::vector<PackageListing> listings = AskPackageLists(runner, phones);
  const std::vector<std::optional<DexoptRecordReader>> records = ReadRecords(runner, phones);
  std::vector<std::optional<PhoneHolds>> holds(phones.size());
  for (std::size_t i = 0; i < phones.size(); ++i) {
    if (!listings[i].count || !records[i]) continue;
    PhoneHolds read = ReadHolds(*records[i], listings[i].names);
    if (read.record_read) holds[i] = std::move(read);
  }
  return holds;
}

CompilesKept& CompilesSoFar() {
  static CompilesKept kept;
  return kept;
}
