#pragma once

// What `cmd package list packages` prints: one "package:NAME" line each.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every NAME the listing gives, in its order, package name or not: what may
// go into a script is decided where the script is written.
std::vector<std::string> ListPackageNames(std::string_view listing);

// The phone's package count among the names listed; nothing when it named
// no package.
std::optional<std::size_t> CountPackages(const std::vector<std::string>& names);
