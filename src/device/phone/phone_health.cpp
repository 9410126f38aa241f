/*
 * Turns one combined phone answer (a df table, a battery dump, a thermal dump) into figures and
 * then into a list of risks. ReadPhoneHealth cuts the answer at its two markers and gives each
 * section to its own reader, which goes through it line by line. A figure that is missing or
 * doesn't parse stays empty instead of becoming zero, and JudgeHealth raises no risk from an empty
 * one. Nothing is kept between calls.
 */
#include "phone_health.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "console/trimmed.h"
#include "line_reader.h"

namespace {

// Each line is copied: the view LineReader hands over may point into its own buffer, which it
// clears after the call.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  const auto keep = [&](std::string_view line) { lines.emplace_back(line); };
  LineReader reader;
  reader.Feed(text, keep);
  reader.Finish(keep);
  return lines;
}

// The fields are views into `line`, so the text behind it must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return fields;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
    fields.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
}

template <typename Number>
std::optional<Number> NumberIn(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be the number: "85%", an empty text or a value too large for the type
  // gives nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// The value of a "  key: value" line, when the line is that key's.
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key) {
  line = Trimmed(line);
  // The colon must follow the key directly, so "levels: 3" is not "level". A line that ends at the
  // key yields an empty substr here and is refused too.
  if (!line.starts_with(key) || line.substr(key.size(), 1) != ":") return std::nullopt;
  return Trimmed(line.substr(key.size() + 1));
}

// The figures of a df line, read from its end: a long filesystem name may
// have pushed them onto a line of their own.
std::optional<DiskSpace> FiguresOf(std::string_view line) {
  const std::vector<std::string_view> fields = Fields(line);
  // From the end: mount point, use%, available, used, total. "/dev/x 1000 400 600 40% /data" gives
  // total 1000 and available 600, with or without its first field.
  if (fields.size() < 5 || !fields[fields.size() - 2].ends_with('%')) return std::nullopt;
  const auto total = NumberIn<std::uint64_t>(fields[fields.size() - 5]);
  const auto available = NumberIn<std::uint64_t>(fields[fields.size() - 3]);
  if (!total || !available) return std::nullopt;
  return DiskSpace{*total, *available};
}

// FiguresOf reads bare numbers, so the header must prove that they count 1K blocks.
bool IsKibHeader(std::string_view line) {
  const std::vector<std::string_view> fields = Fields(line);
  return fields.size() >= 4 && fields[0] == "Filesystem" && (fields[1] == "1K-blocks" || fields[1] == "1k-blocks") &&
         fields[3] == "Available";
}

}  // namespace

std::optional<DiskSpace> ReadDiskSpace(std::string_view df) {
  const std::vector<std::string> lines = Lines(df);
  // Without a header this stays past the end, and the loop below never runs.
  std::size_t header = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsKibHeader(lines[i])) header = i;
  }
  std::optional<DiskSpace> space;
  for (std::size_t i = header + 1; i < lines.size(); ++i) {
    // The last line that isn't blank decides: a wrapped filesystem name gives nothing, then its
    // figures on the next line replace that.
    if (!Trimmed(lines[i]).empty()) space = FiguresOf(lines[i]);
  }
  return space;
}

Battery ReadBattery(std::string_view dumpsys) {
  std::optional<int> level;
  std::optional<int> scale;
  Battery battery;
  for (const std::string& line : Lines(dumpsys)) {
    // Some vendors repeat a key further down, in a section of their own: the
    // service's own line comes first.
    if (const auto value = ValueOf(line, "level"); value && !level) level = NumberIn<int>(*value);
    if (const auto value = ValueOf(line, "scale"); value && !scale) scale = NumberIn<int>(*value);
    if (const auto value = ValueOf(line, "status"); value && !battery.status) battery.status = NumberIn<int>(*value);
    if (const auto value = ValueOf(line, "temperature"); value && !battery.temperature_tenths) {
      battery.temperature_tenths = NumberIn<int>(*value);
    }
  }
  // Level 43 on a scale of 50 is 86 percent, rounded down.
  if (level && scale && *scale > 0 && *level >= 0 && *level <= *scale) battery.percent = *level * 100 / *scale;
  return battery;
}

std::optional<int> ReadThermalStatus(std::string_view dumpsys) {
  for (const std::string& line : Lines(dumpsys)) {
    // The first such line settles it, even when its value is no number.
    if (const auto value = ValueOf(line, "Thermal Status")) return NumberIn<int>(*value);
  }
  return std::nullopt;
}

PhoneHealth ReadPhoneHealth(std::string_view answer) {
  // Each section starts at its marker line, which no reader takes for one
  // of its own.
  const std::size_t battery = std::min(answer.find(kBatteryMarker), answer.size());
  // Never before the battery section, or the length below would wrap around. A marker not found
  // counts as the end of the answer, which leaves its section empty.
  const std::size_t thermal = std::max(battery, std::min(answer.find(kThermalMarker), answer.size()));
  PhoneHealth health;
  health.space = ReadDiskSpace(answer.substr(0, battery));
  health.battery = ReadBattery(answer.substr(battery, thermal - battery));
  health.thermal_status = ReadThermalStatus(answer.substr(thermal));
  return health;
}

std::vector<HealthRisk> JudgeHealth(const PhoneHealth& health) {
  std::vector<HealthRisk> risks;
  // At most one space risk is raised. With 8,000,000 KiB in total the low line is 400,000 KiB;
  // from 10,240,000 KiB up it stays at 512,000.
  if (health.space && health.space->available_kib < kLowSpaceKib) {
    // Android's own low line: 5 % of /data, at most 500 MiB.
    const std::uint64_t low_line = std::min<std::uint64_t>(health.space->total_kib / 20, std::uint64_t{500} << 10);
    risks.push_back(health.space->available_kib < low_line ? HealthRisk::kSpaceTooLow : HealthRisk::kLowSpace);
  }
  const Battery& battery = health.battery;
  // An unknown status raises nothing, however low the charge.
  if (battery.percent && *battery.percent < 30 && battery.status && *battery.status != 2 && *battery.status != 5) {
    risks.push_back(HealthRisk::kLowBattery);
  }
  // 450 tenths are 45.0 degrees; either sign of heat is enough, and both together still add one
  // risk.
  const bool hot = battery.temperature_tenths && *battery.temperature_tenths >= 450;
  if (hot || (health.thermal_status && *health.thermal_status >= 2)) risks.push_back(HealthRisk::kHot);
  return risks;
}
