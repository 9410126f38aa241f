/*
 * Filters the caller's app list down to what still needs compiling, keeping its order and any
 * duplicates.
 */
#include "apps_left.h"

#include <algorithm>
#include <unordered_set>

std::vector<std::string> AppsLeftAfterCut(const std::vector<std::string>& packages, const AppsRead& read) {
  std::unordered_set<std::string_view> done(read.done.begin(), read.done.end());
  // An app enters `done` when "N/M: PKG" announces it, before its verdict, so the unfinished one
  // and the failed ones must come out again.
  done.erase(read.unfinished);
  for (const std::string_view app : read.failed) done.erase(app);
  std::vector<std::string> left;
  std::copy_if(packages.begin(), packages.end(), std::back_inserter(left), [&](const std::string& app) {
    return !done.contains(app);
  });
  return left;
}

std::vector<std::string> NotCompiledSince(const std::vector<std::string>& apps, const DexoptRecordReader& record,
                                          std::string_view filter) {
  std::vector<std::string> left;
  std::copy_if(apps.begin(), apps.end(), std::back_inserter(left), [&](const std::string& app) {
    const auto found = record.Apps().find(app);
    // An app the record does not list counts as left.
    return found == record.Apps().end() || !CompiledFromShell(found->second, filter);
  });
  return left;
}
