#pragma once

// What a compile's reader hands on to show, gathered in one string.

#include <string>
#include <string_view>

#include "device/phone/compile_output.h"

inline CompileOutputReader::ShowBytes AppendTo(std::string& shown) {
  return [&shown](std::string_view piece) { shown.append(piece); };
}
