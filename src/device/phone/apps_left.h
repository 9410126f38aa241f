#pragma once

// Which apps a compile that did not finish left to do. Pure: from what the
// compile read of the phone's lines, the phone's package list and its
// dexopt record, each asked again before going on.

#include <string>
#include <string_view>
#include <vector>

#include "app_names.h"
#include "dexopt_record.h"

// What a compile read of its apps (compile_output.h), as views into it.
struct AppsRead {
  const AppNames& done;         // every "N/M: PKG" and "[PKG] Success", in order
  std::string_view unfinished;  // the last "N/M: PKG" while it had no verdict: not done
  const AppNames& failed;
};

// A compile cut short: the phone's packages, in its order, less the apps it
// reported done; the one announced and not finished, and the failed ones,
// are left too.
std::vector<std::string> AppsLeftAfterCut(const std::vector<std::string>& packages, const AppsRead& read);

// `apps` less those the record shows compiled from the shell with `filter`
// or better since: the phone may go on compiling after the link broke.
std::vector<std::string> NotCompiledSince(const std::vector<std::string>& apps, const DexoptRecordReader& record,
                                          std::string_view filter);
