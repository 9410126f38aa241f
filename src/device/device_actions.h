#pragma once

// The menu actions that talk to the phone through adb, a file each
// (check_connection.cpp, compile_action.cpp, pair_phone.cpp), and the script the compile
// hands the phone's shell (command_script.cpp).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/compile/compile_profiles.h"

// Menu choice 1: lists the attached devices. With none listed, it offers
// wireless debugging (PairPhone), whose invalid answers get the menu's own
// screen for that (`ShowInvalidChoice`); with one phone ready, timing how
// fast its apps start, the window title `program_title` again afterwards.
void CheckConnection(const std::function<void()>& ShowInvalidChoice, std::string_view program_title);

// Wireless debugging, offered where no phone is usable: the steps on the
// phone, `adb pair` with the address and code the user types, then
// `adb connect` and the list of devices. An answer that is no address or
// code gets `ShowInvalidChoice` and runs nothing; an empty one goes back.
void PairPhone(const std::function<void()>& ShowInvalidChoice);

// Menu choices 2 and 3. `NotificationSound` is the sound setting of this menu
// pass; the completion sound plays only when it is exactly "ON". With two or
// more phones ready (and no ANDROID_SERIAL set), the user picks one or all;
// an answer that matches nothing gets the menu's own screen for that
// (`ShowInvalidChoice`), then the list again. While the phones compile, the
// window title is `program_title` followed by how far they have got;
// afterwards it is `program_title` again.
void RunCompile(const CompileProfile& profile, const std::string& NotificationSound, std::string_view program_title,
                const std::function<void()>& ShowInvalidChoice);

// Creates or truncates the script file and writes the commands one after the
// other, with nothing added. Returns the reason when that fails.
std::optional<std::string> WriteCommandScript(std::string_view script_file,
                                              const std::vector<std::string_view>& Commands);
