#!/usr/bin/env python3
"""The end-to-end scenarios only the Windows build has, under Wine: the
console's input mode around commands, a network folder as the working
directory, adb.exe missing where the zip should have put it, output in the
console's code page and output that ends inside a character. Run one by name
(or list them), as tests/e2e/run_scenario.py."""

import os
import sys

os.environ["KESTROVA_E2E_COLUMNS"] = "120"  # Wine's console is the tmux pane's width (tmux_terminal.WIDTH)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from checks import Scenarios, check, check_equal, report, runner_arguments  # noqa: E402
from phone import ART, Phone, failing  # noqa: E402
from phone_output import FAKE_COMPILE_OUTPUT, FAKE_DEVICES, art_lines  # noqa: E402
from scenarios.common import back_to_menu  # noqa: E402
from scenarios.wireless_debugging import CODE, PAIRING_ADDRESS, expect_code_asked, open_pairing  # noqa: E402
from texts import (  # noqa: E402
    ADB_MISSING_HERE, ADB_MISSING_IN_ZIP, CHECKING, COMPILE_ADB_MISSING_HERE, COMPILE_ADB_MISSING_IN_ZIP, COMPILING,
    NEEDS_LOCAL_FOLDER, PRESS_ENTER, SETTINGS_OFF, SPEED_SCRIPT,
    TITLE, WINDOW_TITLE, WINE_CMD_NOT_FOUND_ZH, apps_failed, lines, menu,
)
from own_network import NotInItsOwnNetwork, network_for  # noqa: E402
from mdns_responder import PAIRING, Responder  # noqa: E402
from workspace import Workspace, windows_path  # noqa: E402

SCENARIOS = Scenarios()
scenario = SCENARIOS

ENABLE_QUICK_EDIT_MODE = 0x40
ENABLE_EXTENDED_FLAGS = 0x80

# A choice that runs adb, and the first line adb prints for it.
ADB_CHOICES = [("1", FAKE_DEVICES.split(b"\n")[0]), ("2", FAKE_COMPILE_OUTPUT.split(b"\n")[0]),
               ("3", FAKE_COMPILE_OUTPUT.split(b"\n")[0])]


def input_modes_of_adb(ws):
    """The console's input mode as each adb call started, as the stand-in
    read it: {call: {mode, ...}}."""
    modes = {}
    with open(os.path.join(ws.record, "input-modes.txt")) as record:
        for line in record.read().splitlines():
            mode, _, call = line.partition(" ")
            modes.setdefault(call, set()).add(int(mode, 16))
    return modes


@scenario
def quick_edit_is_off_only_while_adb_runs(ws, watch):
    mode_file = os.path.join(ws.root, "console-mode")

    def mode():
        with open(mode_file) as current:
            return int(current.read(), 16)

    # adb waits before each line, so its first line shows it still running.
    term = ws.start_command([*ws.wine, watch, windows_path(mode_file), windows_path(ws.kestrova)],
                            Phone(delay_ms=400))
    term.expect_screen(TITLE + menu("ON"))
    # The watcher writes the mode within its polling time after a change: the
    # one made while the title's command ran may reach the file after the menu.
    term.wait_for(lambda: mode() & ENABLE_QUICK_EDIT_MODE, "QuickEdit on in the console to begin with")
    users_mode = mode()
    while_adb_runs = (users_mode | ENABLE_EXTENDED_FLAGS) & ~ENABLE_QUICK_EDIT_MODE
    for choice, _ in ADB_CHOICES[:2]:
        term.send_line(choice)
        term.wait_for(lambda: term.screen().endswith(PRESS_ENTER.encode() + b"\n"), f"the prompt of choice {choice}")
        term.wait_for(lambda: mode() == users_mode, f"the user's mode back after choice {choice}")
        back_to_menu(term)
    # Ctrl+C while adb runs ends the program; the mode comes back all the same.
    choice, first_line = ADB_CHOICES[2]
    term.send_line(choice)
    term.wait_for(lambda: first_line in term.screen(), "adb's first line")
    term.send_interrupt()
    term.wait_exit()
    check_equal(hex(mode()), hex(users_mode), "input mode once Ctrl+C has ended the program")
    # What adb saw as it ran, every time: QuickEdit off, the rest as the user has it.
    for call, modes in input_modes_of_adb(ws).items():
        check_equal(sorted(map(hex, modes)), [hex(while_adb_runs)], f"input mode while adb {call} ran")


@scenario
def quick_edit_is_off_while_adb_runs_with_input_from_a_file(ws, watch):
    # Input redirected: a click into the window still selects text and
    # stalls the compile, so QuickEdit goes off all the same.
    mode_file = os.path.join(ws.root, "console-mode")
    typed = os.path.join(ws.root, "typed.txt")
    with open(typed, "wb") as file:
        file.write(b"2\r\n\r\n")

    def mode():
        with open(mode_file) as current:
            return int(current.read(), 16)

    first_line = FAKE_COMPILE_OUTPUT.split(b"\n")[0]
    term = ws.start_command([*ws.wine, watch, windows_path(mode_file), windows_path(ws.kestrova), windows_path(typed)],
                            Phone(delay_ms=400))
    term.wait_for(lambda: first_line in term.screen(), "adb's first line")
    check(not mode() & ENABLE_QUICK_EDIT_MODE, f"QuickEdit off while adb runs (mode {mode():#x})")
    check_equal(term.wait_exit(), 0, "exit status at the end of the file")
    check(mode() & ENABLE_QUICK_EDIT_MODE, f"QuickEdit on again once the program has ended (mode {mode():#x})")


ENABLE_ECHO_INPUT = 0x4


# W asks the network for the phone.
@SCENARIOS.on_the_network
def console_echo_comes_back_after_the_code_question(ws, watch):
    # Enter and Ctrl+C: the end of input cannot be typed in Wine's console.
    mode_file = os.path.join(ws.root, "console-mode")

    def mode():
        with open(mode_file) as current:
            return int(current.read(), 16)

    term = ws.start_command([*ws.wine, watch, windows_path(mode_file), windows_path(ws.kestrova)],
                            Phone(pair_code=CODE, phones=[]))
    term.expect_screen(TITLE + menu("ON"))
    for way, leave in [("Enter", lambda: term.send_line("")), ("Ctrl+C", term.send_interrupt)]:
        open_pairing(ws, term)
        term.send_line(PAIRING_ADDRESS)
        expect_code_asked(ws, term, PAIRING_ADDRESS)
        term.wait_for(lambda: not mode() & ENABLE_ECHO_INPUT, "the keys typed not shown at the code question")
        leave()
        if way == "Enter":
            term.expect_screen(menu("ON"), "the menu after Enter")
        else:
            term.wait_exit()
        term.wait_for(lambda: mode() & ENABLE_ECHO_INPUT, f"the keys typed shown again after {way}")


# Wine's console takes the pane's terminal for its own only at the program's
# first read: a screen shown seconds before it (Kestrova's first menu under
# load) is typed at while the terminal still turns Enter into a line feed.
SLOW_FIRST_READ = 'echo ready& ping -n 4 127.0.0.1 >nul& set /p typed=& call echo got %typed%& set /p typed='


@scenario
def a_line_typed_before_the_first_read_is_taken(ws, watch):
    term = ws.start_command([*ws.wine, "cmd", "/d", "/c", SLOW_FIRST_READ])
    term.wait_for(lambda: term.screen().startswith(b"ready\n"), "the screen before the first read")
    term.send_line("2")
    term.wait_for(lambda: b"got 2\n" in term.screen(), "the typed line taken")
    term.send_line("")
    check_equal(term.wait_exit(), 0, "exit status")


# Wine in Chinese: its console has code page 936 (GBK). LOCPATH: where the
# host locale is (given on the command line).
CHINESE = {"KESTROVA_WINE_LANG": "zh_CN.UTF-8"}
GBK_TEXT = "进度 编译应用 完成\n"


@scenario
def gbk_from_cmd_and_adb_reads_as_chinese(ws, watch):
    # cmd.exe writes its message to adb's error stream: here it reaches the
    # console as well (the pane's stderr is a file of Wine's own messages).
    term = ws.start_command([*ws.wine, "cmd", "/c", f"{windows_path(ws.kestrova)} 2>&1"], **CHINESE,
                            **ws.without_adb())
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("1")
    missing = ws.adb_missing_lines()
    term.wait_for(lambda: term.screen().endswith(lines(*missing, "", PRESS_ENTER)), "the not-found line")
    check_equal(term.screen(), lines(WINE_CMD_NOT_FOUND_ZH, *missing, "", PRESS_ENTER), "cmd.exe's message")
    back_to_menu(term)
    term.close()
    # The same from the stand-in, a byte at a time: no character is cut.
    term = ws.start(ART, failing("com.android.phone"), Phone(chunk_bytes=1), ws.output_file(GBK_TEXT.encode("gbk")),
                    **CHINESE)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    phone_lines = art_lines(["com.android.phone"])
    output = lines(phone_lines[0]) + GBK_TEXT.encode() + lines(*phone_lines[1:])
    term.expect_screen(COMPILING + output + apps_failed("com.android.phone"), "the stand-in's GBK as Chinese")


# A Chinese console (code page 936, which has the lower half block "▄" but
# not the upper one): the QR code still reads off the screen, and pairs.
@SCENARIOS.on_the_network
def qr_code_reads_off_a_chinese_console(ws, watch):
    with Responder() as responder:
        term = ws.start(Phone(phones=[]), **CHINESE)
        term.expect_screen(TITLE + menu("ON"))
        name, password = open_pairing(ws, term)
        responder.advertise(PAIRING, name, 37123)
        term.wait_for(lambda: ws.adb_calls()[-1:] == [f"pair 127.0.0.1:37123 {password}"],
                      "adb pair with the code's password")
        term.close()


@scenario
def output_ending_inside_a_character_still_shows_its_start(ws, watch):
    # The phone's output ends on the first two bytes of 你 (E4 BD A0).
    term = ws.start(ART, Phone(package_count=1), failing("com.example.app1"), ws.output_file(b"cut \xe4\xbd"))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.wait_for(lambda: term.screen_ends_with(apps_failed("com.example.app1", of=1)), "the verdict")
    last_line = term.screen().decode().splitlines()[2]
    check(last_line.startswith("cut ") and len(last_line) > len("cut "),
          f"the cut character's bytes after the output's last text: {last_line!r}")


@scenario
def network_folder_runs_nothing_but_menu_and_settings_work(ws, watch):
    # Wine reaches \\localhost\SHARE through the prefix's dosdevices/unc folder.
    share = os.path.basename(ws.root)
    link = os.path.join(ws.wine[1], "prefix", "dosdevices", "unc", "localhost", share)
    os.makedirs(os.path.dirname(link), exist_ok=True)
    os.symlink(ws.work, link)
    try:
        term = ws.start_command(
            [*ws.wine, "cmd", "/c", f"cd /d \\\\localhost\\{share} && {windows_path(ws.kestrova)}"])
        term.expect_screen(TITLE + menu("ON"), "the menu in a network folder")
        check_equal(term.title(), WINDOW_TITLE, "window title")
        for choice in ("1", "2", "3"):
            term.send_line(choice)
            term.expect_screen(lines(NEEDS_LOCAL_FOLDER, PRESS_ENTER), f"the refusal of choice {choice}")
            back_to_menu(term)
        term.send_line("5")
        term.expect_screen(menu("OFF"), "the menu after the toggle")
        check_equal(ws.read("Kestrova-setting"), SETTINGS_OFF, "settings file in the network folder")
        check_equal(ws.adb_calls(), [], "adb calls")
        check_equal([name for name in ("Everything.txt", "Speed.txt") if ws.read(name) is not None], [],
                    "script files written")
    finally:
        os.remove(link)


# Where kestrova.exe runs without adb.exe beside it or on the PATH: whether
# its working folder lies in the temp folder (where archive programs put a
# file opened from inside a zip), and what it says.
# where: (in the temp folder, choice 1's lines, the compile's: the cause first, that nothing was compiled)
ADB_MISSING_PLACES = [
    ("inside the temp folder", True, ADB_MISSING_IN_ZIP, COMPILE_ADB_MISSING_IN_ZIP),
    ("outside the temp folder", False, ADB_MISSING_HERE, COMPILE_ADB_MISSING_HERE),
]


@scenario
def missing_adb_names_the_zips_next_step(ws, watch):
    elsewhere = os.path.join(ws.root, "other-temp")
    os.mkdir(elsewhere)
    for where, in_temp, missing, compile_missing in ADB_MISSING_PLACES:
        # The temp folder as Windows finds it: TMP, else TEMP.
        temp = windows_path(ws.root if in_temp else elsewhere)
        term = ws.start_command(
            [*ws.wine, "cmd", "/c", f"set TMP={temp}&& set TEMP={temp}&& {windows_path(ws.kestrova)}"],
            **ws.without_adb())
        term.expect_screen(TITLE + menu("ON"), f"the menu {where}")
        term.send_line("1")
        term.wait_for(lambda: term.screen().endswith(lines(*missing, "", PRESS_ENTER)), f"choice 1 {where}")
        back_to_menu(term)
        term.send_line("3")
        term.wait_for(lambda: term.screen().endswith(lines("", *compile_missing, PRESS_ENTER)), f"choice 3 {where}")
        check(term.screen().startswith(CHECKING), f"the checks' line above the next step, no compile's {where}")
        back_to_menu(term)
        check_equal(ws.read("Speed.txt"), SPEED_SCRIPT, f"script written before the attempt {where}")
        ws.remove("Speed.txt")
        term.close()


def main():
    args = runner_arguments(SCENARIOS, lambda parser: (
        parser.add_argument("--wine", nargs=2, metavar=("WINE_RUN", "FOLDER"), required=False),
        parser.add_argument("--watch", help="console-watch.exe"),
        parser.add_argument("--locales", help="the host locales compiled for Wine's languages"),
    ))
    CHINESE["LOCPATH"] = args.locales
    try:
        with network_for(args.name, SCENARIOS, args.wine):
            workspace = Workspace(args.kestrova, args.adb_dir, args.tone, args.wine)
            try:
                return report(args.name, lambda: SCENARIOS[args.name](workspace, windows_path(args.watch)),
                              workspace.stand_in_refusals)
            finally:
                workspace.close()
    except NotInItsOwnNetwork as refused:
        print(f"FAILED {refused}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
