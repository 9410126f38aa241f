// POSIX side of the platform layer, the completion sound: libmpg123 +
// libout123.

#include <memory>
#include <mutex>
#include <vector>

#include <mpg123.h>
#include <out123.h>

#include "platform.h"

namespace platform {

namespace {

struct DecoderDeleter {
  void operator()(mpg123_handle* decoder) const { mpg123_delete(decoder); }
};
struct OutputDeleter {
  void operator()(out123_handle* output) const { out123_del(output); }
};

// The desktop's sound server, else the sound card. Left to choose for itself,
// libout123 also tries JACK, PortAudio and others, which print pages of
// complaints over the program's screen on a machine without sound.
constexpr const char* kDefaultDrivers = "pulse,alsa,oss";

const char* DriverOrDefault(const std::string& driver) { return driver.empty() ? kDefaultDrivers : driver.c_str(); }
const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// out123_open walks the driver list with strtok, whose place in the list is
// one for the whole process: two chimes opening at once would each take
// drivers off the other's list, or read it after it is freed. One open at a
// time; the sounds themselves still play side by side.
int OpenOutput(out123_handle* speaker, const SoundOutput& output) {
  static std::mutex opening;
  const std::lock_guard<std::mutex> one_at_a_time(opening);
  return out123_open(speaker, DriverOrDefault(output.driver), NullIfEmpty(output.device));
}

}  // namespace

bool PlaySoundFile(const std::string& path, const SoundOutput& output) {
  std::unique_ptr<mpg123_handle, DecoderDeleter> decoder(mpg123_new(nullptr, nullptr));
  std::unique_ptr<out123_handle, OutputDeleter> speaker(out123_new());
  if (!decoder || !speaker) return false;
  // Both libraries print their complaints on stderr unless told not to.
  mpg123_param(decoder.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.);
  out123_param_int(speaker.get(), OUT123_FLAGS, OUT123_QUIET);
  if (mpg123_open(decoder.get(), path.c_str()) != MPG123_OK) return false;

  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(decoder.get(), &rate, &channels, &encoding) != MPG123_OK) return false;
  if (OpenOutput(speaker.get(), output) != OUT123_OK) return false;
  if (out123_start(speaker.get(), rate, channels, encoding) != OUT123_OK) return false;

  std::vector<unsigned char> buffer(mpg123_outblock(decoder.get()));
  for (;;) {
    std::size_t decoded = 0;
    const int result = mpg123_read(decoder.get(), buffer.data(), buffer.size(), &decoded);
    if (decoded > 0 && out123_play(speaker.get(), buffer.data(), decoded) != decoded) return false;
    if (result == MPG123_DONE) break;
    if (result == MPG123_NEW_FORMAT) {
      mpg123_getformat(decoder.get(), &rate, &channels, &encoding);
      out123_stop(speaker.get());
      if (out123_start(speaker.get(), rate, channels, encoding) != OUT123_OK) return false;
    } else if (result != MPG123_OK) {
      return false;
    }
  }
  out123_drain(speaker.get());
  // Stopped before out123_del: after a drain, closing alone opens the device
  // once more, and an ALSA file device is then truncated.
  out123_stop(speaker.get());
  return true;
}
}  // namespace platform
