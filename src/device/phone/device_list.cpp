/*
 * Parses adb's device table into rows and sorts the rows by whether their state is "device".
 * ReadDeviceList() cuts the text into lines and gives ReadRow() those that are neither the header
 * nor a "* " note. ReadRow() splits a line into tokens, finds where the fields begin and searches
 * back from there for the state. The serial is what stands before the state, cut from the line
 * itself so that blanks inside it survive.
 */
#include "device_list.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// `begin` is the token's offset in its line, which lets ReadRow() cut the serial out of the
// original text; `text` is a view into that line.
struct Token {
  std::size_t begin;
  std::string_view text;
};

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

std::vector<Token> Tokens(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    const std::size_t begin = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    // Blanks at the end of the line leave an empty token, which is dropped.
    if (i > begin) tokens.push_back({begin, line.substr(begin, i - begin)});
  }
  return tokens;
}

// adb's fields after the state: "usb:1-1", "product:x", "model:y", "transport_id:3".
bool IsField(std::string_view token) {
  const auto colon = token.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  // Only lowercase letters and '_' may stand before the colon, so a host:port serial with digits
  // or dots in its host is not taken for a field.
  return std::all_of(token.begin(), token.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return (c >= 'a' && c <= 'z') || c == '_';
  });
}

// The connection states adb names; "no permissions" is followed by its reason.
bool IsStateWord(const std::vector<Token>& tokens, std::size_t i) {
  static constexpr std::array<std::string_view, 12> kStates = {"device",
                                                               "offline",
                                                               "unauthorized",
                                                               "authorizing",
                                                               "connecting",
                                                               "bootloader",
                                                               "recovery",
                                                               "rescue",
                                                               "sideload",
                                                               "host",
                                                               "detached",
                                                               "unknown"};
  const std::string_view word = tokens[i].text;
  if (word == "no") return i + 1 < tokens.size() && tokens[i + 1].text == "permissions";
  return std::find(kStates.begin(), kStates.end(), word) != kStates.end();
}

std::optional<DeviceRow> ReadRow(std::string_view line) {
  const std::vector<Token> tokens = Tokens(line);
  // The search starts at 1 because the first token belongs to the serial, even if it reads like a
  // state or a field. In "my device offline usb:1-1", `fields` stops at 3, and the search back
  // finds "offline" at 2, leaving "my device" as the serial.
  std::size_t fields = 1;
  while (fields < tokens.size() && !IsField(tokens[fields].text)) ++fields;
  std::size_t state = fields;
  while (state > 1 && !IsStateWord(tokens, state - 1)) --state;
  // Also catches a blank line, which has no tokens, before tokens[0] is read below.
  if (state <= 1) return std::nullopt;
  // Up to here `state` was one past the state word; now it is the word's own index.
  --state;
  DeviceRow row;
  const std::string_view head = line.substr(tokens[0].begin, tokens[state].begin - tokens[0].begin);
  row.serial = std::string(head.substr(0, head.find_last_not_of(" \t") + 1));
  row.state = tokens[state].text == "no" ? "no permissions" : std::string(tokens[state].text);
  for (std::size_t i = fields; i < tokens.size(); ++i) {
    if (tokens[i].text.starts_with("model:")) row.model = std::string(tokens[i].text.substr(6));
  }
  return row;
}

}  // namespace

DeviceList ReadDeviceList(std::string_view adb_output) {
  DeviceList list;
  while (!adb_output.empty()) {
    const auto end = adb_output.find('\n');
    std::string_view line = adb_output.substr(0, end);
    // A last line without a line end takes all the remaining text, which ends the loop.
    adb_output.remove_prefix(end == std::string_view::npos ? adb_output.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with("List of devices attached")) {
      list.listed = true;
    } else if (!line.starts_with("* ")) {
      if (auto row = ReadRow(line)) list.rows.push_back(std::move(*row));
    }
  }
  return list;
}

std::vector<DeviceRow> ReadyPhones(const DeviceList& list) {
  std::vector<DeviceRow> ready;
  std::copy_if(list.rows.begin(), list.rows.end(), std::back_inserter(ready), [](const DeviceRow& row) {
    return row.state == "device";
  });
  return ready;
}

std::vector<DeviceRow> UnusablePhones(const DeviceList& list) {
  std::vector<DeviceRow> unusable;
  std::copy_if(list.rows.begin(), list.rows.end(), std::back_inserter(unusable), [](const DeviceRow& row) {
    return row.state != "device";
  });
  return unusable;
}
