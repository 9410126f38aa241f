#pragma once

// How a compile's output and progress reach the console. The compile loop
// (compile_loop.h) reads the phones and reports here; it never writes
// itself. Two presenters: one phone's bytes pass through as they come;
// several phones' lines each go out whole with the phone's number.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "battery_watch.h"
#include "console/console.h"
#include "device/screens/line_prefixer.h"
#include "device/screens/progress_title.h"
#include "platform/platform.h"

class CompilePresenter {
 public:
  virtual ~CompilePresenter() = default;

  // What phone `phone` (from 0) printed on `stream`, the end marker taken out.
  virtual void Output(std::size_t phone, platform::Stream stream, std::string_view bytes) = 0;
  // Its output and errors have ended.
  virtual void Ended(std::size_t phone) = 0;
  // How far every phone has got: at the start, after each chunk, and once a
  // second while the phones are silent, so that the time taken moves on.
  virtual void Progress(const std::vector<PhoneProgress>& phones) = 0;
};

// How far the compile has got, in the window title (and the taskbar, where
// the terminal shows progress) while it runs; the program's own title again
// once it has ended, whatever the result, and when Ctrl+C ends the program
// meanwhile, with a line saying that the phone may go on compiling. Changes
// a few times a second at most.
class ProgressShown {
 public:
  using Clock = TitlePacer::Clock;

  // `battery`: the phones' batteries, when they are watched; `work`: what
  // the title says is going on (progress_title.h).
  ProgressShown(Console& console, const BatteryWatch* battery, std::string_view work);
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;
  ~ProgressShown();

  void ShowIfDue(const std::vector<PhoneProgress>& phones);

 private:
  Console& console_;
  const BatteryWatch* battery_;
  std::string_view work_;
  Clock::time_point started_;
  TitlePacer pacer_;
  std::string shown_;
};

// One phone: its bytes go to the screen unchanged; the title changes only
// between whole lines of its output.
class PassThroughPresenter : public CompilePresenter {
 public:
  PassThroughPresenter(Console& console, const BatteryWatch* battery, std::string_view work)
      : screen_(console), title_(console, battery, work) {}

  void Output(std::size_t phone, platform::Stream stream, std::string_view bytes) override;
  void Ended(std::size_t phone) override;
  void Progress(const std::vector<PhoneProgress>& phones) override;

 private:
  PassThrough screen_;
  ProgressShown title_;
};

// Several phones at once: each line goes out whole with its phone's number,
// so the phones' lines never mix within a line.
class PrefixedPresenter : public CompilePresenter {
 public:
  PrefixedPresenter(Console& console, const BatteryWatch* battery, std::size_t phones, std::string_view work);

  void Output(std::size_t phone, platform::Stream stream, std::string_view bytes) override;
  void Ended(std::size_t phone) override;
  void Progress(const std::vector<PhoneProgress>& phones) override;

 private:
  LinePrefixer& PrefixerOf(std::size_t phone, platform::Stream stream);

  Console& console_;
  std::vector<LinePrefixer> prefixers_;  // output and errors of each phone
  ProgressShown title_;
};
