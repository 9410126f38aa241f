// Random bytes as the content of the settings file, then ReadSettings, and
// a toggle on whatever it returned. Whatever the bytes, the menu must get a
// text under "NotificationSound", and the file must end up either untouched
// (and then usable as it is) or the exact default form.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace {

const std::string kDefaultFile = R"({"NotificationSound": "ON"})";
const std::string kOffFile = R"({"NotificationSound": "OFF"})";

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "settings fuzz: %s\n", what);
  std::abort();
}

void Put(const std::string& bytes) { std::ofstream(kSettingsFile, std::ios::binary | std::ios::trunc) << bytes; }

std::string Slurp() {
  std::ifstream file(kSettingsFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The file as a record, the way a reader that accepts it must see it:
// JSON after an optional UTF-8 byte order mark.
SettingsRecord ParseAsRecord(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  return SettingsRecord::parse(bytes, nullptr, /*allow_exceptions=*/false);
}

bool HoldsOneTextEntry(const SettingsRecord& record) {
  return record.is_object() && record.size() == 1 && record.contains(kSoundKey) && record[kSoundKey].is_string();
}

void CheckRead(const std::string& input, const SettingsRecord& settings_values) {
  Require(HoldsOneTextEntry(settings_values), "record without one text under NotificationSound");
  const std::string left = Slurp();
  if (left == input) {
    const SettingsRecord on_disk = ParseAsRecord(left);
    Require(HoldsOneTextEntry(on_disk), "unusable file left untouched");
    Require(settings_values == on_disk, "record differs from the file it was read from");
  } else {
    Require(left == kDefaultFile, "file changed, but not to the default form");
    Require(settings_values == SettingsRecord{{kSoundKey, "ON"}}, "file repaired, but record is not the default");
  }
}

void CheckToggle(const std::string& before, SettingsRecord settings_values) {
  const std::string value = settings_values[kSoundKey].get<std::string>();
  Require(!ToggleNotificationSound(settings_values).has_value(), "toggle could not save in a writable folder");
  const std::string after = Slurp();
  if (value == "ON") {
    Require(after == kOffFile, "ON did not become the exact OFF form");
  } else if (value == "OFF") {
    Require(after == kDefaultFile, "OFF did not become the exact ON form");
  } else {
    Require(after == before, "toggle of an unknown value touched the file");
  }
}

// The program addresses its file by bare name, so each input runs in a
// folder of our own; between inputs the working directory is given back,
// for libFuzzer's relative paths.
class InScratchDir {
 public:
  InScratchDir() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(Folder()); }
  ~InScratchDir() { std::filesystem::current_path(previous_); }
  InScratchDir(const InScratchDir&) = delete;
  InScratchDir& operator=(const InScratchDir&) = delete;

  static void Create() {
    std::string scratch = (std::filesystem::temp_directory_path() / "kestrova-fuzz-XXXXXX").string();
    Require(mkdtemp(scratch.data()) != nullptr, "no scratch folder");
    Folder() = scratch;
    std::atexit(Remove);
  }

 private:
  static std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
  }
  static void Remove() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
  }

  std::filesystem::path previous_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  InScratchDir::Create();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const InScratchDir scratch;
  const std::string input(reinterpret_cast<const char*>(data), size);
  Put(input);
  const SettingsRecord settings_values = ReadSettings();
  CheckRead(input, settings_values);
  CheckToggle(Slurp(), settings_values);
  return 0;
}
