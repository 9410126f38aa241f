#pragma once

// The menu actions that talk to the phone through adb, a file each
// (check_connection.cpp, compile_action.cpp, pair_phone.cpp), and the script the compile
// hands the phone's shell (command_script.cpp).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device_io.h"

// The profiles themselves: device/compile/compile_profiles.h.
struct CompileProfile;

// Each action runs its commands and shows them through `io`; without it,
// the program's own (RealDeviceIo).

// Menu choice 1: lists the attached devices. With none listed, it offers
// wireless debugging (PairPhone).
void CheckConnection();
void CheckConnection(const DeviceIo& io);

// Wireless debugging, offered where no phone is usable: the steps on the
// phone, `adb pair` with the address and code the user types, then
// `adb connect` and menu choice 1's screen. An answer that is no address or
// code gets the invalid-choice screen and runs nothing; an empty one goes
// back.
void PairPhone(const DeviceIo& io);

// Menu choices 2 and 3. `NotificationSound` is the sound setting of this menu
// pass; the completion sound plays only when it is exactly "ON". With two or
// more phones ready (and no ANDROID_SERIAL set), the user picks one or all;
// an answer that matches nothing gets the invalid-choice screen, then the
// list again. While the phones compile, the window title is the program's
// followed by how far they have got; afterwards it is the program's again.
void RunCompile(const CompileProfile& profile, const std::string& NotificationSound);
void RunCompile(const DeviceIo& io, const CompileProfile& profile, const std::string& NotificationSound);

// Creates or truncates the script file and writes the commands one after the
// other, with nothing added. Returns the reason when that fails.
std::optional<std::string> WriteCommandScript(std::string_view script_file,
                                              const std::vector<std::string_view>& Commands);
