#pragma once

// The lines the phone prints while it compiles, each read once. Two forms are
// known:
//   up to Android 13: "N/M: PKG" before each app (N counts from 1, M is the
//     number of apps it will compile), then one closing line: "Success",
//     "Failure: package PKG could not be compiled" or
//     "Failure: the following packages could not be compiled: A, B, C";
//   Android 14 and later: "[PKG] Success" or "[PKG] Failure" after each app,
//     and no total.
// A compile of one app ends on "Success" or, up to Android 13, "Failure:
// package PKG could not be compiled"; from Android 14 on a bare "Failure";
// an app no longer installed gives "Error: Package not found: PKG".
// PKG is a package name (package_name.h): a line naming anything else is
// some other line, as is every line the phone prints besides these (its
// warnings, a vendor's notes). The line comes without its line end.

#include <cstddef>
#include <string_view>

struct CompileLine {
  enum class Kind {
    kOther,
    kNumberedApp,   // "N/M: PKG": `app`, `number` and `total`
    kAppSucceeded,  // "[PKG] Success": `app`
    kAppFailed,     // "[PKG] Failure": `app`
    kSucceeded,     // the closing "Success"
    kAppsFailed,    // the closing "Failure: ...": `app` holds "A" or "A, B, C"
    kFailed,        // a bare "Failure": the app compiled alone failed
    kNotInstalled,  // "Error: Package not found: PKG": `app`
  };

  Kind kind = Kind::kOther;
  std::string_view app;
  std::size_t number = 0;
  std::size_t total = 0;
};

CompileLine ClassifyCompileLine(std::string_view line);

// Each app of a closing "Failure: ..." line's `app`, in the phone's order.
template <typename OnApp>
void ForEachFailedApp(std::string_view apps, OnApp&& on_app) {
  for (;;) {
    const std::size_t comma = apps.find(", ");
    on_app(apps.substr(0, comma));
    if (comma == std::string_view::npos) return;
    apps.remove_prefix(comma + 2);
  }
}
