#pragma once

// What a command wrote, kept in memory up to a limit of bytes, whatever it
// sends: the first bytes up to the limit are kept, the rest is not, and the
// capture tells whether any was left over.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

class Capture {
 public:
  explicit Capture(std::size_t max_bytes) : max_bytes_(max_bytes) {}

  void Add(std::string_view bytes) {
    const std::size_t room = max_bytes_ - text_.size();
    if (bytes.size() > room) {
      cut_ = true;
      bytes = bytes.substr(0, room);
    }
    text_.append(bytes);
  }

  const std::string& Text() const { return text_; }
  std::string Take() && { return std::move(text_); }
  // More came than the limit holds: the text stops where the limit did.
  bool Cut() const { return cut_; }

 private:
  std::size_t max_bytes_;
  std::string text_;
  bool cut_ = false;
};
