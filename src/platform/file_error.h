#pragma once

// The system's reason why a file could not be written, for common.cpp's
// portable file code; each system's file gives it in the user's language
// where the system has it so.

#include <string>

namespace platform {

// The reason for the failure that just set `error_number` (errno).
std::string FileErrorText(int error_number);

}  // namespace platform
