/*
 * Takes the names out of the phone's package listing and counts the well-formed ones. The two
 * steps are apart, so a name that IsPackageName rejects stays in the list but out of the count.
 */
#include "package_list.h"

#include <algorithm>

#include "line_reader.h"
#include "package_name.h"

namespace {

constexpr std::string_view kPackagePrefix = "package:";

}  // namespace

std::vector<std::string> ListPackageNames(std::string_view listing) {
  std::vector<std::string> names;
  const auto read_line = [&](std::string_view line) {
    if (line.starts_with(kPackagePrefix) && line.size() > kPackagePrefix.size()) {
      names.emplace_back(line.substr(kPackagePrefix.size()));
    }
  };
  LineReader lines;
  lines.Feed(listing, read_line);
  // A last line without a line end is handed over only here.
  lines.Finish(read_line);
  return names;
}

std::optional<std::size_t> CountPackages(const std::vector<std::string>& names) {
  const auto count = static_cast<std::size_t>(
      std::count_if(names.begin(), names.end(), [](const std::string& name) { return IsPackageName(name); }));
  if (count == 0) return std::nullopt;
  return count;
}
