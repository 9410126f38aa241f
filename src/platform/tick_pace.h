#pragma once

// When RunCommandLines' tick is due: once a second while the commands run,
// however often or seldom they print. Shared by both systems' runners.

#include <chrono>

#include "platform.h"

namespace platform {

class TickPace {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kInterval{1};

  // An empty `tick` is never due.
  explicit TickPace(const Tick& tick) : tick_(tick), next_(Clock::now() + kInterval) {}

  // Calls the tick if its second is up; how many milliseconds the runner may
  // wait for its commands before the next one (-1: no tick, no limit).
  int TickIfDue() {
    if (!tick_) return -1;
    const Clock::time_point now = Clock::now();
    if (now >= next_) {
      tick_();
      // A second from now, not from when it was due: a tick late behind a
      // burst of output is followed by no second one at once.
      next_ = Clock::now() + kInterval;
    }
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next_ - Clock::now()).count());
  }

 private:
  const Tick& tick_;
  Clock::time_point next_;
};

}  // namespace platform
