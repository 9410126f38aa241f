// The script file the compile's command line feeds to the phone's shell.

#include <string>

#include "compile_profiles.h"
#include "device/device_actions.h"
#include "device/phone/package_name.h"
#include "platform/platform.h"

// Joins the commands with nothing between them, so each must bring its own line end. A returned
// value is the reason the file was not written.
std::optional<std::string> WriteCommandScript(std::string_view script_file,
                                              const std::vector<std::string_view>& Commands) {
  std::string script;
  for (const std::string_view command : Commands) script.append(command);
  return platform::WriteWholeFile(std::string(script_file), script);
}

GoOnScript GoOnScriptFor(const CompileProfile& profile, const std::vector<std::string>& apps) {
  GoOnScript script;
  // Counted ahead of the lines, as each one prints the total: three names with one invalid give
  // 1/2 and 2/2, and left_out 1.
  for (const std::string& app : apps) script.apps += IsPackageName(app) ? 1 : 0;
  script.left_out = apps.size() - script.apps;
  const std::string total = std::to_string(script.apps);
  std::size_t number = 0;
  for (const std::string& app : apps) {
    // The name becomes part of a shell line, so one that fails the check is never written.
    if (!IsPackageName(app)) continue;
    script.text.append("echo ").append(std::to_string(++number)).append("/").append(total).append(": ").append(app);
    script.text.append("; cmd package compile -m ").append(profile.filter).append(" -f ").append(app).append("\n");
  }
  script.text.append("echo ").append(kEndMarker).append("0\n");
  return script;
}

// The first phone uses the profile's own file; index 1 turns "a.sh" into "a-2.sh". The name needs
// a dot, or the last substr throws.
std::string ScriptFileOf(const CompileProfile& profile, std::size_t index) {
  if (index == 0) return std::string(profile.script_file);
  const std::string_view file = profile.script_file;
  const std::size_t dot = file.rfind('.');
  return std::string(file.substr(0, dot)) + "-" + std::to_string(index + 1) + std::string(file.substr(dot));
}
