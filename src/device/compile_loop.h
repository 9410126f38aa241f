#pragma once

// The compile itself, on one phone or on several at once: one adb per phone,
// each phone's output read on the way for its verdicts, its end marker and
// how far it got, and reported to a presenter (compile_presenter.h), which
// alone writes on the console.

#include <string_view>
#include <vector>

#include "adb_commands.h"
#include "device/screens/compile_result.h"

// `phones`: how each phone is named to adb (an empty environment: the one
// adb picks itself). Asks each phone for its package count first, without
// showing a thing, then has them all compile; while they do, the window
// title is `program_title` followed by how far they have got.
std::vector<CompileResult> CompileOnPhones(std::string_view command_line, const std::vector<Environment>& phones,
                                           std::string_view program_title);
