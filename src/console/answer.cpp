#include "answer.h"

namespace {

// UTF-8 of U+3000 (ideographic space) and of the block U+FF01..U+FF5E, the
// full-width forms of ASCII 0x21..0x7E in the same order.
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
constexpr unsigned char kFullWidthLead = 0xEF;

// The ASCII form of the full-width character at the start of `text`, or 0.
char HalfWidthAt(std::string_view text) {
  if (text.size() < 3 || static_cast<unsigned char>(text[0]) != kFullWidthLead) return 0;
  const auto second = static_cast<unsigned char>(text[1]);
  const auto third = static_cast<unsigned char>(text[2]);
  if (third < 0x80 || third > 0xBF) return 0;
  // EF BC 81..BF: U+FF01..U+FF3F; EF BD 80..9E: U+FF40..U+FF5E.
  if (second == 0xBC && third >= 0x81) return static_cast<char>(0x21 + (third - 0x81));
  if (second == 0xBD && third <= 0x9E) return static_cast<char>(0x60 + (third - 0x80));
  return 0;
}

}  // namespace

std::string AsHalfWidth(std::string_view line) {
  std::string ascii;
  ascii.reserve(line.size());
  while (!line.empty()) {
    if (line.starts_with(kIdeographicSpace)) {
      ascii.push_back(' ');
      line.remove_prefix(kIdeographicSpace.size());
    } else if (const char half = HalfWidthAt(line)) {
      ascii.push_back(half);
      line.remove_prefix(3);
    } else {
      ascii.push_back(line.front());
      line.remove_prefix(1);
    }
  }
  return ascii;
}
