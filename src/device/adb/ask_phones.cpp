#include "ask_phones.h"

#include <utility>

#include "capture.h"

std::vector<PhoneAnswer> AskPhones(CommandRunner run, const char* command, const std::vector<Environment>& phones,
                                   std::chrono::milliseconds time_limit, std::size_t max_bytes) {
  std::vector<platform::CommandLine> commands;
  commands.reserve(phones.size());
  for (const Environment& phone : phones) commands.push_back({command, phone, time_limit});
  std::vector<Capture> outputs(phones.size(), Capture(max_bytes));
  const std::vector<platform::CommandStatus> statuses =
      run(commands, [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        if (stream == platform::Stream::kOutput) outputs[index].Add(bytes);
      });
  std::vector<PhoneAnswer> answers;
  answers.reserve(phones.size());
  for (std::size_t i = 0; i < phones.size(); ++i) answers.push_back({statuses[i], std::move(outputs[i]).Take()});
  return answers;
}
