#include "device/mdns/find_services.h"

#include <algorithm>

#include "device/mdns/service_search.h"
#include "platform/platform.h"

namespace mdns {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A datagram may be lost: the question goes out again after 250 ms, then
// 500 ms, then every second. An answer that leaves something to ask (a
// host's address, say) has the next question sent at once, though never
// more often than every 100 ms, whatever the network sends.
constexpr milliseconds kFirstRepeat{250};
constexpr milliseconds kLongestRepeat{1000};
constexpr milliseconds kQuickestFollowUp{100};

}  // namespace

FindOutcome FindServices(const ServiceQuery& query) {
  platform::MulticastQuestions socket;
  if (socket.failure()) return {{}, socket.failure()};
  ServiceSearch search(query, socket.networks());
  const Clock::time_point end = Clock::now() + query.wait;
  milliseconds repeat = kFirstRepeat;
  std::string sent = search.Query();
  Clock::time_point last_sent = Clock::now();
  Clock::time_point next_send = last_sent + repeat;
  if (!socket.Send(sent)) return {{}, std::string("查找的消息发不出去")};
  while (!search.Done()) {
    const Clock::time_point now = Clock::now();
    if (now >= end) break;
    if (now >= next_send) {
      sent = search.Query();
      socket.Send(sent);
      last_sent = now;
      repeat = std::min(repeat * 2, kLongestRepeat);
      next_send = now + repeat;
    }
    const std::optional<platform::Datagram> datagram = socket.Receive(std::min(end, next_send));
    if (!datagram) continue;
    search.Take(datagram->bytes);
    if (search.Query() != sent) next_send = std::min(next_send, last_sent + kQuickestFollowUp);
  }
  return {search.Complete(), std::nullopt};
}

}  // namespace mdns
