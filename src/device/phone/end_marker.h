#pragma once

// After the compile, the phone's shell prints the end marker with the
// compile's status on a line of its own: "kestrova-end:0". adb's own exit
// status cannot tell an output that ended from one cut short (a pulled
// cable, a killed adb server): only this line can, and no phone prints it of
// its own. It may follow a phone line that had no line end. It never reaches
// the screen.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view kEndMarker = "kestrova-end:";

// Where bytes that begin with a "k" stand against "MARKER STATUS\n" (or
// "\r\n"): not it, perhaps its start, or the whole of it (`length` bytes).
struct MarkerMatch {
  enum class Kind { kNo, kMaybe, kWhole };
  Kind kind = Kind::kNo;
  std::size_t length = 0;
  int status = 0;
};

MarkerMatch MatchEndMarker(std::string_view bytes);

// Where the marker's text first stands whole in `bytes`, as find() tells.
std::size_t FindEndMarker(std::string_view bytes);

// How many bytes at the end of `bytes` may still become the marker's start.
std::size_t MarkerStartAtEnd(std::string_view bytes);

// Takes the end marker out of an output as it streams past. Everything else
// goes on at once, but for a possible start of the marker at the end of a
// chunk, held back until the next chunk tells.
class EndMarkerFilter {
 public:
  // Hands the bytes to show to `on_shown` (in pieces, some empty) and a
  // whole marker's status to `on_marker`, in the order they came.
  template <typename OnShown, typename OnMarker>
  void Feed(std::string_view bytes, OnShown&& on_shown, OnMarker&& on_marker) {
    if (!held_.empty() && !Resolve(bytes, on_shown, on_marker)) return;
    for (;;) {
      const std::size_t at = FindEndMarker(bytes);
      if (at == std::string_view::npos) {
        const std::size_t held = MarkerStartAtEnd(bytes);
        on_shown(bytes.substr(0, bytes.size() - held));
        held_.assign(bytes.substr(bytes.size() - held));
        return;
      }
      const MarkerMatch match = MatchEndMarker(bytes.substr(at));
      if (match.kind == MarkerMatch::Kind::kMaybe) {
        on_shown(bytes.substr(0, at));
        held_.assign(bytes.substr(at));
        return;
      }
      const bool whole = match.kind == MarkerMatch::Kind::kWhole;
      on_shown(bytes.substr(0, whole ? at : at + 1));
      if (whole) on_marker(match.status);
      bytes.remove_prefix(whole ? at + match.length : at + 1);
    }
  }

  // The output has ended: what was held back is no marker after all.
  template <typename OnShown>
  void Finish(OnShown&& on_shown) {
    on_shown(std::string_view(held_));
    held_.clear();
  }

 private:
  // What was held back, completed from the start of `bytes` (which it takes
  // off as far as the marker reaches). False while it still may be the marker.
  template <typename OnShown, typename OnMarker>
  bool Resolve(std::string_view& bytes, OnShown& on_shown, OnMarker& on_marker) {
    const std::size_t held = held_.size();
    held_.append(bytes.substr(0, kLongest - held));
    const MarkerMatch match = MatchEndMarker(held_);
    if (match.kind == MarkerMatch::Kind::kMaybe) {
      bytes = {};
      return false;
    }
    if (match.kind == MarkerMatch::Kind::kWhole) {
      on_marker(match.status);
      bytes.remove_prefix(match.length - held);
    } else {
      // Its first "k" was its only one: nothing held starts the marker anew.
      on_shown(std::string_view(held_).substr(0, held));
    }
    held_.clear();
    return true;
  }

  // The marker, the longest status (the shell's "$?" is 0 to 255) and "\r\n".
  static constexpr std::size_t kLongest = kEndMarker.size() + 3 + 2;

  std::string held_;  // what may still be the marker, never more than kLongest bytes
};
