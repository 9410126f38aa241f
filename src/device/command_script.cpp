// The script file the compile's command line feeds to the phone's shell.

#include <string>

#include "device_actions.h"
#include "platform/platform.h"

// Returns the reason on failure and nothing on success. The commands are joined without a
// separator, so each must bring its own line end.
std::optional<std::string> WriteCommandScript(std::string_view script_file,
                                              const std::vector<std::string_view>& Commands) {
  std::string script;
  for (const std::string_view command : Commands) script.append(command);
  return platform::WriteWholeFile(std::string(script_file), script);
}
