#include "qr_code.h"

#include <qrencode.h>

#include <memory>
#include <string>

std::optional<QrModules> EncodeQr(std::string_view text) {
  // The library reads a C string: a text with a NUL in it would be cut short.
  if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string terminated(text);
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString8bit(terminated.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
  if (!code || code->width <= 0) return std::nullopt;
  QrModules modules;
  modules.size = static_cast<std::size_t>(code->width);
  modules.dark.reserve(modules.size * modules.size);
  // Bit 0 of each byte is the module's colour; the others say what part of
  // the code it belongs to.
  for (std::size_t at = 0; at < modules.size * modules.size; ++at) modules.dark.push_back((code->data[at] & 1U) != 0);
  return modules;
}
