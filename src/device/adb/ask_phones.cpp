#include "ask_phones.h"

std::vector<PhoneAnswer> AskPhones(CommandRunner run, const char* command, const std::vector<Environment>& phones,
                                   std::chrono::milliseconds time_limit, std::size_t max_bytes) {
  std::vector<platform::CommandLine> commands;
  commands.reserve(phones.size());
  for (const Environment& phone : phones) commands.push_back({command, phone, time_limit});
  std::vector<PhoneAnswer> answers(phones.size());
  const std::vector<platform::CommandStatus> statuses =
      run(commands, [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        std::string& output = answers[index].output;
        if (stream == platform::Stream::kOutput && output.size() < max_bytes) {
          output.append(bytes.substr(0, max_bytes - output.size()));
        }
      });
  for (std::size_t i = 0; i < answers.size(); ++i) answers[i].status = statuses[i];
  return answers;
}
