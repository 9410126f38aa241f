// POSIX side of the platform layer, the commands' pipes: their output read
// through one epoll set that lasts from the commands' start to their end.

#include "command_pipes_posix.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <utility>

#include "tick_pace.h"

namespace platform::posix {
namespace {

// What a command has written before it ended is read for this long after;
// a process it left behind may hold the pipe open for much longer.
constexpr auto kDrainTime = std::chrono::milliseconds(200);

int& PipeOf(RunningCommand& command, Stream stream) { return command.pipes[stream == Stream::kErrors ? 1 : 0]; }

// What a descriptor in the poll set stands for: a command's output, its
// errors, or its end.
enum class Watched : std::uint64_t { kOutput, kErrors, kEnded };

struct WatchedFd {
  std::size_t index;
  Watched what;
};

std::uint64_t Key(WatchedFd watched) { return 3 * watched.index + static_cast<std::uint64_t>(watched.what); }
WatchedFd FromKey(std::uint64_t key) { return {key / 3, static_cast<Watched>(key % 3)}; }

// Chunks of several commands that come at the same wake-up are handed on in
// one order, whatever order the kernel lists them in: the ends first, then
// the pipes from the last command's back, errors before output.
bool ComesFirst(WatchedFd a, WatchedFd b) {
  const bool a_ended = a.what == Watched::kEnded;
  if (a_ended != (b.what == Watched::kEnded)) return a_ended;
  if (a_ended) return a.index < b.index;
  return Key(a) > Key(b);
}

// The commands' descriptors in one poll set that lasts from their start to
// the end of their reading: a wake-up costs the descriptors that are ready,
// not all that are open, however many phones compile at once.
class PollSet {
 public:
  PollSet() : fd_(epoll_create1(EPOLL_CLOEXEC)) {}
  ~PollSet() {
    if (fd_ >= 0) close(fd_);
  }
  PollSet(const PollSet&) = delete;
  PollSet& operator=(const PollSet&) = delete;

  // False when the set could not take it.
  bool Add(int fd, WatchedFd watched) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = Key(watched);
    if (epoll_ctl(fd_, EPOLL_CTL_ADD, fd, &event) != 0) return false;
    ++size_;
    return true;
  }
  // Takes `fd` out of the set and closes it.
  void Close(int fd) {
    epoll_ctl(fd_, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
    --size_;
  }

  // The descriptors ready within `wait_ms` (-1: no limit), in ComesFirst's
  // order; nothing when the wait was interrupted or failed (`failed` then
  // tells which).
  const std::vector<WatchedFd>& Wait(int wait_ms, bool& failed) {
    events_.resize(std::max<std::size_t>(size_, 1));
    ready_.clear();
    const int count = epoll_wait(fd_, events_.data(), static_cast<int>(events_.size()), wait_ms);
    failed = count < 0 && errno != EINTR;
    for (int i = 0; i < count; ++i) ready_.push_back(FromKey(events_[static_cast<std::size_t>(i)].data.u64));
    std::sort(ready_.begin(), ready_.end(), ComesFirst);
    return ready_;
  }

 private:
  int fd_;
  std::size_t size_ = 0;
  std::vector<epoll_event> events_;
  std::vector<WatchedFd> ready_;
};

// How long poll may wait: the sooner of two waits (-1: none).
int SoonerWait(int a, int b) { return a < 0 || b < 0 ? std::max(a, b) : std::min(a, b); }

int MillisecondsUntil(Clock::time_point when, Clock::time_point now) {
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
}

// Reads the commands' pipes until every pipe has ended: its writers have all
// exited, or its command ended kDrainTime ago. Only the commands that ended
// or have a time limit are looked at between wake-ups.
class PipeReading {
 public:
  PipeReading(std::vector<RunningCommand>& commands, PollSet& set) : commands_(commands), set_(set) {
    for (std::size_t i = 0; i < commands_.size(); ++i) Watch(i);
  }

  // Hands each chunk to `sink` as it arrives, and calls `tick` as its pace says.
  void Run(const OutputSink& sink, const Tick& tick) {
    std::vector<char> chunk(65536);
    TickPace pace(tick);
    while (open_pipes_ > 0) {
      // In this order: a command whose time is up has its pipes closed now.
      const int overdue_wait = EndOverdueCommands();
      const int wait = SoonerWait(overdue_wait, CloseDrainedPipes());
      if (open_pipes_ == 0) break;
      const int tick_wait = pace.TickIfDue();
      bool failed = false;
      const std::vector<WatchedFd>& ready = set_.Wait(SoonerWait(wait, tick_wait), failed);
      if (failed) break;  // nothing left to wait with; the children are still waited for
      for (const WatchedFd watched : ready) {
        if (watched.what == Watched::kEnded) {
          Ended(watched.index, Clock::now() + kDrainTime);
        } else {
          Read(watched, chunk, sink);
        }
      }
    }
  }

  // Closes what is still open.
  ~PipeReading() {
    for (RunningCommand& command : commands_) {
      for (int& pipe : command.pipes) {
        if (pipe >= 0) close(std::exchange(pipe, -1));
      }
      if (command.ended_fd >= 0) close(std::exchange(command.ended_fd, -1));
    }
  }
  PipeReading(const PipeReading&) = delete;
  PipeReading& operator=(const PipeReading&) = delete;

 private:
  void Watch(std::size_t index) {
    RunningCommand& command = commands_[index];
    for (const Stream stream : {Stream::kOutput, Stream::kErrors}) {
      int& pipe = PipeOf(command, stream);
      const Watched what = stream == Stream::kErrors ? Watched::kErrors : Watched::kOutput;
      if (pipe < 0) continue;
      if (set_.Add(pipe, {index, what})) {
        ++open_pipes_;
      } else {
        close(std::exchange(pipe, -1));
      }
    }
    // Not in the set: the command ends with its pipes.
    if (command.ended_fd >= 0 && !set_.Add(command.ended_fd, {index, Watched::kEnded})) {
      close(std::exchange(command.ended_fd, -1));
    }
    if (command.deadline) timed_.push_back(index);
  }

  void Read(WatchedFd watched, std::vector<char>& chunk, const OutputSink& sink) {
    const Stream stream = watched.what == Watched::kErrors ? Stream::kErrors : Stream::kOutput;
    int& pipe = PipeOf(commands_[watched.index], stream);
    const ssize_t got = read(pipe, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) return;
    if (got > 0) {
      sink(watched.index, stream, std::string_view(chunk.data(), static_cast<std::size_t>(got)));
      return;
    }
    ClosePipe(pipe);
  }

  void ClosePipe(int& pipe) {
    set_.Close(std::exchange(pipe, -1));
    --open_pipes_;
  }

  // The command's process has ended: its pipes are read until `drain_until`.
  void Ended(std::size_t index, Clock::time_point drain_until) {
    RunningCommand& command = commands_[index];
    if (command.ended_fd >= 0) set_.Close(std::exchange(command.ended_fd, -1));
    command.drain_until = drain_until;
    draining_.push_back(index);
  }

  // Closes the pipes of commands whose drain time is over; how long poll may
  // wait for the next one's (-1: no command is draining).
  int CloseDrainedPipes() {
    const Clock::time_point now = Clock::now();
    int wait = -1;
    std::erase_if(draining_, [&](std::size_t index) {
      RunningCommand& command = commands_[index];
      if (command.pipes[0] < 0 && command.pipes[1] < 0) return true;
      if (*command.drain_until > now) {
        wait = SoonerWait(wait, MillisecondsUntil(*command.drain_until, now));
        return false;
      }
      for (int& pipe : command.pipes) {
        if (pipe >= 0) ClosePipe(pipe);
      }
      return true;
    });
    return wait;
  }

  // Ends the commands whose time is up, as if they had ended kDrainTime ago;
  // how long poll may wait for the next one's time to be up (-1: none).
  int EndOverdueCommands() {
    const Clock::time_point now = Clock::now();
    int wait = -1;
    std::erase_if(timed_, [&](std::size_t index) {
      RunningCommand& command = commands_[index];
      if (command.drain_until) return true;
      if (*command.deadline > now) {
        wait = SoonerWait(wait, MillisecondsUntil(*command.deadline, now));
        return false;
      }
      kill(command.child.pid, SIGKILL);
      command.timed_out = true;
      Ended(index, now);
      return true;
    });
    return wait;
  }

  std::vector<RunningCommand>& commands_;
  PollSet& set_;
  std::size_t open_pipes_ = 0;
  std::vector<std::size_t> timed_;     // commands with a time limit, not yet ended
  std::vector<std::size_t> draining_;  // ended commands, their pipes read a while more
};
}  // namespace

RunningCommand StartWithPipes(const CommandLine& command) {
  const auto not_started = [](int error) {
    RunningCommand running;
    running.child = {-1, std::strerror(error)};
    return running;
  };
  int output[2];
  int errors[2];
  // Close-on-exec: no other child inherits these, or a pipe would stay open
  // until that child ends too. dup2 clears the flag on the child's 1 and 2.
  if (pipe2(output, O_CLOEXEC) != 0) return not_started(errno);
  if (pipe2(errors, O_CLOEXEC) != 0) {
    const int error = errno;
    close(output[0]);
    close(output[1]);
    return not_started(error);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  RunningCommand running;
  running.child = StartInterpreter(command.line, ChildEnvironment(command.environment), &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  close(errors[1]);
  if (running.child.not_started) {
    close(output[0]);
    close(errors[0]);
    return running;
  }
  running.pipes = {output[0], errors[0]};
  // Without one (a kernel before Linux 5.3), the command ends with its pipes.
  // (glibc's pidfd_open is declared without C linkage in C++.)
  running.ended_fd = static_cast<int>(syscall(SYS_pidfd_open, running.child.pid, 0));
  if (command.time_limit.count() > 0) running.deadline = Clock::now() + command.time_limit;
  return running;
}

void ReadUntilEnded(std::vector<RunningCommand>& commands, const OutputSink& sink, const Tick& tick) {
  // Without a set (no descriptor left for it), the pipes are closed
  // unread; the children are still waited for.
  PollSet set;
  PipeReading reading(commands, set);
  reading.Run(sink, tick);
}

}  // namespace platform::posix
