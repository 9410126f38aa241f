#pragma once

// What an action is handed in a test: a runner that answers each adb
// command as a phone would, from answers the test gives, and a console that
// types the test's lines and keeps what was shown. Every command is kept in
// the order run, so a test sees what was asked of which phone.

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "device/adb/adb_commands.h"
#include "device/adb/command_runner.h"
#include "device/device_io.h"

struct FakeReply {
  std::string output;
  std::string errors;
  platform::CommandStatus status{};
};

// adb's exit status 1, with its error line.
inline FakeReply AdbError(std::string errors) { return {"", std::move(errors), {.exit_code = 1}}; }

class FakeRunner : public CommandRunner {
 public:
  // The phone whose serial is `serial` (empty: the command names none)
  // answers `line` with `replies`, one each time it is asked, the last one
  // again once they run out.
  FakeRunner& On(const std::string& line, std::vector<FakeReply> replies, const std::string& serial = {}) {
    const std::lock_guard lock(mutex_);
    answers_[{line, serial}] = {std::move(replies), 0};
    return *this;
  }
  FakeRunner& On(const std::string& line, FakeReply reply, const std::string& serial = {}) {
    return On(line, std::vector<FakeReply>{std::move(reply)}, serial);
  }

  // Each command as it was run: its line and the serial it named.
  struct Ran {
    std::string line;
    std::string serial;
    bool in_background = false;
    bool operator==(const Ran&) const = default;
  };
  std::vector<Ran> RanSoFar() const {
    const std::lock_guard lock(mutex_);
    return ran_;
  }
  // How often `line` ran, on any phone.
  std::size_t TimesRan(const std::string& line) const {
    std::size_t times = 0;
    for (const Ran& ran : RanSoFar()) times += ran.line == line ? 1 : 0;
    return times;
  }
  const std::vector<std::optional<platform::CommandLine>>& AtInterrupt() const { return at_interrupt_; }

  std::vector<platform::CommandStatus> Run(const std::vector<platform::CommandLine>& commands,
                                           const platform::OutputSink& sink, const platform::Tick& tick) override {
    return Answer(commands, sink, tick, false);
  }
  std::vector<platform::CommandStatus> RunInBackground(const std::vector<platform::CommandLine>& commands,
                                                       const platform::OutputSink& sink) override {
    return Answer(commands, sink, {}, true);
  }
  void RunAtInterrupt(std::optional<platform::CommandLine> command) override {
    at_interrupt_.push_back(std::move(command));
  }

  static std::string SerialOf(const platform::CommandLine& command) {
    for (const auto& [name, value] : command.environment) {
      if (name == kSerialVariable) return value;
    }
    return {};
  }

 private:
  struct Answers {
    std::vector<FakeReply> replies;
    std::size_t next;
  };

  FakeReply ReplyTo(const platform::CommandLine& command, bool in_background) {
    const std::lock_guard lock(mutex_);
    const std::string serial = SerialOf(command);
    ran_.push_back({command.line, serial, in_background});
    const auto found = answers_.find({command.line, serial});
    if (found == answers_.end() || found->second.replies.empty()) {
      ADD_FAILURE() << "asked what the phone has no answer for: " << command.line << " (" << serial << ")";
      return AdbError("error: no answer\n");
    }
    Answers& answers = found->second;
    const FakeReply reply = answers.replies[std::min(answers.next, answers.replies.size() - 1)];
    ++answers.next;
    return reply;
  }

  std::vector<platform::CommandStatus> Answer(const std::vector<platform::CommandLine>& commands,
                                              const platform::OutputSink& sink, const platform::Tick& tick,
                                              bool in_background) {
    std::vector<platform::CommandStatus> statuses;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const FakeReply reply = ReplyTo(commands[i], in_background);
      // In two pieces, as pipes hand output over: a reader must not take a
      // chunk for a line.
      const std::string_view output = reply.output;
      const std::size_t half = output.size() / 2;
      if (!output.empty()) sink(i, platform::Stream::kOutput, output.substr(0, half));
      if (tick) tick();
      if (output.size() > half) sink(i, platform::Stream::kOutput, output.substr(half));
      if (!reply.errors.empty()) sink(i, platform::Stream::kErrors, reply.errors);
      statuses.push_back(reply.status);
    }
    return statuses;
  }

  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Answers> answers_;
  std::vector<Ran> ran_;
  std::vector<std::optional<platform::CommandLine>> at_interrupt_;
};

// Thrown where the program would end for want of input.
struct InputEnded : std::runtime_error {
  InputEnded() : std::runtime_error("the console's input ended") {}
};

class FakeConsole : public Console {
 public:
  explicit FakeConsole(std::vector<std::string> typed = {}) : typed_(typed.begin(), typed.end()) {}

  // Everything shown, a form feed where the console was cleared.
  const std::string& Shown() const { return shown_; }
  // What is on the console now: all since it was last cleared.
  std::string Screen() const { return shown_.substr(shown_.rfind('\f') + 1); }
  bool AllRead() const { return typed_.empty(); }
  std::size_t SecretReads() const { return secret_reads_; }
  const std::vector<std::string>& Titles() const { return titles_; }
  bool InterruptWordsLeft() const { return interrupt_words_; }

  void WriteLine(std::string_view text) override { shown_.append(text).push_back('\n'); }
  void WriteBytes(platform::Stream, std::string_view bytes) override { shown_.append(bytes); }
  std::optional<std::string> ReadLine() override {
    if (typed_.empty()) return std::nullopt;
    std::string line = std::move(typed_.front());
    typed_.pop_front();
    return line;
  }
  std::optional<std::string> ReadSecretLine(std::string_view question) override {
    WriteLine(question);
    ++secret_reads_;
    return ReadLine();
  }
  void Clear() override { shown_.push_back('\f'); }
  [[noreturn]] void EndProgram() override { throw InputEnded(); }
  void ShowTitle(std::string_view title) override { titles_.emplace_back(title); }
  void ShowTaskbarProgress(std::optional<int>) override {}
  void ClearTaskbarProgress() override {}
  void LeaveAtInterrupt(std::string_view, std::string_view) override { interrupt_words_ = true; }
  void ForgetInterruptWords() override { interrupt_words_ = false; }

 private:
  std::deque<std::string> typed_;
  std::string shown_;
  std::size_t secret_reads_ = 0;
  std::vector<std::string> titles_;
  bool interrupt_words_ = false;
};

inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
