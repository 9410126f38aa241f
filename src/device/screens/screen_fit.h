#pragma once

// Screens that fit the console: long lists cut to the rows there are.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The width of the classic console, and of the narrowest window a screen
// must keep readable in.
inline constexpr std::size_t kNarrowColumns = 80;
// The rows of the smallest console window a screen must fit in (80x25).
inline constexpr std::size_t kNarrowRows = 25;

// The rows a line of Kestrova's takes on a console `columns` wide, as it is
// laid out there (LaidOut).
std::size_t RowsOf(std::string_view line, std::size_t columns);

// The line that ends a list cut short: "… 另有 N 个", after `indent`.
std::string MoreLine(std::string_view indent, std::size_t count);

// `lines` (a list, one app a line) cut to `rows` rows of a console `columns`
// wide: the first ones that fit, and last "… 另有 N 个", indented as the list,
// for the N left out and the `more` apps known beyond the list. All of them
// when they fit (with that line only for `more`).
std::vector<std::string> FitLines(const std::vector<std::string>& lines, std::size_t rows, std::size_t columns,
                                  std::size_t more = 0);
