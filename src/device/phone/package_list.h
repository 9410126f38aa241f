#pragma once

// What `cmd package list packages` prints: one "package:NAME" line each.

#include <cstddef>
#include <optional>
#include <string_view>

// The phone's package count; nothing when the listing named no package.
std::optional<std::size_t> CountPackages(std::string_view listing);
