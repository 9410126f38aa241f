#pragma once

// UTF-8 that arrives in pieces: where a piece may end without cutting a
// character in two (a console shows each half as garbage).

#include <cstddef>
#include <string_view>

namespace platform {

// The length of `text` without a UTF-8 sequence cut off at its end. Bytes
// that are not UTF-8 all count as whole.
inline std::size_t WholeUtf8Length(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? text.size() - back : text.size();
  }
  return text.size();
}

}  // namespace platform
