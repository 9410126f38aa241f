/*
 * Turns one question into a command line per phone, runs them together through the runner, and
 * sorts the arriving bytes by phone index into a capture and a trouble reader. The answers are put
 * together only once the run has returned.
 */
#include "ask_phones.h"

#include <utility>

#include "capture.h"

std::vector<PhoneAnswer> AskPhones(CommandRunner& runner, const AdbQuestion& question,
                                   const std::vector<Environment>& phones, const platform::OutputSink& watch) {
  std::vector<platform::CommandLine> commands;
  commands.reserve(phones.size());
  for (const Environment& phone : phones) commands.push_back({question.line, phone, question.time_limit});
  std::vector<Capture> outputs(phones.size(), Capture(question.max_bytes));
  std::vector<AdbTroubleReader> troubles(phones.size());
  // The watcher also gets bytes the capture will drop. With max_bytes 4, two chunks of 3 bytes
  // leave 4 kept and the capture marked as cut.
  const platform::OutputSink sink = [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
    if (watch) watch(index, stream, bytes);
    if (stream == platform::Stream::kErrors) troubles[index].Feed(bytes);
    if (stream == platform::Stream::kOutput || question.errors_in_output) outputs[index].Add(bytes);
  };
  const std::vector<platform::CommandStatus> statuses =
      question.in_background ? runner.RunInBackground(commands, sink) : runner.Run(commands, sink);
  std::vector<PhoneAnswer> answers;
  answers.reserve(phones.size());
  for (std::size_t i = 0; i < phones.size(); ++i) {
    const bool cut = outputs[i].Cut();
    answers.push_back({statuses[i], std::move(outputs[i]).Take(), cut, troubles[i].Troubles()});
  }
  return answers;
}
