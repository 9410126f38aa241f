/*
 * Puts a running compile's output on the console and its progress in the window title and taskbar.
 * One phone's bytes pass straight through, and the title may change only while that output stands
 * at a line start. Several phones' bytes first go through a prefixer for each phone and stream,
 * and only the text it hands back is written. Both presenters own a ProgressShown, which sets the
 * Ctrl+C words when built and takes them back when destroyed, so a presenter has to live as long
 * as the compile.
 */
#include "compile_presenter.h"

#include <utility>

#include "console/shared_screens.h"
#include "device/screens/device_screens.h"

namespace {

// Ctrl+C ends adb, not what it had the phone do: the phone finishes on its
// own unless it is restarted.
constexpr std::string_view kPhoneMayGoOn =
    "Kestrova 已中断, 但手机可能仍在继续编译.\n"
    "请让手机保持连接, 直到它编译完; 或者重启手机, 停止编译.\n"
    "之后选择主菜单 1 可以查看哪些应用已经编译.";

}  // namespace

ProgressShown::ProgressShown(Console& console, const BatteryWatch* battery, std::string_view work)
    : console_(console), battery_(battery), work_(work), started_(Clock::now()) {
  console_.LeaveAtInterrupt(kWindowTitle, kPhoneMayGoOn);
}

ProgressShown::~ProgressShown() {
  console_.ForgetInterruptWords();
  console_.ClearTaskbarProgress();
  RestoreWindowTitle(console_);
}

void ProgressShown::ShowIfDue(const std::vector<PhoneProgress>& phones) {
  const Clock::time_point now = Clock::now();
  // A report that comes too soon is dropped, not queued: each call brings the full counts, so a
  // later one makes up for it.
  if (!pacer_.Due(now)) return;
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - started_);
  const auto battery = battery_ != nullptr ? battery_->Lowest() : std::nullopt;
  std::string title = ProgressTitle(kWorkingTitleName, phones, elapsed, kTitleColumns, battery, work_);
  // The taskbar is updated only together with a changed title.
  if (title == shown_) return;
  console_.ShowTitle(title);
  console_.ShowTaskbarProgress(ProgressPercent(phones));
  shown_ = std::move(title);
}

void PassThroughPresenter::Output(std::size_t, platform::Stream stream, std::string_view bytes) {
  screen_.Write(stream, bytes);
}

void PassThroughPresenter::Ended(std::size_t) { screen_.EndLine(); }

void PassThroughPresenter::Progress(const std::vector<PhoneProgress>& phones) {
  if (screen_.AtLineStart()) title_.ShowIfDue(phones);
}

PrefixedPresenter::PrefixedPresenter(Console& console, const BatteryWatch* battery, std::size_t phones,
                                     std::string_view work)
    : console_(console), title_(console, battery, work) {
  // Output first, then errors, for each phone: PrefixerOf relies on this order.
  for (std::size_t i = 0; i < phones; ++i) {
    prefixers_.emplace_back(PhonePrefix(i + 1));
    prefixers_.emplace_back(PhonePrefix(i + 1));
  }
}

void PrefixedPresenter::Output(std::size_t phone, platform::Stream stream, std::string_view bytes) {
  const std::string lines = PrefixerOf(phone, stream).Feed(bytes);
  if (!lines.empty()) console_.WriteBytes(stream, lines);
}

void PrefixedPresenter::Ended(std::size_t phone) {
  // A last line without a line end is still held back and would be lost without Finish.
  for (const platform::Stream stream : {platform::Stream::kOutput, platform::Stream::kErrors}) {
    const std::string last_line = PrefixerOf(phone, stream).Finish();
    if (!last_line.empty()) console_.WriteBytes(stream, last_line);
  }
}

// The prefixers write whole lines only: the title may change at any time.
void PrefixedPresenter::Progress(const std::vector<PhoneProgress>& phones) { title_.ShowIfDue(phones); }

LinePrefixer& PrefixedPresenter::PrefixerOf(std::size_t phone, platform::Stream stream) {
  // Phone 1 (the second) has its output at 2 and its errors at 3.
  return prefixers_[2 * phone + (stream == platform::Stream::kErrors ? 1 : 0)];
}
