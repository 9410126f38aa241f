// Windows side of the platform layer, the commands' pipes: their output
// read with overlapped I/O through one completion port.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "command_pipes_win32.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

#include "console_win32.h"
#include "process_win32.h"
#include "tick_pace.h"

namespace platform::win32 {
namespace {

// One end of a pipe that a child writes its output or errors to, read with
// overlapped I/O through the completion port.
struct PipeReader {
  OVERLAPPED overlapped{};
  HANDLE pipe = INVALID_HANDLE_VALUE;
  std::size_t index = 0;
  Stream stream = Stream::kOutput;
  bool cancelled = false;  // its command ended a while ago: no more reads
  char buffer[65536];
};

// Completion keys on the port: a read from a pipe, or a command's end.
constexpr ULONG_PTR kPipeRead = 0;
constexpr ULONG_PTR kCommandEnded = 1;

// What a command has written before it ended is read for this long after;
// a process it left behind may hold the pipe open for much longer.
constexpr ULONGLONG kDrainMs = 200;

// One command of RunCommandLines: its process, and the wait that posts its
// end to the port.
struct RunningCommand {
  OVERLAPPED ended{};  // first: the port hands back its address
  HANDLE port = nullptr;
  HANDLE process = nullptr;
  HANDLE wait = nullptr;
  std::optional<std::string> not_started;
  ULONGLONG drain_until = 0;  // while 0, the process runs
  // A command with a time limit runs in a job of its own, so that adb goes
  // with the interpreter that started it when the time is up.
  HANDLE job = nullptr;
  ULONGLONG deadline = 0;  // 0: no time limit
  bool timed_out = false;
  std::array<PipeReader*, 2> readers{};  // its output's and errors', once reading
};

// The commands looked at between wake-ups, so that a wake-up costs the
// command it is for, not every phone's: those whose time limit is not up
// yet, and those that ended whose pipes are still read for a while.
struct CommandsToWatch {
  std::vector<std::size_t> timed;
  std::vector<std::size_t> draining;
};

void CALLBACK PostCommandEnded(void* context, BOOLEAN /*timed_out*/) {
  auto* const command = static_cast<RunningCommand*>(context);
  PostQueuedCompletionStatus(command->port, 0, kCommandEnded, &command->ended);
}

// A new pipe: the reading end overlapped, for this program; the writing end
// inheritable, for the child, and returned. Null when it cannot be made.
HANDLE NewPipe(PipeReader& reader) {
  static std::atomic<unsigned> pipes_made{0};
  const std::wstring name =
      L"\\\\.\\pipe\\kestrova-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++pipes_made);
  reader.pipe = CreateNamedPipeW(name.c_str(),
                                 PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                 PIPE_TYPE_BYTE | PIPE_WAIT,
                                 1,
                                 0,
                                 sizeof reader.buffer,
                                 0,
                                 nullptr);
  if (reader.pipe == INVALID_HANDLE_VALUE) return nullptr;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE writer = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  if (writer == INVALID_HANDLE_VALUE) return nullptr;
  // The child end is open, so the pipe is connected already.
  OVERLAPPED connect{};
  if (!ConnectNamedPipe(reader.pipe, &connect) && GetLastError() != ERROR_PIPE_CONNECTED) {
    CloseHandle(writer);
    return nullptr;
  }
  return writer;
}

// Starts one command with its stdout and stderr on new pipes, read through
// `port`, and its end posted there. Standard input stays the program's own
// console.
void StartWithPipes(const CommandLine& command, std::size_t index, RunningCommand& running,
                    std::vector<std::unique_ptr<PipeReader>>& readers) {
  auto output = std::make_unique<PipeReader>();
  auto errors = std::make_unique<PipeReader>();
  StandardHandles handles{InheritableCopy(GetStdHandle(STD_INPUT_HANDLE)), NewPipe(*output), nullptr};
  if (handles.output != nullptr) handles.errors = NewPipe(*errors);
  if (handles.errors == nullptr) running.not_started = LastErrorText();
  if (!running.not_started) {
    std::wstring environment = EnvironmentBlock(command.environment);
    if (command.time_limit.count() > 0) running.job = CreateJobObjectW(nullptr, nullptr);
    ChildProcess child =
        StartInterpreter(command.line, handles, command.environment.empty() ? nullptr : &environment, &running.job);
    running.process = child.process;
    running.not_started = std::move(child.not_started);
  }
  if (!running.not_started && command.time_limit.count() > 0) {
    running.deadline = GetTickCount64() + static_cast<ULONGLONG>(command.time_limit.count());
  }
  // Only the child holds the writing ends now.
  handles.Close();
  // The wait's own thread posts the end, which never blocks: a pool thread
  // for it would be made whenever none is idle as a command ends, so how
  // many the program has (each with its stack) would follow the timing.
  constexpr ULONG kPostInWaitThread = WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD;
  if (!running.not_started &&
      !RegisterWaitForSingleObject(
          &running.wait, running.process, PostCommandEnded, &running, INFINITE, kPostInWaitThread)) {
    running.wait = nullptr;
  }
  for (auto* reader : {&output, &errors}) {
    (*reader)->index = index;
    (*reader)->stream = reader == &output ? Stream::kOutput : Stream::kErrors;
    if (running.not_started || CreateIoCompletionPort((*reader)->pipe, running.port, kPipeRead, 0) == nullptr) {
      if ((*reader)->pipe != INVALID_HANDLE_VALUE) CloseHandle((*reader)->pipe);
      continue;
    }
    running.readers[reader == &output ? 0 : 1] = reader->get();
    readers.push_back(std::move(*reader));
  }
}

// Asks for the next chunk; false when the pipe has ended.
bool StartRead(PipeReader& reader) {
  reader.overlapped = OVERLAPPED{};
  if (ReadFile(reader.pipe, reader.buffer, sizeof reader.buffer, nullptr, &reader.overlapped)) return true;
  return GetLastError() == ERROR_IO_PENDING;
}

void ClosePipe(PipeReader& reader) {
  CloseHandle(reader.pipe);
  reader.pipe = INVALID_HANDLE_VALUE;
}

// A read of the command's that goes on: its pipe open, not cancelled.
bool StillReading(const PipeReader* reader) {
  return reader != nullptr && reader->pipe != INVALID_HANDLE_VALUE && !reader->cancelled;
}

// Once a command's drain time is over, its pipes' reads are cancelled; each
// read's completion still arrives and closes its pipe. How long until the
// next command's drain time is over.
DWORD CancelDrainedReads(const std::vector<RunningCommand>& commands, std::vector<std::size_t>& draining) {
  const ULONGLONG now = GetTickCount64();
  DWORD wait = INFINITE;
  std::erase_if(draining, [&](std::size_t index) {
    const RunningCommand& command = commands[index];
    if (!std::any_of(command.readers.begin(), command.readers.end(), StillReading)) return true;
    if (command.drain_until > now) {
      wait = std::min(wait, static_cast<DWORD>(command.drain_until - now));
      return false;
    }
    for (PipeReader* const reader : command.readers) {
      if (!StillReading(reader)) continue;
      reader->cancelled = true;
      CancelIoEx(reader->pipe, &reader->overlapped);
    }
    return true;
  });
  return wait;
}

// Ends the commands whose time is up: their reads are cancelled next, as
// after a drain time. How long until the next one's time is up.
DWORD EndOverdueCommands(std::vector<RunningCommand>& commands, CommandsToWatch& watch) {
  const ULONGLONG now = GetTickCount64();
  DWORD wait = INFINITE;
  std::erase_if(watch.timed, [&](std::size_t index) {
    RunningCommand& command = commands[index];
    if (command.drain_until != 0) return true;
    if (command.deadline > now) {
      wait = std::min(wait, static_cast<DWORD>(command.deadline - now));
      return false;
    }
    if (command.job != nullptr) {
      TerminateJobObject(command.job, 1);
    } else {
      TerminateProcess(command.process, 1);
    }
    command.drain_until = now;
    command.timed_out = true;
    watch.draining.push_back(index);
    return true;
  });
  return wait;
}

// Hands each chunk to `sink` as its completion arrives, until every pipe has
// ended: its writers have all exited, or its command ended kDrainMs ago.
// Calls `tick` as its pace says meanwhile.
void ReadUntilEnded(HANDLE port, std::vector<RunningCommand>& commands,
                    std::vector<std::unique_ptr<PipeReader>>& readers, const OutputSink& sink, const Tick& tick) {
  std::size_t open = 0;
  for (auto& reader : readers) {
    if (StartRead(*reader)) {
      ++open;
    } else {
      ClosePipe(*reader);
    }
  }
  CommandsToWatch watch;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].deadline != 0) watch.timed.push_back(i);
  }
  TickPace pace(tick);
  while (open > 0) {
    // In this order: a command whose time is up has its reads cancelled now.
    const DWORD overdue_wait = EndOverdueCommands(commands, watch);
    const int tick_wait = pace.TickIfDue();
    const DWORD wait = std::min({overdue_wait,
                                 CancelDrainedReads(commands, watch.draining),
                                 tick_wait < 0 ? INFINITE : static_cast<DWORD>(tick_wait)});
    DWORD got = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* done = nullptr;
    const bool read = GetQueuedCompletionStatus(port, &got, &key, &done, wait);
    if (done == nullptr) {
      if (GetLastError() == WAIT_TIMEOUT) continue;
      break;  // the port itself failed
    }
    if (key == kCommandEnded) {
      auto* const command = reinterpret_cast<RunningCommand*>(done);
      command->drain_until = GetTickCount64() + kDrainMs;
      watch.draining.push_back(static_cast<std::size_t>(command - commands.data()));
      continue;
    }
    auto& reader = *reinterpret_cast<PipeReader*>(done);
    if (read && got > 0) sink(reader.index, reader.stream, std::string_view(reader.buffer, got));
    if (!read || reader.cancelled || !StartRead(reader)) {
      ClosePipe(reader);
      --open;
    }
  }
}

}  // namespace

std::vector<CommandStatus> RunWithPipes(const std::vector<CommandLine>& commands, const OutputSink& sink,
                                        const Tick& tick) {
  const HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
  std::vector<std::unique_ptr<PipeReader>> readers;
  std::vector<RunningCommand> running(commands.size());  // never moved: the port holds their addresses
  for (std::size_t index = 0; index < commands.size(); ++index) {
    running[index].port = port;
    if (port == nullptr) {
      running[index].not_started = LastErrorText();
    } else {
      StartWithPipes(commands[index], index, running[index], readers);
    }
  }
  if (port != nullptr) ReadUntilEnded(port, running, readers, sink, tick);
  std::vector<CommandStatus> statuses;
  statuses.reserve(running.size());
  for (std::size_t index = 0; index < running.size(); ++index) {
    const RunningCommand& command = running[index];
    // Waits for a callback still posting to the port, which closes next.
    if (command.wait != nullptr) UnregisterWaitEx(command.wait, INVALID_HANDLE_VALUE);
    if (command.job != nullptr) CloseHandle(command.job);
    statuses.push_back(command.not_started ? CommandStatus{kCmdCommandNotFound, false, command.not_started}
                                           : WaitForExit(command.process, commands[index].line));
    statuses.back().timed_out = command.timed_out;
  }
  if (port != nullptr) CloseHandle(port);
  return statuses;
}

}  // namespace platform::win32
