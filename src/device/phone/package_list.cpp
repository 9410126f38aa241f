#include "package_list.h"

#include "line_reader.h"
#include "package_name.h"

namespace {

constexpr std::string_view kPackagePrefix = "package:";

}  // namespace

std::optional<std::size_t> CountPackages(std::string_view listing) {
  std::size_t count = 0;
  const auto count_line = [&](std::string_view line) {
    if (line.starts_with(kPackagePrefix) && IsPackageName(line.substr(kPackagePrefix.size()))) ++count;
  };
  LineReader lines;
  lines.Feed(listing, count_line);
  lines.Finish(count_line);
  if (count == 0) return std::nullopt;
  return count;
}
