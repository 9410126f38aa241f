// The parts of the platform layer that standard C++ already makes portable.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "file_error.h"
#include "platform.h"

// _Exit skips the leak check that a sanitizer runs at a normal exit: builds
// with one run it themselves (GCC and Clang name AddressSanitizer each their
// own way).
#if defined(__SANITIZE_ADDRESS__)
#define KESTROVA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KESTROVA_LEAK_CHECK 1
#endif
#endif
#ifdef KESTROVA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

void EndProgram() {
  std::fflush(nullptr);
#ifdef KESTROVA_LEAK_CHECK
  __lsan_do_leak_check();
#endif
  // No static destructors: a notification thread may still be inside the
  // sound libraries, and their global state must not be torn down under it.
  std::_Exit(0);
}

std::optional<std::string> ReadWholeFile(const std::string& name) {
  // Only a regular file has an end to read to: a FIFO would block the
  // program before its first menu, a device like /dev/zero fill its memory.
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error)) return std::nullopt;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  std::size_t got = 0;
  // fread comes back short only at the end or on an error: no further read
  // is needed to learn it.
  do {
    got = std::fread(chunk, 1, sizeof chunk, file);
    bytes.append(chunk, got);
  } while (got == sizeof chunk);
  const bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

std::optional<std::string> WriteWholeFile(const std::string& name, std::string_view bytes) {
  // Opening a FIFO to write waits for a reader forever, and a device would
  // swallow the bytes: neither keeps them. A folder fails to open by itself.
  std::error_code error;
  const auto status = std::filesystem::status(name, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
      !std::filesystem::is_directory(status))
    return "Not a regular file";
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return FileErrorText(errno);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    const int write_error = errno;
    std::fclose(file);
    return FileErrorText(write_error);
  }
  // Buffered bytes may only reach the disk at close, so its failure counts too.
  if (std::fclose(file) != 0) return FileErrorText(errno);
  return std::nullopt;
}

namespace {
// Never destroyed: a sound may still be playing while the program exits.
SoundOutput& ChosenSoundOutput() {
  static auto* output = new SoundOutput;
  return *output;
}
}  // namespace

const SoundOutput& DefaultSoundOutput() { return ChosenSoundOutput(); }

void SetDefaultSoundOutput(SoundOutput output) { ChosenSoundOutput() = std::move(output); }

bool FileExists(const std::string& name) {
  std::error_code error;
  return std::filesystem::exists(name, error);
}

void RemoveFile(const std::string& name) {
  std::error_code error;
  std::filesystem::remove(name, error);
}

}  // namespace platform
