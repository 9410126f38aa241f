// Windows side of the platform layer: what a command writes, in UTF-8 or in
// the console's code page, turned into the console's UTF-16 text, a
// character split between two writes still whole.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform_win32.h"
#include "utf8.h"

namespace platform::win32 {

namespace {

bool IsUtf8(std::string_view bytes) {
  return bytes.empty() ||
         MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0) >
             0;
}

// Bytes the code page has no character for still show, as the replacement
// character: what was written is not silently lost.
std::wstring DecodeAs(unsigned code_page, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  std::wstring text(MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0), L'\0');
  if (text.empty()) return std::wstring(bytes.size(), L'\xFFFD');
  MultiByteToWideChar(code_page, 0, bytes.data(), size, text.data(), static_cast<int>(text.size()));
  return text;
}

// The length of `text` without a double-byte character cut off at its end.
std::size_t WholeDoubleByteLength(std::string_view text, unsigned code_page) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (!IsDBCSLeadByteEx(code_page, static_cast<BYTE>(text[at]))) {
      ++at;
    } else if (at + 1 == text.size()) {
      return at;
    } else {
      at += 2;
    }
  }
  return text.size();
}

}  // namespace

std::wstring OutputDecoder::Decode(std::string_view bytes, unsigned code_page) {
  std::string text = std::move(held_);
  text.append(bytes);
  std::size_t whole = WholeUtf8Length(text);
  const bool utf8 = code_page == CP_UTF8 || (!in_code_page_ && IsUtf8(std::string_view(text).substr(0, whole)));
  in_code_page_ = !utf8;
  if (!utf8) whole = WholeDoubleByteLength(text, code_page);
  held_.assign(text, whole);
  text.resize(whole);
  return DecodeAs(utf8 ? CP_UTF8 : code_page, text);
}

std::wstring OutputDecoder::Finish(unsigned code_page) {
  const std::string held = std::move(held_);
  held_.clear();
  in_code_page_ = false;
  return DecodeAs(code_page, held);
}

}  // namespace platform::win32
