// Windows side of the platform layer, the completion sound: MCI (winmm).

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <mutex>

#include "console_win32.h"
#include "platform.h"
#include "platform_win32.h"

namespace platform {

using win32::Widen;

namespace {

// --- Sound -----------------------------------------------------------------

MCIERROR SendMci(const std::wstring& command) { return mciSendStringW(command.c_str(), nullptr, 0, nullptr); }

// MCI aliases are process-wide; two sounds may play at once.
std::wstring NewSoundAlias() {
  static std::atomic<unsigned> sounds_opened{0};
  return L"snd_" + std::to_wstring(++sounds_opened);
}

std::wstring FullPath(const std::string& path) {
  std::wstring relative = Widen(path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return relative;
  full.resize(length);
  return full;
}

// Opening builds a sound's playback graph on Wine's DirectSound, closing
// tears it down; done by two threads at once, that has crashed. So sounds open
// and close one at a time, and still play together.
std::mutex& GraphChanges() {
  static std::mutex graph_changes;
  return graph_changes;
}

std::wstring ShortPath(const std::wstring& path) {
  std::wstring short_form(GetShortPathNameW(path.c_str(), nullptr, 0), L'\0');
  if (short_form.empty()) return {};
  const DWORD length = GetShortPathNameW(path.c_str(), short_form.data(), static_cast<DWORD>(short_form.size()));
  short_form.resize(length < short_form.size() ? length : 0);
  return short_form;
}

bool OpenSound(const std::string& path, const std::wstring& alias) {
  const std::wstring full = FullPath(path);
  const std::wstring file =
      win32::MciPath(full, full.size() > win32::kMciLongestPath ? ShortPath(full) : L"", Widen(path));
  const std::lock_guard<std::mutex> lock(GraphChanges());
  return SendMci(L"open \"" + file + L"\" type mpegvideo alias " + alias) == 0;
}

void CloseSound(const std::wstring& alias) {
  const std::lock_guard<std::mutex> lock(GraphChanges());
  SendMci(L"close " + alias);
}

}  // namespace

namespace win32 {

std::wstring MciPath(std::wstring_view full, std::wstring_view short_form, std::wstring_view as_given) {
  if (full.size() <= kMciLongestPath) return std::wstring(full);
  if (!short_form.empty() && short_form.size() <= kMciLongestPath) return std::wstring(short_form);
  return std::wstring(as_given);
}

}  // namespace win32

bool PlaySoundFile(const std::string& path, const SoundOutput& output) {
  // MCI plays on the system's output only; it has no driver that writes a file.
  if (!output.driver.empty() || !output.device.empty()) return false;
  const std::wstring alias = NewSoundAlias();
  if (!OpenSound(path, alias)) return false;
  const bool played = SendMci(L"play " + alias + L" wait") == 0;
  CloseSound(alias);
  return played;
}
}  // namespace platform
