// The parts of the platform layer that standard C++ already makes portable.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform.h"

namespace platform {

void WaitForEnter() {
  if (!ReadLine()) EndProgram();
}

void EndProgram() {
  std::fflush(nullptr);
  // No static destructors: a notification thread may still be inside the
  // sound libraries, and their global state must not be torn down under it.
  std::_Exit(0);
}

std::optional<std::string> ReadWholeFile(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  const bool failed = std::ferror(file);  // a folder opens, then fails here
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

std::optional<std::string> WriteWholeFile(const std::string& name, std::string_view bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return std::strerror(errno);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    const int write_error = errno;
    std::fclose(file);
    return std::strerror(write_error);
  }
  // Buffered bytes may only reach the disk at close, so its failure counts too.
  if (std::fclose(file) != 0) return std::strerror(errno);
  return std::nullopt;
}

bool FileExists(const std::string& name) {
  std::error_code error;
  return std::filesystem::exists(name, error);
}

}  // namespace platform
