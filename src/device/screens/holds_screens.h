#pragma once

// What keeping a compile writes on the screen: choice 1's line of what
// still holds on a phone, each phone's count in the list of phones, and the
// screen before a compile where some apps hold already, with its offers.
// Apps the phone itself keeps below the mode (Android 14's launcher and
// System UI) count as holding: compiling them again changes nothing.

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/phone/compile_state.h"
#include "device_screens.h"

// Choice 1, below the phones ready: what is left of the phone's last
// compile, "上次编译的 212 个应用中, 180 个仍保持 Speed 编译; 32 个因应用更新或
// 系统更新已恢复默认."; nothing when no app ever held one. `phone` names the
// phone where several are listed (empty: the one phone).
std::optional<std::string> HoldsLine(const PhoneHolds& holds, std::string_view phone = {});

// Choice 1's lines for the ready phones (`holds`: each one's, in the
// list's order; nothing where its record could not be read): one for each
// that held a compile, named by serial where several are ready.
std::vector<std::string> HoldsLines(const std::vector<DeviceRow>& ready,
                                    const std::vector<std::optional<PhoneHolds>>& holds);

// In a phone's row of the list of phones to compile with `mode`:
// "180/212 已编译"; nothing when no app of the phone ever held a compile.
std::optional<std::string> HoldsCount(const PhoneHolds& holds, HeldMode mode);

// Whether a compile with `mode` asks first: some app holds it already.
bool SomeAppsHold(const PhoneHolds& holds, HeldMode mode);

// What a compile with a mode finds on one phone before it starts.
struct PhoneBefore {
  std::size_t apps = 0;                // a full compile goes through them all
  std::size_t holding = 0;             // hold the mode or a better one
  std::size_t holding_speed = 0;       // of those, hold Speed (Speed chosen)
  std::size_t holding_everything = 0;  // of those, hold Everything
  std::size_t lower = 0;               // hold Speed where Everything was chosen
  std::array<std::size_t, kLostCauses> lost{};
  std::size_t never_compiled = 0;
  std::size_t left = 0;  // the apps compiling only what was lost goes through
  // Its own pace in an earlier compile, a second for each app at least;
  // nothing: not known.
  std::optional<std::chrono::milliseconds> per_app;
};

// `holds` read for `mode`; `left_out`: the apps of ToCompile(mode) not
// compiled again (they failed twice on the phone).
PhoneBefore PhoneBeforeOf(const PhoneHolds& holds, HeldMode mode, std::size_t left_out = 0);

// The screen's letters, read as the user reads them: R as the result
// screen's going on with what is left, A for all the apps, T as the timing.
inline constexpr char kOnlyLeftLetter = kGoOnLetter;
inline constexpr char kAllAgainLetter = 'A';

// The screen before a compile where some apps hold already.
struct HoldsBeforeFacts {
  HeldMode mode = HeldMode::kSpeed;
  std::vector<PhoneBefore> phones;   // one, or each phone of "all phones"
  bool can_time = false;             // T: one phone, named by serial
  std::vector<std::string> failing;  // failed twice on the phone: named, left out
  bool refused = false;              // the answer before matched no letter
};

struct HoldsBeforeScreen {
  std::vector<std::string> lines;  // the last one says Enter goes back
  std::vector<char> letters;       // the letters it offers, in order
};

// How many hold and how many do not and why, how long each way takes (by
// the phone's own earlier pace where known, else a rough figure), and the
// offers: R only the apps left (when there are any), A all again, T first.
HoldsBeforeScreen HoldsBeforeScreenOf(const HoldsBeforeFacts& facts);

// The letter of `screen` the user typed; nothing for Enter alone, and
// `kRefused` for anything else.
inline constexpr char kRefused = '?';
std::optional<char> HoldsBeforeAnswer(const HoldsBeforeScreen& screen, std::string_view line);

// "约 6 分钟", "约 1 小时 5 分钟", "不到 1 分钟": a time foreseen, in minutes.
std::string EstimateText(std::chrono::seconds time);
