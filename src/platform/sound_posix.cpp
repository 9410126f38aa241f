// POSIX side of the platform layer, the completion sound: libmpg123 +
// libout123, loaded when the first chime plays. Linked at start, the two
// and what they pull in cost the loader more than the rest of the program's
// start; most starts never play a sound.

#include <dlfcn.h>

#include <memory>
#include <vector>

#include <mpg123.h>
#include <out123.h>

#include "platform.h"

namespace platform {

namespace {

// The functions the chime needs, from the libraries' runtime sonames. The
// headers map a few calls to newer names ("mpg123_param2"): those are the
// ones looked up.
struct SoundLibraries {
  decltype(&::mpg123_new) new_decoder = nullptr;
  decltype(&::mpg123_delete) delete_decoder = nullptr;
  decltype(&::mpg123_param) set_decoder = nullptr;
  decltype(&::mpg123_open) open_file = nullptr;
  decltype(&::mpg123_getformat) get_format = nullptr;
  decltype(&::mpg123_outblock) out_block = nullptr;
  decltype(&::mpg123_read) decode = nullptr;
  decltype(&::out123_new) new_output = nullptr;
  decltype(&::out123_del) delete_output = nullptr;
  decltype(&::out123_param) set_output = nullptr;
  decltype(&::out123_open) open_output = nullptr;
  decltype(&::out123_start) start = nullptr;
  decltype(&::out123_play) play = nullptr;
  decltype(&::out123_drain) drain = nullptr;
  decltype(&::out123_stop) stop = nullptr;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Loaded once, on the first call, by whichever thread makes it; nothing
// when a library or a function is missing, and then no sound ever plays.
// The libraries stay loaded: a chime may play again, or still be playing.
const SoundLibraries* LoadSoundLibraries() {
  static const std::unique_ptr<SoundLibraries> loaded = []() -> std::unique_ptr<SoundLibraries> {
    void* decoder = dlopen("libmpg123.so.0", RTLD_NOW | RTLD_LOCAL);
    void* output = dlopen("libout123.so.0", RTLD_NOW | RTLD_LOCAL);
    if (decoder == nullptr || output == nullptr) return nullptr;
    auto found = std::make_unique<SoundLibraries>();
    SoundLibraries& f = *found;
    const bool all = Find(decoder, "mpg123_new", f.new_decoder) && Find(decoder, "mpg123_delete", f.delete_decoder) &&
                     Find(decoder, "mpg123_param2", f.set_decoder) && Find(decoder, "mpg123_open", f.open_file) &&
                     Find(decoder, "mpg123_getformat", f.get_format) && Find(decoder, "mpg123_outblock", f.out_block) &&
                     Find(decoder, "mpg123_read", f.decode) && Find(output, "out123_new", f.new_output) &&
                     Find(output, "out123_del", f.delete_output) && Find(output, "out123_param2", f.set_output) &&
                     Find(output, "out123_open", f.open_output) && Find(output, "out123_start", f.start) &&
                     Find(output, "out123_play", f.play) && Find(output, "out123_drain", f.drain) &&
                     Find(output, "out123_stop", f.stop);
    return all ? std::move(found) : nullptr;
  }();
  return loaded.get();
}

// The desktop's sound server, else the sound card. Left to choose for itself,
// libout123 also tries JACK, PortAudio and others, which print pages of
// complaints over the program's screen on a machine without sound.
constexpr const char* kDefaultDrivers = "pulse,alsa,oss";

const char* DriverOrDefault(const std::string& driver) { return driver.empty() ? kDefaultDrivers : driver.c_str(); }
const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

bool Play(const SoundLibraries& f, const std::string& path, const SoundOutput& output) {
  const auto free_decoder = [&f](mpg123_handle* decoder) { f.delete_decoder(decoder); };
  const auto free_output = [&f](out123_handle* speaker) { f.delete_output(speaker); };
  std::unique_ptr<mpg123_handle, decltype(free_decoder)> decoder(f.new_decoder(nullptr, nullptr), free_decoder);
  std::unique_ptr<out123_handle, decltype(free_output)> speaker(f.new_output(), free_output);
  if (!decoder || !speaker) return false;
  // Both libraries print their complaints on stderr unless told not to.
  f.set_decoder(decoder.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.);
  f.set_output(speaker.get(), OUT123_FLAGS, OUT123_QUIET, 0., nullptr);
  if (f.open_file(decoder.get(), path.c_str()) != MPG123_OK) return false;

  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (f.get_format(decoder.get(), &rate, &channels, &encoding) != MPG123_OK) return false;
  if (f.open_output(speaker.get(), DriverOrDefault(output.driver), NullIfEmpty(output.device)) != OUT123_OK) {
    return false;
  }
  if (f.start(speaker.get(), rate, channels, encoding) != OUT123_OK) return false;

  std::vector<unsigned char> buffer(f.out_block(decoder.get()));
  for (;;) {
    std::size_t decoded = 0;
    const int result = f.decode(decoder.get(), buffer.data(), buffer.size(), &decoded);
    if (decoded > 0 && f.play(speaker.get(), buffer.data(), decoded) != decoded) return false;
    if (result == MPG123_DONE) break;
    if (result == MPG123_NEW_FORMAT) {
      f.get_format(decoder.get(), &rate, &channels, &encoding);
      f.stop(speaker.get());
      if (f.start(speaker.get(), rate, channels, encoding) != OUT123_OK) return false;
    } else if (result != MPG123_OK) {
      return false;
    }
  }
  f.drain(speaker.get());
  // Stopped before out123_del: after a drain, closing alone opens the device
  // once more, and an ALSA file device is then truncated.
  f.stop(speaker.get());
  return true;
}

}  // namespace

bool PlaySoundFile(const std::string& path, const SoundOutput& output) {
  const SoundLibraries* libraries = LoadSoundLibraries();
  return libraries != nullptr && Play(*libraries, path, output);
}

}  // namespace platform
