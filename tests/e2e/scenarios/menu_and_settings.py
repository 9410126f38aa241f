"""The menu and its choices: the first start, the lines a choice is read from,
the screens cleared around each action, the help page, the sound setting
and its file, the files that cannot be written, a piped console."""

import os

from checks import Scenarios, check, check_equal
from phone_output import FAKE_COMPILE_OUTPUT, FAKE_DEVICES
from texts import (
    START_TIMES_OFFER,
    COMPILE_DONE, COMPILING, HELP_PAGE, INVALID_CHOICE, columns_of, PRESS_ENTER, SETTINGS_OFF, SETTINGS_ON, TITLE,
    WINDOW_TITLE, compiled_calls, lines, menu, ready_line, script_not_written, settings_not_saved, CHECKING,
    holds_calls,
)
from workspace import Passed
from .common import back_to_menu, end_run

SCENARIOS = Scenarios()
scenario = SCENARIOS


@scenario
def first_start_draws_titled_menu_and_creates_settings(ws):
    term = ws.start()
    term.expect_screen(TITLE + menu("ON"), "the first menu")
    if term.shows_control_sequences:
        # Titled once, then the menu with no clear before it.
        check_equal(term.transcript, TITLE + menu("ON"), "first output")
    else:
        check_equal(term.title(), WINDOW_TITLE, "window title")
    check_equal(ws.read("Kestrova-setting"), SETTINGS_ON, "settings file")
    end_run(term)


# The choice line is trimmed of blanks only and matched exactly.
CHOICE_LINES = [
    (b"3", "speed"), (b"   3", "speed"), (b"3   ", "speed"), (b"  3  ", "speed"),
    (b"\t3", "invalid"), (b"03", "invalid"), (b"3.", "invalid"), ("\uff13".encode(), "invalid"),
    (b"", "invalid"), (b"   ", "invalid"), (b"6", "invalid"), (b"\r3", "invalid"),
]


@scenario
def choice_lines_are_trimmed_of_blanks_only(ws):
    term = ws.start()
    term.expect_screen(TITLE + menu("ON"))
    typed = [(line, outcome) for line, outcome in CHOICE_LINES if term.can_type(line)]
    for line, outcome in typed:
        term.send_line(line)
        expected = COMPILE_DONE if outcome == "speed" else INVALID_CHOICE
        term.expect_screen(expected, f"the {outcome} outcome of {line!r}")
        back_to_menu(term)
    speed_runs = sum(1 for _, outcome in typed if outcome == "speed")
    check_equal(ws.adb_calls(), (["devices -l"] + compiled_calls()) * speed_runs, "adb calls")


@scenario
def every_action_starts_and_ends_on_a_cleared_screen(ws):
    term = ws.start()
    term.expect_screen(TITLE + menu("ON"))
    for choice in ("1", "2", "4", "x"):
        term.send_line(choice)
        term.wait_for(lambda: PRESS_ENTER.encode() in term.screen(), f"the prompt of choice {choice}")
        if not term.shows_control_sequences:
            back_to_menu(term)  # the menu alone on the pane: it was cleared
            continue
        before = len(term.screens())
        back_to_menu(term)
        check_equal(len(term.screens()), before + 1, f"clears between choice {choice}'s prompt and the menu")


@scenario
def help_page_keeps_its_text_then_says_device_and_allow(ws):
    term = ws.start()
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("4")
    term.expect_screen(HELP_PAGE, "the help page")
    shown = term.screen().decode()
    # The text's last words, then its line of two tabs (blanks, or nothing, in a tmux pane).
    last_words = shown.index("形式列出\u3002\n") + len("形式列出\u3002\n")
    below = shown[shown.index("\n", last_words) + 1:]
    check("device (不是" in below and '"允许"' in below and "传输文件" in below,
          f"the device, 允许 and 传输文件 lines below the text: {below!r}")
    # At 80 columns the terminal wraps the text's long lines; with the lines
    # below it, the prompt and the row typed on, the page fits 25 rows.
    rows = sum(max(1, -(-(columns_of(row) + 1) // 80)) for row in shown.split("\n")[:-1]) + 1
    check(rows <= 25, f"the help page takes {rows} rows at 80x25")
    back_to_menu(term)


# Choice 5 from a given settings file: the menu and the file after each toggle.
TOGGLES = [
    (None, "ON", [("OFF", SETTINGS_OFF), ("ON", SETTINGS_ON)]),
    (b'{"NotificationSound":"OFF"}', "OFF", [("ON", SETTINGS_ON)]),  # hand-written form rewritten
    (b'{"NotificationSound":"on"}', "on", [("on", b'{"NotificationSound":"on"}')]),  # unknown value left alone
]


@scenario
def toggle_clears_twice_and_flips_the_stored_setting(ws):
    for initial, shown, toggles in TOGGLES:
        if initial is None:
            ws.remove("Kestrova-setting")
        else:
            ws.write("Kestrova-setting", initial)
        term = ws.start()
        term.expect_screen(TITLE + menu(shown))
        check_equal(ws.read("Kestrova-setting"), initial or SETTINGS_ON, "settings file before any toggle")
        for shown, stored in toggles:
            clears = len(term.screens()) + 1 if term.shows_control_sequences else None
            term.send_line("5")
            if term.shows_control_sequences:
                # The new menu may read the same as the last: the clears tell them apart.
                term.wait_for(lambda: len(term.screens()) > clears, "the two clears")
            term.expect_screen(menu(shown))
            if term.shows_control_sequences:
                check_equal(term.screens()[-2], b"", "screen between the two clears")
            check_equal(ws.read("Kestrova-setting"), stored, f"settings file showing {shown}")
        end_run(term)


@scenario
def settings_are_reread_before_every_menu(ws):
    term = ws.start()
    term.expect_screen(TITLE + menu("ON"))
    steps = [
        (lambda: os.remove(ws.path("Kestrova-setting")), "ON", SETTINGS_ON),
        (lambda: ws.write("Kestrova-setting", b'{"NotificationSound":"OFF"}'), "OFF", b'{"NotificationSound":"OFF"}'),
        (lambda: ws.write("Kestrova-setting", b'{"NotificationSound": "off"}'), "off", b'{"NotificationSound": "off"}'),
        (lambda: ws.write("Kestrova-setting", b"{}"), "ON", SETTINGS_ON),
        (lambda: ws.write("Kestrova-setting", b'{"NotificationSound": "OFF", "x": 1}'), "ON", SETTINGS_ON),
        (lambda: ws.write("Kestrova-setting", b"not json"), "ON", SETTINGS_ON),
    ]
    for edit, shown, stored in steps:
        edit()
        term.send_line("4")
        term.expect_screen(HELP_PAGE)
        back_to_menu(term, shown)
        check_equal(ws.read("Kestrova-setting"), stored, f"settings file showing {shown}")


# --- device actions ---------------------------------------------------------------


@scenario
def connection_check_leaves_device_list_on_screen(ws):
    term = ws.start()
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("1")
    term.expect_screen(FAKE_DEVICES + lines(ready_line(1), "", START_TIMES_OFFER, PRESS_ENTER), "the device list")
    check_equal(ws.adb_calls(), ["devices -l", *holds_calls("FAKE0001")], "adb calls: the list, then what holds")
    back_to_menu(term)


# A folder where a file must be written: the choice that writes it, and what it says.
FOLDERS_IN_THE_WAY = [
    ("Everything.txt", "2", lambda reason: script_not_written("Everything.txt", reason)),
    ("Speed.txt", "3", lambda reason: script_not_written("Speed.txt", reason)),
    ("Kestrova-setting", "5", settings_not_saved),
]


@scenario
def unwritable_files_are_reported_and_nothing_run(ws):
    for folder, choice, message in FOLDERS_IN_THE_WAY:
        ws.remove(folder)
        os.mkdir(ws.path(folder))
        term = ws.start()
        term.expect_screen(TITLE + menu("ON"), f"the menu with {folder} a folder")
        term.send_line(choice)
        term.expect_screen(message(ws.folder_in_the_way()))
        back_to_menu(term)
        check(os.path.isdir(ws.path(folder)), f"the folder {folder} is left alone")
        end_run(term)
        os.rmdir(ws.path(folder))
    check_equal(ws.adb_calls(), [], "adb calls")


@scenario
def piped_console_gets_no_title_and_crlf_lines_work(ws):
    # Input from a file or pipe, as a Windows editor would save it.
    result = ws.run_piped(b"3\r\n\r\n  5 \r\n")
    check_equal(result.returncode, 0, "exit status")
    check_equal(result.stderr, b"", "stderr")
    expected = [menu("ON"), CHECKING, [COMPILING, Passed(FAKE_COMPILE_OUTPUT)], COMPILE_DONE, menu("ON"), b"",
                menu("OFF")]
    check_equal(result.stdout, ws.piped_output(expected), "output")
