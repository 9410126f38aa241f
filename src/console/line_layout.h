#pragma once

// How a line of Kestrova's own takes its place on a console of a given
// width: the one model of a character's width, and the one rule that
// breaks a line into the rows it is written as, so the console itself never
// wraps one.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Columns on the screen. A character from U+1100 on (Chinese, the
// full-width forms, and punctuation such as “ ” … →) takes two, as a Chinese
// console draws them; ASCII and the letters of European scripts take one.
std::size_t Columns(std::string_view text);

// `text` followed by blanks up to `columns` on the screen.
std::string PadRight(std::string_view text, std::size_t columns);

// The rows `line` is written as on a console `columns` wide. Each row stops
// short of the edge: a row that reached it would take one more on the
// classic console. A line that fits is its one row, unchanged; a longer one
// is broken at a natural point: best after a full stop, colon or question
// mark, else after a comma, else at a blank, and only where none is near
// between two Chinese characters; never inside an ASCII word, between a number and
// its unit, or inside quotation marks (a setting's name). Rows after the
// first keep the line's indent. Blanks at a break are dropped; a text of
// several lines is laid out line by line.
std::vector<std::string> LaidOut(std::string_view line, std::size_t columns);

// LaidOut's rows joined by line ends, to be written in one piece.
std::string LaidOutText(std::string_view line, std::size_t columns);
