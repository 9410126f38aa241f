"""The screens end to end: each scenario drives the real program in a
terminal and checks what it shows and what it leaves behind."""

import os
import random
import re
import time

from checks import TITLE_PACE, NotOnThisSystem, Scenarios, check, check_equal, check_same_bytes, wait_for_title
from texts import (
    ASK_CONNECT_ADDRESS, ASK_PAIRING_CODE, CLEAR, COMPILE_DONE, COMPILING, CONNECTED, CONNECT_ADDRESS_GONE,
    CONNECT_STEPS, EVERYTHING_SCRIPT, FAKE_COMPILE_OUTPUT, FAKE_DEVICES, FAKE_PACKAGES, HEALTH_QUERY, HELP_PAGE,
    HINT_MORE_THAN_ONE, HINT_NO_DEVICE, HINT_OFFLINE, HINT_OTHER_ADB, HINT_UNAUTHORIZED, INVALID_CHOICE,
    NOT_TRUSTED, NO_ANSWER, NO_PAIR_IN_ZIP, NO_PAIR_ON_PATH, PAIRING_ADDRESS_GONE, PAIR_AGAIN_OFFER, PRESS_ENTER,
    RECORD_QUERY, RESET_SCRIPT, SETTINGS_OFF, SETTINGS_ON, SPACE_QUERY, SPEED_SCRIPT, START_TIMES_OFFER, TITLE, UNDONE,
    WINDOW_TITLE, WIRELESS_OFFER, WRONG_CODE, all_phones_done, all_phones_failed, apps_failed, apps_not_compiled,
    compile_calls, compile_cut_short, compile_done_beside, compile_failed, compile_failed_with_hint, compiled_calls, connecting,
    cut_short_lines, device_list_screen, done_short_of_space, failed_apps_lines, fake_device_rows, fake_phones,
    go_on_offer, health_warning, lines, low_battery, low_space, menu, no_usable_phone, not_compiled_lines, pairing,
    pairing_screen, progress_count, progress_counts, script_not_written, settings_not_saved, space_too_low,
    thermal_status, too_hot,
)
from workspace import Passed

SCENARIOS = Scenarios()
scenario = SCENARIOS


def back_to_menu(term, sound="ON"):
    term.send_line("")
    term.expect_screen(menu(sound), "the menu again")


def end_run(term):
    """Ends the program through the end of its input where that can be typed,
    else by closing its terminal."""
    if term.can_end_input:
        term.send_end_of_input()
        check_equal(term.wait_exit(), 0, "exit status at end of input")
    else:
        term.close()


# --- start-up, menu and choices -----------------------------------------------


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
    term = ws.start(FAKE_ADB_RECORD=ws.record)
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
def help_page_ends_with_two_tabs_then_prompt(ws):
    term = ws.start()
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("4")
    term.expect_screen(HELP_PAGE, "the help page")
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
                # The menu may read the same as before: the clears tell the new one.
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
    term.expect_screen(FAKE_DEVICES + lines("", START_TIMES_OFFER, PRESS_ENTER), "the device list")
    check_equal(ws.adb_calls(), ["devices -l"], "adb calls")
    back_to_menu(term)


COMPILES = [("2", "Everything.txt", EVERYTHING_SCRIPT, 61), ("3", "Speed.txt", SPEED_SCRIPT, 56)]


@scenario
def compiles_write_script_run_adb_and_chime(ws):
    ws.add_sound_file()
    # adb takes its time over each line, so its output can be seen scrolling in.
    term = ws.start(FAKE_ADB_DELAY_MS="300")
    term.expect_screen(TITLE + menu("ON"))
    all_but_the_last_line = FAKE_COMPILE_OUTPUT[: FAKE_COMPILE_OUTPUT.rindex(b"\n", 0, -1) + 1]
    for choice, script, command, size in COMPILES:
        ws.write(script, b"x" * 100 + b"\n")  # an old, longer script
        term.send_line(choice)
        term.expect_screen(COMPILING + all_but_the_last_line, "the waiting line over adb's output")
        term.expect_screen(COMPILE_DONE, f"the completion screen of choice {choice}")
        if term.shows_control_sequences:
            check_equal(term.screens()[-2], COMPILING + FAKE_COMPILE_OUTPUT, "waiting line and adb output")
        check_equal(ws.read(script), command, script)
        check_equal(len(ws.read(script)), size, f"size of {script}")
        check_equal(ws.adb_stdin(), command, "what adb shell read")
        check(ws.played_tone(), f"the tone is played after choice {choice}")
        ws.forget_played()
        back_to_menu(term)
    check_equal(ws.adb_calls(), (["devices -l"] + compiled_calls()) * 2, "adb calls")


SILENT_SETTINGS = [b'{"NotificationSound": "OFF"}', b'{"NotificationSound": "on"}', b'{"NotificationSound": "ON "}']


@scenario
def no_chime_unless_the_setting_is_exactly_on(ws):
    ws.add_sound_file()
    terms = []
    for settings in SILENT_SETTINGS:
        ws.write("Kestrova-setting", settings)
        term = ws.start()
        term.wait_for(lambda: term.screen().endswith(b"( 1 / 2 / 3 / 4 / 5 )\n"), "the menu")
        term.send_line("2")
        term.expect_screen(COMPILE_DONE)
        terms.append(term)
    # All of them wait at the completion screen while a chime could play.
    ws.check_nothing_played("with the setting not exactly ON", *terms)
    for term in terms:
        end_run(term)


@scenario
def missing_sound_file_still_completes(ws):
    term = ws.start()
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(COMPILE_DONE)
    back_to_menu(term)
    term.settle()
    check_equal(term.screen(), menu("ON"), "screen after the menu came back")


@scenario
def chime_without_sound_device_writes_nothing_over_the_screen(ws):
    ws.add_sound_file()
    silent_home = os.path.join(ws.root, "silent-home")  # no sound device configured
    os.mkdir(silent_home)
    term = ws.start(HOME=silent_home)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(COMPILE_DONE)
    term.settle(1.5)
    check_equal(term.screen(), COMPILE_DONE, "completion screen once the sound has failed")
    back_to_menu(term)


@scenario
def failed_compile_keeps_adb_message_and_says_so(ws):
    ws.add_sound_file()
    adb_error = "error: no devices/emulators found"
    term = ws.start(FAKE_ADB_EXIT="1", FAKE_ADB_ERROR=adb_error)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    adb_error_on_screen = lines(adb_error) if term.shows_stderr else b""
    term.expect_screen(COMPILING + adb_error_on_screen + compile_failed_with_hint(1, HINT_NO_DEVICE,
                                                                                  offer=WIRELESS_OFFER))
    if not term.shows_stderr:
        check(adb_error in term.stderr(), "adb's message on the program's stderr, which adb shares")
    back_to_menu(term)
    ws.check_nothing_played("after a failure", term)


@scenario
def missing_adb_is_named_with_the_next_step(ws):
    # Windows: the zip's next step (this working folder lies outside the temp folder).
    missing = ws.adb_missing_lines()
    term = ws.start(**ws.without_adb())
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("1")
    own_lines = lines(*missing, "", PRESS_ENTER)
    term.wait_for(lambda: term.screen().endswith(own_lines), "the not-found line")
    # Above the program's own lines, which name adb too.
    interpreter_message = term.screen()[:-len(own_lines)].decode() if term.shows_stderr else term.stderr()
    check("adb" in interpreter_message and not any(line in interpreter_message for line in missing),
          f"the interpreter's own message comes first: {interpreter_message!r}")
    back_to_menu(term)
    term.send_line("3")
    term.wait_for(lambda: term.screen().endswith(lines("", *missing, PRESS_ENTER)), "the not-found screen")
    check(term.screen().startswith(COMPILING), "waiting line stays above")
    back_to_menu(term)
    check_equal(ws.read("Speed.txt"), SPEED_SCRIPT, "script written before the attempt")


@scenario
def adb_passing_on_the_not_found_status_is_not_called_missing(ws):
    # A phone whose shell lacks a command returns 127 and adb passes it on;
    # 9009 is cmd.exe's own not-found status.
    statuses = [127, 9009] if ws.wine else [127]
    for status in statuses:
        term = ws.start(FAKE_ADB_EXIT=str(status))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("1")
        term.expect_screen(FAKE_DEVICES + lines("", START_TIMES_OFFER, PRESS_ENTER), f"the device list after status {status}")
        back_to_menu(term)
        term.send_line("2")
        term.expect_screen(COMPILING + FAKE_COMPILE_OUTPUT + compile_failed(status), f"the failure with status {status}")
        back_to_menu(term)
        end_run(term)


@scenario
def command_ends_when_adb_ends_not_what_it_left_behind(ws):
    # adb leaves a process holding its output for far longer than the test
    # waits for each screen.
    linger_ms = 60000
    term = ws.start(FAKE_ADB_LEAVE_BEHIND_MS=str(linger_ms))
    term.timeout = 20
    term.expect_screen(TITLE + menu("ON"))
    started = time.monotonic()
    term.send_line("1")
    term.expect_screen(FAKE_DEVICES + lines("", START_TIMES_OFFER, PRESS_ENTER), "the device list")
    back_to_menu(term)
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the completion screen")
    back_to_menu(term)
    check(time.monotonic() - started < linger_ms / 1000, "the program waited for what adb left behind")
    check_equal(ws.adb_calls(), ["devices -l", "devices -l"] + compiled_calls(), "adb calls")


# Typed while adb compiles: an impatient Enter, a choice for the menu.
# "R" would go on with the failed app, were it read as the verdict's answer.
TYPED_DURING_COMPILE = [b"", b"2", b"R"]


@scenario
def keys_typed_during_a_compile_never_answer_the_verdict(ws):
    for typed in TYPED_DURING_COMPILE:
        term = ws.start(**ART, **failing("com.android.phone"), **ws.stepped())
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        term.wait_for(lambda: PHONE_FIRST_LINE_ART.encode() in term.screen(), "the phone's first line")
        term.send_line(typed)
        term.settle(1.0)  # the keys are in the console's input before adb goes on
        for write in (2, 3):
            ws.let_through(write)
        verdict = verdict_screen(phone_bytes(art_lines(["com.android.phone"]), ART), ["com.android.phone"])
        term.expect_screen(verdict, f"the verdict with {typed!r} typed during the compile")
        term.settle(2.0)  # time for the typed line to dismiss it, if it were read
        check_equal(term.screen(), verdict, f"the verdict {typed!r} was typed before")
        check_equal(ws.adb_calls(), ["devices -l"] + compile_calls(), f"adb calls with {typed!r} typed")
        back_to_menu(term)
        end_run(term)
        for write in (2, 3):
            os.remove(os.path.join(ws.steps, str(write)))
        open(os.path.join(ws.record, "calls.txt"), "w").close()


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
    expected = [menu("ON"), [COMPILING, Passed(FAKE_COMPILE_OUTPUT)], COMPILE_DONE, menu("ON"), b"", menu("OFF")]
    check_equal(result.stdout, ws.piped_output(expected), "output")


# --- the phone's verdict on each app ---------------------------------------------

ART = {"FAKE_ADB_FORM": "art"}  # Android 14 and later
CRLF_UNENDED = {"FAKE_ADB_CRLF": "1", "FAKE_ADB_NO_LAST_LINE_END": "1"}
PHONE_FIRST_LINE = "1/3: com.android.settings"
PHONE_FIRST_LINE_ART = "[com.android.settings] Success"


def failing(*packages):
    return {"FAKE_ADB_FAIL": ",".join(packages)}


def art_lines(failed, packages=FAKE_PACKAGES):
    """Android 14 and later: one verdict line after each app."""
    return [f"[{package}] {'Failure' if package in failed else 'Success'}" for package in packages]


def pm_lines(failed):
    """Android 7 to 13: a progress line before each app, then one verdict line."""
    count = len(FAKE_PACKAGES)
    progress = [f"{index}/{count}: {package}" for index, package in enumerate(FAKE_PACKAGES, 1)]
    named = [package for package in FAKE_PACKAGES if package in failed]
    if not named:
        return progress + ["Success"]
    if len(named) == 1:
        return progress + [f"Failure: package {named[0]} could not be compiled"]
    return progress + ["Failure: the following packages could not be compiled: " + ", ".join(named)]


def phone_bytes(phone_lines, env):
    """What the stand-in writes: its lines with its line ends."""
    end = b"\r\n" if env.get("FAKE_ADB_CRLF") else b"\n"
    text = b"".join(line.encode() + end for line in phone_lines)
    return text[: -len(end)] if env.get("FAKE_ADB_NO_LAST_LINE_END") else text


def below(output):
    """Where the program's own lines start after the phone's output: an
    output that ends inside a line has that line ended first."""
    return output if not output or output.endswith(b"\n") else output + b"\n"


def verdict_screen(output, failed_apps):
    return COMPILING + below(output) + apps_failed(*failed_apps)


def check_no_sound(ws, term):
    ws.check_nothing_played("after apps failed", term)


# Lines that only look like verdicts, and a failure said twice: written in
# after the first app's line.
LOOKALIKES = lines(
    "[com.android.phone] Failure",
    " [com.fake.indented] Failure",
    "[com.fake.trailing] Failure now",
    "note: [com.fake.quoted] Failure",
    "Failure: package com.fake.art could not be compiled yet",
    "[com.fake.success] Success",
)

# name: (the stand-in's environment, what it prints, the apps named failed:
#        None when the compile succeeded)
VERDICTS = {
    "android14_all_succeed": (ART, art_lines([]), None),
    "android14_one_fails": ({**ART, **failing("com.android.phone")}, art_lines(["com.android.phone"]),
                            ["com.android.phone"]),
    "android14_all_fail": ({**ART, **failing(*reversed(FAKE_PACKAGES))}, art_lines(FAKE_PACKAGES), FAKE_PACKAGES),
    # Failed apps decide, whatever adb's exit status.
    "android14_failures_with_adb_exit_status_255": (
        {**ART, **failing("com.example.notes"), "FAKE_ADB_EXIT": "255"}, art_lines(["com.example.notes"]),
        ["com.example.notes"]),
    "android14_crlf_and_unended_last_line": ({**ART, **failing("com.example.notes"), **CRLF_UNENDED},
                                             art_lines(["com.example.notes"]), ["com.example.notes"]),
    "android7_13_one_fails": (failing("com.android.phone"), pm_lines(["com.android.phone"]), ["com.android.phone"]),
    "android7_13_several_fail": (failing("com.example.notes", "com.android.settings"),
                                 pm_lines(["com.android.settings", "com.example.notes"]),
                                 ["com.android.settings", "com.example.notes"]),
    "android7_13_crlf_and_unended_last_line": ({**failing(*FAKE_PACKAGES), **CRLF_UNENDED}, pm_lines(FAKE_PACKAGES),
                                               FAKE_PACKAGES),
}


def verdict_scenario(name, env, phone_lines, failed_apps):
    def run(ws):
        ws.add_sound_file()
        term = ws.start(**env)
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        output = phone_bytes(phone_lines, env)
        if failed_apps is None:
            term.expect_screen(COMPILE_DONE, "the completion screen")
            if term.shows_control_sequences:
                check_equal(term.screens()[-2], COMPILING + output, "the phone's output under the waiting line")
            check(ws.played_tone(), "the tone is played")
        else:
            term.expect_screen(verdict_screen(output, failed_apps), "the failed apps below the phone's output")
            check_no_sound(ws, term)
        back_to_menu(term)
        # The phone's record is read only after the phone reported success.
        check_equal(ws.adb_calls(), ["devices -l"] + (compiled_calls() if failed_apps is None else compile_calls()),
                    "adb calls")

    run.__name__ = f"{name}_verdict"
    return run


for name, case in VERDICTS.items():
    scenario(verdict_scenario(name, *case))


@scenario
def failed_apps_are_named_once_and_lookalike_lines_ignored(ws):
    env = {**ART, **failing("com.android.phone"), **ws.output_file(LOOKALIKES)}
    term = ws.start(**env)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    phone_lines = art_lines(["com.android.phone"])
    output = lines(phone_lines[0]) + LOOKALIKES + lines(*phone_lines[1:])
    term.expect_screen(verdict_screen(output, ["com.android.phone"]), "one failed app, named once")
    back_to_menu(term)


# A phone that takes its time: each line is on the screen before the phone
# sends the next (the stand-in waits for the test to let each write through).
SLOW_PHONES = {
    "android14": ({**ART, **failing("com.android.settings")}, art_lines(["com.android.settings"]),
                  ["com.android.settings"]),
    "android7_13": ({}, pm_lines([]), None),
}


def slow_phone_scenario(name, env, phone_lines, failed_apps):
    def run(ws):
        term = ws.start(**env, **ws.stepped())
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        for shown in range(1, len(phone_lines)):
            term.expect_screen(COMPILING + lines(*phone_lines[:shown]),
                               f"line {shown} on the screen while the phone holds back line {shown + 1}")
            ws.let_through(shown + 1)
        expected = COMPILE_DONE if failed_apps is None else verdict_screen(lines(*phone_lines), failed_apps)
        term.expect_screen(expected, "the screen after the last line")
        back_to_menu(term)

    run.__name__ = f"slow_{name}_phone_shows_each_line_as_it_comes"
    return run


for name, case in SLOW_PHONES.items():
    scenario(slow_phone_scenario(name, *case))


@scenario
def part_of_a_line_is_on_the_screen_before_its_end_arrives(ws):
    line = "2/3: com.android.phone".encode()
    term = ws.start(**ws.output_file(line + b"\n"), FAKE_ADB_CHUNK_BYTES="10", **ws.stepped())
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(COMPILING + lines(PHONE_FIRST_LINE))
    ws.let_through(2)
    term.expect_screen(COMPILING + lines(PHONE_FIRST_LINE) + line[:10], "the first 10 bytes of a line, without its end")
    for write in range(3, 20):
        ws.let_through(write)
    term.expect_screen(COMPILE_DONE)
    back_to_menu(term)


@scenario
def verdict_lines_on_stderr_are_not_read(ws):
    # adb's own messages go to stderr: only the phone's output is read.
    term = ws.start(FAKE_ADB_NOTE="[com.android.phone] Failure")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(COMPILE_DONE)
    back_to_menu(term)


# --- a compile cut short ------------------------------------------------------------

# The link breaks after some apps: the output stops, the phone's shell never
# prints the end marker, and adb exits as its version does (29 and 33: 0,
# newer: 255), or with 1 and a message that names no cause.
# The offer counts the apps left of the phone's three: on Android 7 to 13
# the app announced last is not done; a failed app is left too. With
# FAKE_ADB_EXIT every call fails, the package list too: no apps are known
# left, and nothing is offered.
# name: (the stand-in's environment, the phone's lines that came, how far it
#        got and the apps left)
CUTS = {
    "android7_13_after_2_of_3_apps": ({"FAKE_ADB_STOP_AFTER": "2"}, pm_lines([])[:2], (2, 3, 2)),
    "android14_after_1_app": ({**ART, "FAKE_ADB_STOP_AFTER": "1"}, art_lines([])[:1], (1, None, 2)),
    "android14_with_a_failed_app_and_exit_255": (
        {**ART, **failing("com.android.settings"), "FAKE_ADB_STOP_AFTER": "2", "FAKE_ADB_EXIT": "255"},
        art_lines(["com.android.settings"])[:2], (2, None, None)),
    "before_any_app_with_exit_1": ({"FAKE_ADB_STOP_AFTER": "0", "FAKE_ADB_EXIT": "1"}, [], (0, None, None)),
    "android7_13_crlf_after_3_of_3": ({"FAKE_ADB_STOP_AFTER": "3", "FAKE_ADB_CRLF": "1"}, pm_lines([])[:3],
                                      (3, 3, 1)),
}


@scenario
def cut_short_compile_keeps_the_phones_lines_and_says_how_far(ws):
    ws.add_sound_file()
    for name, (env, phone_lines, how_far) in CUTS.items():
        term = ws.start(**env)
        term.expect_screen(TITLE + menu("ON"), f"the menu before {name}")
        term.send_line("2")
        expected = COMPILING + phone_bytes(phone_lines, env) + compile_cut_short(*how_far)
        term.expect_screen(expected, f"the phone's lines and the cut: {name}")
        term.settle()
        term.expect_screen(expected, f"the same screen a while later: {name}")
        if term.shows_control_sequences:
            check_equal(len(term.screens()), 2, f"screens cleared after the compile started: {name}")
            check("编译完成!!".encode() not in term.transcript, f"the completion line appeared: {name}")
        check_no_sound(ws, term)
        back_to_menu(term)
        end_run(term)


# --- going on with R ------------------------------------------------------------------


def go_on_script(mode, *packages):
    """The script of going on: each app announced, then compiled alone; the end marker last."""
    count = len(packages)
    return lines(*(f"echo {n}/{count}: {package}; cmd package compile -m {mode} -f {package}"
                   for n, package in enumerate(packages, 1)), "echo kestrova-end:0")


def going_on(*apps):
    """The stand-in's answer to the script of going on: each app announced, and its verdict."""
    count = len(apps)
    return [line for n, (package, verdict) in enumerate(apps, 1) for line in (f"{n}/{count}: {package}", verdict)]


def record_healed_by_going_on(form, env, *skipped):
    """The stand-in's environment, given the workspace: a phone whose record
    shows `skipped` not compiled by the first compile, and every app compiled
    once its settings are fixed (after that compile)."""
    def with_records(ws):
        return {**env, **record_dir(ws, {"record": dexopt_record(form, compiled("everything", *skipped)),
                                         "record.healed": dexopt_record(form, compiled("everything"))})}
    return with_records


SKIPPED = ("com.android.phone", "com.example.notes")
GOING_ON_CALLS = [f"ANDROID_SERIAL=FAKE0001 {call}" for call in
                  ["shell -n cmd package list packages", RECORD_QUERY, "shell", RECORD_QUERY]]
NOT_FOUND = "Error: Package not found: com.android.phone"

# A first compile that did not finish, then R as often as it is offered. The
# stand-in is healed after its first compile (its second, for a second cut).
# name: (the stand-in's environment, or a function of the workspace giving
#        it, the phone's first lines, the first result
#        below them, then for each R: the apps it compiles, what the phone
#        printed, the result below)
GOING_ON = {
    "android7_13_cut_after_2_of_3": (
        {"FAKE_ADB_STOP_AFTER": "2"}, pm_lines([])[:2], compile_cut_short(2, 3, 2),
        [(["com.android.phone", "com.example.notes"],
          going_on(("com.android.phone", "Success"), ("com.example.notes", "Success")), COMPILE_DONE)]),
    "android14_cut_after_1": (
        {**ART, "FAKE_ADB_STOP_AFTER": "1"}, art_lines([])[:1], compile_cut_short(1, None, 2),
        [(["com.android.phone", "com.example.notes"],
          going_on(("com.android.phone", "Success"), ("com.example.notes", "Success")), COMPILE_DONE)]),
    # Cut again inside the second app: R goes on with it alone.
    "android7_13_cut_twice": (
        {"FAKE_ADB_STOP_AFTER": "1", "FAKE_ADB_HEALED_AFTER": "2"}, pm_lines([])[:1], compile_cut_short(1, 3, 3),
        [(FAKE_PACKAGES, ["1/3: com.android.settings", "Success", "2/3: com.android.phone"],
          compile_cut_short(2, 3, 2)),
         (["com.android.phone", "com.example.notes"],
          going_on(("com.android.phone", "Success"), ("com.example.notes", "Success")), COMPILE_DONE)]),
    "android7_13_failed_app_retried": (
        failing("com.android.phone"), pm_lines(["com.android.phone"]), apps_failed("com.android.phone"),
        [(["com.android.phone"], going_on(("com.android.phone", "Success")), COMPILE_DONE)]),
    "android14_failed_apps_retried": (
        {**ART, **failing("com.android.phone", "com.example.notes")},
        art_lines(["com.android.phone", "com.example.notes"]), apps_failed("com.android.phone", "com.example.notes"),
        [(["com.android.phone", "com.example.notes"],
          going_on(("com.android.phone", "Success"), ("com.example.notes", "Success")), COMPILE_DONE)]),
    # Retried on 14+, it fails again: the bare Failure is its own.
    "android14_failed_again": (
        {**ART, **failing("com.android.phone"), "FAKE_ADB_HEALED_AFTER": "2"}, art_lines(["com.android.phone"]),
        apps_failed("com.android.phone"),
        [(["com.android.phone"], going_on(("com.android.phone", "Failure")), apps_failed("com.android.phone")),
         (["com.android.phone"], going_on(("com.android.phone", "Success")), COMPILE_DONE)]),
    # An app gone from the phone meanwhile is no failure: counted apart.
    **{f"{form}_failed_app_uninstalled": (
        {**env, **failing("com.android.phone"), "FAKE_ADB_NOT_FOUND": "com.android.phone"}, first,
        apps_failed("com.android.phone"),
        [(["com.android.phone"], going_on(("com.android.phone", NOT_FOUND)),
          lines("", "编译完成!!", "", "1 个应用已不在手机上, 未编译.", START_TIMES_OFFER, PRESS_ENTER))])
       for form, env, first in [("android7_13", {}, pm_lines(["com.android.phone"])),
                                ("android14", ART, art_lines(["com.android.phone"]))]},
    # A success the record contradicts: R compiles the apps it named, and the
    # record, the phone's settings fixed, now shows them compiled.
    **{f"{name}_not_compiled_retried": (
        record_healed_by_going_on(form, env, *SKIPPED), first, apps_not_compiled("everything", *SKIPPED),
        [(list(SKIPPED), going_on(*((package, "Success") for package in SKIPPED)), COMPILE_DONE)])
       for name, form, env, first in [("android7_13", "pm", {}, pm_lines([])),
                                      ("android14", "art", ART, art_lines([]))]},
}


def check_screen_after_going_on(term, phone_output, result, what):
    """The phone's lines of going on, then its result below them; a
    completion screen, which is cleared, with those lines on the screen
    before it."""
    if not result.startswith(lines("", "编译完成!!")):
        term.expect_screen(COMPILING + phone_output + result, f"the result of {what}")
        return
    term.expect_screen(result, f"the completion screen of {what}")
    if term.shows_control_sequences:
        check_equal(term.screens()[-2], COMPILING + phone_output, f"the phone's lines of {what}")


def go_on_scenario(name, env, first_lines, first_result, steps):
    def run(ws):
        ws.add_sound_file()
        stand_in = env(ws) if callable(env) else env
        term = ws.start(**{"FAKE_ADB_HEALED_AFTER": "1", **stand_in})
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        term.expect_screen(COMPILING + phone_bytes(first_lines, stand_in) + first_result,
                           "the first result and the offer")
        for step, (apps, phone_lines, result) in enumerate(steps, 1):
            if os.path.exists(ws.played):
                ws.forget_played()
            term.send_line(" r " if step % 2 else "R")
            check_screen_after_going_on(term, lines(*phone_lines), result, f"R number {step}")
            check_equal(ws.adb_stdin(), go_on_script("everything", *apps), f"the script of R number {step}")
            if result.startswith(lines("", "编译完成!!")):
                check(ws.played_tone(), "the tone is played when going on succeeds")
        back_to_menu(term)
        # The record is read after a compile the phone reported as successful.
        calls = [call for call in ws.adb_calls() if RECORD_QUERY not in call]
        first = ["devices -l"] + compile_calls()
        check_equal(calls[:len(first)], first, "the first compile's adb calls")
        going = calls[len(first):]
        check_equal(going, [call for call in GOING_ON_CALLS if RECORD_QUERY not in call] * len(steps),
                    "each R: the phone by its serial, its packages asked again, one shell")

    run.__name__ = f"go_on_{name}"
    return run


for _name, _case in GOING_ON.items():
    SCENARIOS(go_on_scenario(_name, *_case))


# Only R or r, blanks around it, goes on; anything else goes back to the menu.
ANSWERS_TO_THE_OFFER = [(b"", "menu"), (b"x", "menu"), (b"RR", "menu"), (b"2", "menu"), (b"  R  ", "go on")]


@scenario
def only_r_at_the_offer_goes_on(ws):
    for typed, outcome in ANSWERS_TO_THE_OFFER:
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        term = ws.start(**failing("com.android.phone"), FAKE_ADB_HEALED_AFTER="1")
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("3")
        term.expect_screen(COMPILING + phone_bytes(pm_lines(["com.android.phone"]), {}) +
                           apps_failed("com.android.phone"))
        term.send_line(typed)
        if outcome == "menu":
            term.expect_screen(menu("ON"), f"the menu after {typed!r}")
            check_equal(ws.adb_calls(), ["devices -l"] + compile_calls(), f"adb calls after {typed!r}")
        else:
            check_screen_after_going_on(term, lines(*going_on(("com.android.phone", "Success"))), COMPILE_DONE, "R")
            check_equal(ws.adb_stdin(), go_on_script("speed", "com.android.phone"), "the script of speed")
            back_to_menu(term)
        end_run(term)


def all_phones_with_the_second_cut_short(ws, **env):
    """Everything on two phones, the second cut after its first line: the
    terminal on the result, and the result's lines below all output."""
    term = ws.start(FAKE_ADB_PHONES=fake_phones(TWO_PHONES), FAKE_ADB_STOP_AFTER="1", FAKE_ADB_STOP_SERIAL="FAKE0002",
                    **env)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(TWO_PHONES_LIST)
    term.send_line("A")
    below = all_phones_failed([("FAKE0001", "Pixel_7"), ("FAKE0002", None)], [[], cut_short_lines(1, 3)],
                              left=(1, 3))
    term.wait_for(lambda: term.screen().endswith(below), "the cut phone named below all output, and the offer")
    return term, below


@scenario
def all_phones_go_on_with_the_one_cut_short(ws):
    term, _ = all_phones_with_the_second_cut_short(ws, FAKE_ADB_HEALED_AFTER="1")
    before = ws.adb_calls()
    term.send_line("R")
    done = all_phones_done([("FAKE0001", "Pixel_7"), ("FAKE0002", None)])
    check_screen_after_going_on(term, lines(*going_on(*((package, "Success") for package in FAKE_PACKAGES))), done,
                                "R on all phones")
    back_to_menu(term)
    check_equal(ws.adb_calls()[len(before):],
                [f"ANDROID_SERIAL=FAKE0002 {call}" for call in
                 ["shell -n cmd package list packages", RECORD_QUERY, "shell", RECORD_QUERY]],
                "only the phone cut short is asked and compiled again")


@scenario
def all_phones_cut_go_on_each_with_its_own_script(ws):
    term = ws.start(FAKE_ADB_PHONES=fake_phones(TWO_PHONES), FAKE_ADB_STOP_AFTER="1", FAKE_ADB_HEALED_AFTER="1")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.expect_screen(TWO_PHONES_LIST)
    term.send_line("A")
    below = all_phones_failed([("FAKE0001", "Pixel_7"), ("FAKE0002", None)], [cut_short_lines(1, 3)] * 2,
                              left=(2, 6))
    term.wait_for(lambda: term.screen().endswith(below), "the offer for both phones")
    term.send_line("R")
    term.expect_screen(all_phones_done([("FAKE0001", "Pixel_7"), ("FAKE0002", None)]), "both phones done after R")
    if term.shows_control_sequences:
        check_equal(compile_output_by_phone(term.screens()[-2], 2),
                    [going_on(*((package, "Success") for package in FAKE_PACKAGES))] * 2, "each phone's lines")
    back_to_menu(term)
    check(os.path.exists(ws.path("Speed.txt")), "the profile's script file is kept")
    check(not os.path.exists(ws.path("Speed-2.txt")), "the second phone's script file is left behind")
    shells = sorted(call for call in ws.adb_calls() if call.endswith(" shell"))
    check_equal(shells, sorted([f"ANDROID_SERIAL={serial} shell" for serial in ("FAKE0001", "FAKE0002")] * 2),
                "one compile per phone, then one going on per phone")


# --- hostile output -------------------------------------------------------------------

MIB = 1024 * 1024


def without_clears(data):
    return data.replace(CLEAR, b"")


def hostile_output():
    """50 MB that no phone would send: random bytes (NUL and invalid UTF-8
    among them, lines of every length), 4 MiB lines without a line end that
    end in what looks like a verdict, and one real verdict line between them.
    The last line has no line end."""
    rng = random.Random(8)
    long_line = without_clears(rng.randbytes(4 * MIB)).replace(b"\n", b"\x00")
    return b"".join([
        without_clears(rng.randbytes(20 * MIB)),
        b"\x00" * 70000 + b"\n",
        b"\xff\xfe\xc3\x28\xe2\x82\xf0\x9f\x98\n",
        long_line + b"[com.fake.long] Failure\n",
        b"[com.hostile.real] Failure\r\n",
        without_clears(rng.randbytes(22 * MIB)),
        b"\n",
        long_line + b"[com.fake.unended] Failure",
    ])


def hostile_compile(ws, data):
    """Starts a compile on one app that fails, followed by `data`; the
    terminal, the phone's whole output and the apps that failed."""
    first_line = b"[com.example.app1] Failure\n"
    term = ws.start(**ART, FAKE_ADB_PACKAGE_COUNT="1", **failing("com.example.app1"), **ws.output_file(data))
    term.expect_screen(TITLE + menu("ON"))
    term.timeout = 60  # a few seconds for 50 MB, on a machine that may be busy
    return term, first_line + data, ["com.example.app1", "com.hostile.real"]


@scenario
def hostile_output_reaches_the_terminal_byte_for_byte(ws):
    term, output, failed_apps = hostile_compile(ws, hostile_output())
    term.send_line("2")
    expected = verdict_screen(output, failed_apps)
    if not ws.console_passes_any_byte():
        # A Windows console carries text, not bytes: the pipe reader and the
        # verdict after 50 MB are what it can show.
        term.wait_for(lambda: term.screen_ends_with(apps_failed(*failed_apps)), "the verdict after 50 MB")
        back_to_menu(term)
        return
    term.wait_for(lambda: term.screen_ends_with(expected[-200:]), "the verdict after 50 MB")
    term.settle()
    check_same_bytes(term.screen(), expected, "the screen")
    back_to_menu(term)


@scenario
def hostile_output_keeps_memory_flat(ws):
    data = hostile_output()
    # The first MiB, for a baseline, holds no failure of its own; cut off
    # there, an escape sequence would swallow the verdict on a console that
    # interprets it (Wine's), so the baseline has none.
    baseline = data[:MIB].replace(b"\x1b", b".")
    term, _, failed_apps = hostile_compile(ws, baseline)
    peaks = []
    for output, named in [(baseline, failed_apps[:1]), (data, failed_apps)]:
        size = len(output)
        ws.output_file(output)
        term.send_line("2")
        term.wait_for(lambda: term.screen_ends_with(apps_failed(*named)), f"the verdict after {size} bytes")
        peaks.append(ws.peak_memory_kib(term))
        back_to_menu(term)
    # The program keeps at most a line's first 64 KiB: the 4 MiB lines and
    # the 50 MB must leave no trace in its peak.
    check(peaks[1] - peaks[0] < 2048, f"peak memory {peaks[0]} KiB after 1 MiB of output, {peaks[1]} KiB after 50 MB")
    print(f"peak memory (VmHWM): {peaks[0]} KiB after 1 MiB of output, {peaks[1]} KiB after {len(data)} bytes")


def split_text(ws):
    """Two-, three- and four-byte characters, to be cut between the
    stand-in's writes. Wine's console shows a character beyond the BMP (a
    UTF-16 surrogate pair) as two replacement characters however it
    arrives: there the text keeps to the BMP."""
    beyond_the_bmp = " 😀 𝄞" if ws.console_passes_any_byte() else ""
    return f"进度 编译应用 ✓ 完成 — ünïcödé{beyond_the_bmp}\n".encode()


@scenario
def split_utf8_and_a_4_mib_line_reach_the_console_whole(ws):
    text = split_text(ws)
    long_line = b"x" * (4 * MIB) + b"\n"
    for data, env, what in [
        (text, {"FAKE_ADB_CHUNK_BYTES": "2", "FAKE_ADB_DELAY_MS": "20"}, "the text cut into 2-byte writes"),
        (long_line + text, {}, "a 4 MiB line"),
    ]:
        term = ws.start(**ART, **failing("com.android.phone"), **env, **ws.output_file(data))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        phone_lines = art_lines(["com.android.phone"])
        output = lines(phone_lines[0]) + data + lines(*phone_lines[1:])
        tail = text + lines(*phone_lines[1:]) + apps_failed("com.android.phone")
        term.wait_for(lambda: term.screen_ends_with(tail), f"the text whole and the verdict after {what}")
        if term.shows_control_sequences:
            check_same_bytes(term.screen(), verdict_screen(output, ["com.android.phone"]), f"the screen after {what}")
        else:
            check("\ufffd" not in term.screen().decode(), f"no character was cut after {what}")
        back_to_menu(term)
        end_run(term)


# Bytes a console cannot show as they are: the phone's lines after them, and
# the verdict, still arrive right.
NOT_TEXT = (b"\x00\x00nul\x00\n\xff\xfe\xc3\x28 \xe2\x82 \xf0\x9f\x98\n\x80\x81\xbf\xc0\xc1\xf5\n"
            b"[com.hostile.real] Failure\n")


@scenario
def nul_and_invalid_utf8_leave_the_verdict_right(ws):
    term = ws.start(**ART, **failing("com.example.notes"), **ws.output_file(NOT_TEXT))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    phone_lines = art_lines(["com.example.notes"])
    failed_apps = ["com.hostile.real", "com.example.notes"]
    tail = lines(*phone_lines[1:]) + apps_failed(*failed_apps)
    term.wait_for(lambda: term.screen_ends_with(tail), "the phone's last lines and the verdict")
    if ws.console_passes_any_byte():
        output = lines(phone_lines[0]) + NOT_TEXT + lines(*phone_lines[1:])
        term.expect_screen(verdict_screen(output, failed_apps), "every byte unchanged")


# --- several phones -------------------------------------------------------------

TWO_PHONES = [("device", "Pixel_7", "FAKE0001"), ("device", None, "FAKE0002")]
TWO_PHONES_LIST = device_list_screen([("FAKE0001", "Pixel_7"), ("FAKE0002", None)])
# Each part would run a command if the serial reached a command interpreter
# as text, quoted or not (cmd.exe or sh): each creates INJECTED.
INJECTED = "hit"
HOSTILE_SERIAL = 'x & echo x>hit &  y | z < w > v ^ " ( ) %PATH% %% \' $(echo x>hit) `echo x>hit` \''


def compile_output_by_phone(screen, count):
    """The lines each phone printed under the waiting line, its prefix taken off."""
    check(screen.startswith(COMPILING), "the waiting line first")
    by_phone = [[] for _ in range(count)]
    for line in screen[len(COMPILING):].decode().splitlines():
        number, _, text = line.partition("] ")
        by_phone[int(number.lstrip("[")) - 1].append(text)
    return by_phone


TWO_PHONES_ALL_DONE = all_phones_done([("FAKE0001", "Pixel_7"), ("FAKE0002", None)])


def compiled_on(*serials):
    """The adb calls of a successful compile on these phones, in sorted order."""
    return sorted(call for serial in serials for call in compiled_calls(serial))


# Each answer to the list of two ready phones: what it shows, the shells run.
DEVICE_LIST_ANSWERS = [
    ("2", COMPILE_DONE, compiled_on("FAKE0002")),
    ("", None, []),
    ("  a ", TWO_PHONES_ALL_DONE, compiled_on("FAKE0001", "FAKE0002")),
    (" 1", COMPILE_DONE, compiled_on("FAKE0001")),
]


@scenario
def device_list_answers_do_what_they_say(ws):
    term = ws.start(FAKE_ADB_PHONES=fake_phones(TWO_PHONES))
    term.expect_screen(TITLE + menu("ON"))
    for answer, screen, shells in DEVICE_LIST_ANSWERS:
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        term.send_line("2")
        term.expect_screen(TWO_PHONES_LIST, "the list of ready phones")
        if screen is not None:  # else the answer itself goes back to the menu
            term.send_line(answer)
            term.expect_screen(screen, f"the screen after {answer!r}")
        if screen is not None and term.shows_control_sequences:
            # The compile starts on a cleared screen, as it does with one phone.
            output = term.screens()[-2]
            compiles = [call for call in shells if call.endswith(" shell")]
            if len(compiles) == 1:
                check_equal(output, COMPILING + FAKE_COMPILE_OUTPUT, "one phone's output, as it came")
            else:
                check_equal(compile_output_by_phone(output, 2), [FAKE_COMPILE_OUTPUT.decode().splitlines()] * 2,
                            "each phone's lines, whole and in order, under its number")
        back_to_menu(term)
        calls = ws.adb_calls()
        check_equal((calls[:1], sorted(calls[1:])), (["devices -l"], sorted(shells)), f"adb calls after {answer!r}")


# --- a phone at risk before its compile ---------------------------------------

GIB = 1 << 20  # in KiB

# The stand-in's settings for a phone at risk, and the risks the warning names.
PHONES_AT_RISK = [
    ({"FAKE_ADB_FREE_KIB": str(GIB)}, [low_space("1.0 GB")]),
    # 5 % of 100 GiB is more than 500 MiB: Android's low line is 500 MiB.
    ({"FAKE_ADB_FREE_KIB": str(499 << 10)}, [space_too_low("499 MB")]),
    ({"FAKE_ADB_BATTERY": "15,3,300"}, [low_battery(15)]),
    ({"FAKE_ADB_BATTERY": "29,4,300"}, [low_battery(29)]),
    ({"FAKE_ADB_BATTERY": "80,2,463"}, [too_hot("46.3")]),
    ({"FAKE_ADB_THERMAL": "2"}, [thermal_status(2)]),
    ({"FAKE_ADB_FREE_KIB": str(GIB), "FAKE_ADB_BATTERY": "10,3,450"},
     [low_space("1.0 GB"), low_battery(10), too_hot("45.0")]),
]


@scenario
def phone_at_risk_is_warned_and_enter_goes_back(ws):
    for env, risks in PHONES_AT_RISK:
        term = ws.start(**env)
        term.expect_screen(TITLE + menu("ON"))
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        term.send_line("2")
        term.expect_screen(health_warning([(1, "FAKE0001", "Pixel_7", risks)]), f"the warning with {env}")
        term.send_line("")
        term.expect_screen(menu("ON"), f"the menu after Enter with {env}")
        check_equal(ws.adb_calls(), ["devices -l", HEALTH_QUERY], f"adb calls with {env}: nothing compiled")
        end_run(term)


@scenario
def phone_at_risk_compiles_after_y(ws):
    for answer in ["Y", " y "]:
        term = ws.start(FAKE_ADB_FREE_KIB=str(GIB))
        term.expect_screen(TITLE + menu("ON"))
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        term.send_line("3")
        term.expect_screen(health_warning([(1, "FAKE0001", "Pixel_7", [low_space("1.0 GB")])]), "the warning")
        term.send_line(answer)
        term.expect_screen(COMPILE_DONE, f"the completion screen after {answer!r}")
        if term.shows_control_sequences:
            check_equal(term.screens()[-2], COMPILING + FAKE_COMPILE_OUTPUT, "the compile starts on a cleared screen")
        back_to_menu(term)
        check_equal(ws.adb_calls(), ["devices -l"] + compiled_calls(), f"adb calls after {answer!r}")
        end_run(term)


# A phone that cannot tell (older Android, or no answer in time) compiles as today.
SILENT_PHONES = [{"FAKE_ADB_NO_HEALTH": "1"}, {"FAKE_ADB_HEALTH_HANG_MS": "60000", "FAKE_ADB_FREE_KIB": "1"}]


@scenario
def phone_that_cannot_answer_compiles_as_today(ws):
    for env in SILENT_PHONES:
        term = ws.start(**env)
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        term.expect_screen(COMPILE_DONE, f"the completion screen with {env}")
        if term.shows_control_sequences:
            check_equal(term.screens()[-2], COMPILING + FAKE_COMPILE_OUTPUT, f"what the compile showed with {env}")
        back_to_menu(term)
        end_run(term)


@scenario
def all_phones_name_each_phone_at_risk(ws):
    term = ws.start(FAKE_ADB_PHONES=fake_phones(TWO_PHONES), FAKE_ADB_HEALTH_SERIAL="FAKE0002",
                    FAKE_ADB_BATTERY="12,3,300")
    term.expect_screen(TITLE + menu("ON"))
    for answer, screen in [("", menu("ON")), ("Y", TWO_PHONES_ALL_DONE)]:
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        term.send_line("2")
        term.expect_screen(TWO_PHONES_LIST, "the list of ready phones")
        term.send_line("A")
        term.expect_screen(health_warning([(2, "FAKE0002", None, [low_battery(12)])]), "the warning naming phone 2")
        term.send_line(answer)
        term.expect_screen(screen, f"the screen after {answer!r}")
        compiled = compiled_on("FAKE0001", "FAKE0002") if answer else []
        asked = [f"ANDROID_SERIAL={serial} {HEALTH_QUERY}" for serial in ("FAKE0001", "FAKE0002")]
        calls = ws.adb_calls()
        check_equal((calls[:1], sorted(calls[1:])), (["devices -l"], sorted(set(asked + compiled))),
                    f"adb calls after {answer!r}")
        if answer:
            back_to_menu(term)
    end_run(term)


# The phone has 3 GiB free before the compile and 1 GiB after it.
SHORT_AFTER = {"FAKE_ADB_FREE_KIB": str(3 * GIB), "FAKE_ADB_FREE_AFTER_KIB": str(GIB)}


@scenario
def compile_that_left_the_phone_short_of_space_can_be_undone(ws):
    term = ws.start(**SHORT_AFTER)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(done_short_of_space("2.0 GB", "1.0 GB"), "the space taken and left, and the undo offer")
    term.send_line("u")
    term.expect_screen(UNDONE, "the undo's own verdict")
    if term.shows_control_sequences:
        check_equal(term.screens()[-2], COMPILING.replace("编译中".encode(), "正在撤销编译".encode())
                    + FAKE_COMPILE_OUTPUT, "the undo shown as a compile")
    check_equal(ws.adb_stdin(), RESET_SCRIPT, "the script the phone's shell got")
    check(not os.path.exists(os.path.join(ws.work, "Reset.txt")), "the undo's script is left behind")
    back_to_menu(term)
    check_equal(ws.adb_calls()[-2:], ["ANDROID_SERIAL=FAKE0001 shell -n cmd package list packages",
                                      "ANDROID_SERIAL=FAKE0001 shell"], "the undo's adb calls")


@scenario
def enter_at_the_undo_offer_undoes_nothing(ws):
    term = ws.start(**SHORT_AFTER)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(done_short_of_space("2.0 GB", "1.0 GB"), "the undo offer")
    term.send_line("R")
    term.expect_screen(menu("ON"), "the menu: R is no answer to this offer")
    check_equal(ws.adb_calls(), ["devices -l"] + compiled_calls(), "adb calls: nothing undone")


@scenario
def all_phones_name_the_space_each_compile_took(ws):
    term = ws.start(FAKE_ADB_PHONES=fake_phones(TWO_PHONES), FAKE_ADB_HEALTH_SERIAL="FAKE0002", **SHORT_AFTER)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(TWO_PHONES_LIST, "the list of ready phones")
    term.send_line("a")
    term.expect_screen(all_phones_done([("FAKE0001", "Pixel_7"), ("FAKE0002", None)],
                                       endings=[[], ["编译完成, 占用 2.0 GB 存储空间",
                                                         "本次编译占用了 2.0 GB 存储空间, 手机仅剩 1.0 GB."]]),
                       "each phone's row")
    back_to_menu(term)


# Answers that match no choice on the list of two phones.
WRONG_ANSWERS = ["3", "x", "0", "1 2"]


@scenario
def wrong_answer_at_the_list_shows_the_list_again(ws):
    term = ws.start(FAKE_ADB_PHONES=fake_phones(TWO_PHONES))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.expect_screen(TWO_PHONES_LIST, "the list of ready phones")
    for answer in WRONG_ANSWERS:
        term.send_line(answer)
        term.expect_screen(INVALID_CHOICE, f"the invalid-choice screen after {answer!r}")
        term.send_line("")
        term.expect_screen(TWO_PHONES_LIST, f"the list again after {answer!r}")
    check_equal(ws.adb_calls(), ["devices -l"], f"adb calls after {len(WRONG_ANSWERS)} wrong answers")
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the compile on the phone answered at last")
    back_to_menu(term)
    check_equal(ws.adb_calls(), ["devices -l"] + compiled_calls("FAKE0002"), "adb calls")


@scenario
def end_of_input_at_the_device_list_ends_cleanly(ws):
    ws.env["FAKE_ADB_PHONES"] = fake_phones(TWO_PHONES)
    result = ws.run_piped(b"2\r\n")
    check_equal(result.returncode, 0, "exit status")
    check_equal(result.stdout, ws.piped_output([menu("ON"), COMPILING, TWO_PHONES_LIST]), "output")
    check_equal(ws.adb_calls(), ["devices -l"], "adb calls")


@scenario
def all_phones_name_each_one_that_failed(ws):
    ws.add_sound_file()
    term = ws.start(FAKE_ADB_PHONES=fake_phones(TWO_PHONES), FAKE_ADB_FAIL_SERIAL="FAKE0002")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.expect_screen(TWO_PHONES_LIST)
    term.send_line("A")
    below = all_phones_failed([("FAKE0001", "Pixel_7"), ("FAKE0002", None)],
                              [[], failed_apps_lines("com.example.notes")], left=(1, 1))
    term.wait_for(lambda: term.screen().endswith(below), "every phone named below all output")
    if term.shows_control_sequences:
        failing_output = FAKE_COMPILE_OUTPUT.decode().splitlines()[:3] + [
            "Failure: package com.example.notes could not be compiled"]
        check_equal(compile_output_by_phone(term.screen()[:-len(below)], 2),
                    [FAKE_COMPILE_OUTPUT.decode().splitlines(), failing_output], "each phone's lines")
        check("编译完成!!".encode() not in term.transcript, "the completion line appeared")
    back_to_menu(term)
    ws.check_nothing_played("after a phone failed", term)


@scenario
def all_phones_name_the_one_cut_short(ws):
    ws.add_sound_file()
    term, below = all_phones_with_the_second_cut_short(ws)
    term.settle()
    check(term.screen().endswith(below), "the cut phone still named a while later")
    check_equal(compile_output_by_phone(term.screen()[:-len(below)], 2),
                [FAKE_COMPILE_OUTPUT.decode().splitlines(), [PHONE_FIRST_LINE]], "each phone's lines")
    if term.shows_control_sequences:
        check("编译完成!!".encode() not in term.transcript, "the completion line appeared")
    check_no_sound(ws, term)
    back_to_menu(term)


# Four phones: three ready (all done, apps failed, went offline before its
# compile) and one unauthorized.
MIXED_PHONES = [("device", "Pixel_7", "FAKE0001"), ("device", "SM_S918B", "R5CT20ABCDE"),
                ("unauthorized", None, "emulator-5556"), ("device", None, "GONE0003")]
MIXED_READY = [("FAKE0001", "Pixel_7"), ("R5CT20ABCDE", "SM_S918B"), ("GONE0003", None)]
MIXED_UNUSABLE = [("unauthorized", "emulator-5556")]


@scenario
def all_phones_with_mixed_results_name_every_phone(ws):
    term = ws.start(FAKE_ADB_PHONES=fake_phones(MIXED_PHONES), FAKE_ADB_FAIL_SERIAL="R5CT20ABCDE",
                    FAKE_ADB_DROP_SERIAL="GONE0003")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(device_list_screen(MIXED_READY, MIXED_UNUSABLE), "three ready phones, one named below them")
    term.send_line("a")
    endings = [[], failed_apps_lines("com.example.notes"), ["编译未成功 (adb 退出码 1).", HINT_OFFLINE]]
    below = all_phones_failed(MIXED_READY, endings, MIXED_UNUSABLE, left=(1, 1))
    term.wait_for(lambda: term.screen().endswith(below), "every phone named below all output")
    back_to_menu(term)
    calls = ws.adb_calls()
    check_equal((calls[:1], sorted(calls[1:])),
                (["devices -l"], sorted([*compiled_calls("FAKE0001"), *compile_calls("R5CT20ABCDE"),
                                         # offline before its compile: no space told before, none read after
                                         *compile_calls("GONE0003")[:-1]])),
                "adb calls: one shell per ready phone")


@scenario
def hostile_serial_reaches_adb_as_data_only(ws):
    phones = [("device", "Pixel_7", "FAKE0001"), ("device", None, HOSTILE_SERIAL)]
    term = ws.start(FAKE_ADB_PHONES=fake_phones(phones))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(device_list_screen([("FAKE0001", "Pixel_7"), (HOSTILE_SERIAL, None)]), "the serial as adb gave it")
    term.send_line("2")
    term.expect_screen(COMPILE_DONE)
    back_to_menu(term)
    check_equal(ws.adb_calls(), ["devices -l"] + compiled_calls(HOSTILE_SERIAL), "adb calls")
    check(not os.path.exists(ws.path(INJECTED)), "a command hidden in the serial ran")


@scenario
def serial_set_by_the_user_skips_the_list(ws):
    term = ws.start(FAKE_ADB_PHONES=fake_phones(TWO_PHONES), ANDROID_SERIAL="FAKE0002")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(COMPILE_DONE)
    back_to_menu(term)
    # A phone named by the user is not in adb's list: not asked for its health.
    check_equal(ws.adb_calls(), compiled_calls("FAKE0002", checked=False), "adb calls")


# One ready phone beside phones adb cannot use: no list, the ready one
# compiles, named to adb, and the others are named under its result.
LONE_READY = [
    ([("unauthorized", None, "R58M123ABC"), ("device", "Pixel_7", "FAKE0001")], {},
     compile_done_beside([("unauthorized", "R58M123ABC")])),
    ([("offline", None, "emulator-5556"), ("device", "Pixel_7", "FAKE0001"), ("unauthorized", None, "R58M123ABC")],
     {"FAKE_ADB_FAIL_SERIAL": "FAKE0001"},
     lines("", *failed_apps_lines("com.example.notes"), "", "以下设备无法使用, 未编译:",
           " -  emulator-5556  离线", "    请拔下 USB 线再重新插上, 然后再试一次.",
           " -  R58M123ABC     未授权",
           '    请解锁手机屏幕, 在手机上弹出的 "允许 USB 调试吗?" 对话框中点 "允许", 然后再试一次.',
           go_on_offer(1, "failed"), PRESS_ENTER)),
]


@scenario
def lone_ready_phone_beside_unusable_ones_names_them_under_the_result(ws):
    for phones, env, result in LONE_READY:
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        term = ws.start(FAKE_ADB_PHONES=fake_phones(phones), **env)
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        term.wait_for(lambda: term.screen().endswith(result), f"the result with {len(phones)} phones, no list")
        back_to_menu(term)
        calls = compile_calls("FAKE0001") if "FAKE_ADB_FAIL_SERIAL" in env else compiled_calls("FAKE0001")
        check_equal(ws.adb_calls(), ["devices -l"] + calls, "adb calls")
        end_run(term)


# Several phones, none of them ready: each one's trouble is named and adb is
# not run; the hint to pick from the list (which could not follow) never shows.
NONE_READY = [
    [("unauthorized", None, "R58M123ABC"), ("unauthorized", "Pixel_7", "FAKE0001")],
    [("unauthorized", None, "R58M123ABC"), ("offline", None, "emulator-5556")],
]


@scenario
def several_phones_none_ready_name_their_own_trouble(ws):
    for phones in NONE_READY:
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        term = ws.start(FAKE_ADB_PHONES=fake_phones(phones))
        term.expect_screen(TITLE + menu("ON"))
        for choice in ("2", "3"):
            term.send_line(choice)
            term.expect_screen(no_usable_phone([(state, serial) for state, _, serial in phones]),
                               f"each phone's trouble after choice {choice}")
            back_to_menu(term)
        # The whole screen was checked: no hint to pick from a list is on it.
        check_equal(ws.adb_calls(), ["devices -l"] * 2, f"adb calls with {phones}")
        end_run(term)


VERSION_FIGHT = "adb server version (41) doesn't match this client (39); killing..."

# A phone manager's adb of another version: adb's note on stderr, alone or
# with a phone that dropped away meanwhile.
OTHER_ADB = [
    ({"FAKE_ADB_DELAY_MS": "200"}, [VERSION_FIGHT], FAKE_DEVICES, [HINT_OTHER_ADB], COMPILE_DONE),
    ({"FAKE_ADB_ERROR": "error: no devices/emulators found", "FAKE_ADB_EXIT": "1"},
     [VERSION_FIGHT, "error: no devices/emulators found"], b"", [HINT_OTHER_ADB, HINT_NO_DEVICE],
     compile_failed_with_hint(1, HINT_OTHER_ADB, HINT_NO_DEVICE, offer=WIRELESS_OFFER)),
]


@scenario
def another_adb_server_gets_its_hint(ws):
    for env, adb_says, listed, hints, compiled in OTHER_ADB:
        term = ws.start(FAKE_ADB_NOTE=VERSION_FIGHT, **env)
        term.expect_screen(TITLE + menu("ON"))
        on_screen = lines(*adb_says) if term.shows_stderr else b""
        term.send_line("1")
        offer = [START_TIMES_OFFER] if listed else []
        term.expect_screen(on_screen + listed + lines(*hints, "", *offer, PRESS_ENTER), f"choice 1 with {adb_says}")
        back_to_menu(term)
        term.send_line("2")
        if compiled is COMPILE_DONE:
            term.expect_screen(COMPILE_DONE, "a compile that succeeds all the same")
        else:
            term.expect_screen(COMPILING + on_screen + compiled, f"the failure with {adb_says}")
        back_to_menu(term)
        end_run(term)


# --- the phone's own record after a reported success ------------------------------


def dexopt_record(form, states):
    """What `dumpsys package dexopt` prints for (package, status, reason)
    entries: "pm" as Android 9 to 13, "art" as Android 14 and later."""
    if form == "art":
        return lines(*(line for package, status, reason in states for line in (
            f"[{package}]", f"  path: /data/app/~~Yq2w==/{package}-Hx1z==/base.apk",
            f"    arm64: [status={status}] [reason={reason}] [primary-abi]",
            f"      [location is /data/app/~~Yq2w==/{package}-Hx1z==/oat/arm64/base.odex]")))
    return lines("", "Dexopt state:", *(line for package, status, reason in states for line in (
        f"  [{package}]", f"    path: /data/app/{package}-1/base.apk",
        f"      arm64: [status={status}] [reason={reason}]",
        f"      arm: [status={status}] [reason={reason}]")))


def record_dir(ws, records):
    """The stand-in's environment for answering the record: {serial or "record": bytes}."""
    folder = os.path.join(ws.root, "dexopt")
    os.makedirs(folder, exist_ok=True)
    for name, record in records.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(record)
    return {"FAKE_ADB_DEXOPT_DIR": folder}


def compiled(mode, *skipped, lower=()):
    """Each of the stand-in's apps as a compile in `mode` leaves it: those
    skipped as the idle-time compile left them, those lower by the phone's own
    rule compiled as verify."""
    def state(package):
        if package in skipped:
            return (package, "speed-profile", "bg-dexopt")
        return (package, "verify" if package in lower else mode, "cmdline")
    return [state(package) for package in FAKE_PACKAGES]


# The phone says Success and compiles nothing: (form, menu choice, mode).
SKIPPING_PHONES = [("pm", "3", "speed"), ("art", "2", "everything")]


@scenario
def phone_that_answers_success_but_skips_is_not_reported_done(ws):
    ws.add_sound_file()
    for form, choice, mode in SKIPPING_PHONES:
        env = {**(ART if form == "art" else {}),
               **record_dir(ws, {"record": dexopt_record(form, compiled(mode, "com.android.phone",
                                                                          "com.example.notes"))})}
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        term = ws.start(**env)
        term.expect_screen(TITLE + menu("ON"))
        term.send_line(choice)
        output = phone_bytes(art_lines([]) if form == "art" else pm_lines([]), env)
        # Nothing cleared: the phone's lines stay above.
        expected = COMPILING + output + apps_not_compiled(mode, "com.android.phone", "com.example.notes")
        term.expect_screen(expected, f"the apps not compiled ({form})")
        check_no_sound(ws, term)
        check_equal(term.screen(), expected, f"the screen a while later ({form})")
        if term.shows_control_sequences:
            check("编译完成!!".encode() not in term.transcript, f"the completion line appeared ({form})")
        check_equal(ws.adb_calls(), ["devices -l"] + compiled_calls(), f"adb calls ({form})")
        back_to_menu(term)
        end_run(term)


# A record that cannot say the compile failed: the completion screen as ever.
# (what the stand-in answers, its exit status)
RECORDS_WITHOUT_ALARM = {
    "debuggable_app_compiled_lower": (dexopt_record("pm", compiled("everything", lower=["com.example.notes"])), 0),
    "all_confirmed_android14": (dexopt_record("art", compiled("everything")), 0),
    "no_answer": (b"", 0),
    "no_package_service": (b"Can't find service: package\n", 0),
    "adb_failed": (dexopt_record("pm", compiled("everything", *FAKE_PACKAGES)), 1),
    "android8_oat_status": (lines("Dexopt state:", *(line for package in FAKE_PACKAGES for line in (
        f"  [{package}]", f"    path: /data/app/{package}-1/base.apk",
        f"      arm64: /data/app/{package}-1/oat/arm64/base.odex[status=kOatUpToDate, compilation_filter=quicken]"))),
                            0),
    "reason_unknown": (dexopt_record("pm", [(package, "verify", "unknown") for package in FAKE_PACKAGES]), 0),
}


@scenario
def record_that_cannot_tell_ends_as_today(ws):
    ws.add_sound_file()
    for name, (record, status) in RECORDS_WITHOUT_ALARM.items():
        term = ws.start(**record_dir(ws, {"record": record}), FAKE_ADB_DEXOPT_EXIT=str(status))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        term.expect_screen(COMPILE_DONE, f"the completion screen ({name})")
        if term.shows_control_sequences:
            check_equal(term.screens()[-2], COMPILING + FAKE_COMPILE_OUTPUT, f"the phone's output alone ({name})")
        check(ws.played_tone(), f"the tone is played ({name})")
        ws.forget_played()
        back_to_menu(term)
        end_run(term)


@scenario
def all_phones_name_the_one_that_skipped(ws):
    ws.add_sound_file()
    records = {"FAKE0001": dexopt_record("pm", compiled("speed")),
               "FAKE0002": dexopt_record("pm", compiled("speed", *FAKE_PACKAGES))}
    term = ws.start(FAKE_ADB_PHONES=fake_phones(TWO_PHONES), **record_dir(ws, records))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.expect_screen(TWO_PHONES_LIST)
    term.send_line("A")
    below = all_phones_failed([("FAKE0001", "Pixel_7"), ("FAKE0002", None)],
                              [[], not_compiled_lines("speed", *FAKE_PACKAGES)], left=(1, 3))
    term.wait_for(lambda: term.screen().endswith(below), "the phone that skipped below all output")
    if term.shows_control_sequences:
        check_equal(compile_output_by_phone(term.screen()[:-len(below)], 2),
                    [FAKE_COMPILE_OUTPUT.decode().splitlines()] * 2, "each phone's lines")
    check_no_sound(ws, term)
    check(term.screen().endswith(below), "the phone that skipped below all output a while later")
    if term.shows_control_sequences:
        check("编译完成!!".encode() not in term.transcript, "the completion line appeared")
    back_to_menu(term)
    calls = ws.adb_calls()
    check_equal((calls[:1], sorted(calls[1:])), (["devices -l"], compiled_on("FAKE0001", "FAKE0002")), "adb calls")


# The phones adb knows: the hint under the device list, and under the failed
# compile with adb's message (None: no hint, the compile succeeds).
UNAUTHORIZED_MESSAGE = [
    "error: device unauthorized.",
    "This adb server's $ADB_VENDOR_KEYS is not set",
    "Try 'adb kill-server' if that seems wrong.",
    "Otherwise check for a confirmation dialog on your device.",
]
# With no phone listed, choice 1 offers wireless debugging (a compile offers
# it wherever adb had no phone it could use); with one ready, timing its apps.
HINTS = [
    ([], HINT_NO_DEVICE, ["error: no devices/emulators found"], [WIRELESS_OFFER]),
    ([("unauthorized", None, "R58M123ABC")], HINT_UNAUTHORIZED, UNAUTHORIZED_MESSAGE, []),
    ([("offline", None, "emulator-5556")], HINT_OFFLINE, ["error: device offline"], []),
    ([("device", "Pixel_7", "FAKE0001")], None, None, [START_TIMES_OFFER]),
]


@scenario
def each_trouble_gets_its_next_step(ws):
    for phones, hint, adb_says, listing_offer in HINTS:
        term = ws.start(FAKE_ADB_PHONES=fake_phones(phones))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("1")
        term.expect_screen(fake_device_rows(phones) + lines(*([hint] if hint else []), "", *listing_offer, PRESS_ENTER),
                           f"the device list with {phones}")
        back_to_menu(term)
        term.send_line("2")
        if hint is None:
            term.expect_screen(COMPILE_DONE)
        else:
            on_screen = lines(*adb_says) if term.shows_stderr else b""
            term.expect_screen(COMPILING + on_screen + compile_failed_with_hint(1, hint, offer=WIRELESS_OFFER),
                               f"the failure with {phones}")
        back_to_menu(term)
        end_run(term)
    # adb's own refusal when it sees more than one phone (the list was not read).
    term = ws.start(FAKE_ADB_ERROR="error: more than one device/emulator", FAKE_ADB_EXIT="1")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    on_screen = lines("error: more than one device/emulator") if term.shows_stderr else b""
    term.expect_screen(COMPILING + on_screen + compile_failed_with_hint(1, HINT_MORE_THAN_ONE))
    back_to_menu(term)


# --- progress in the window title ------------------------------------------------

PROGRESS_APPS = 4


def fresh_stand_in(ws):
    """No write let through yet, no title read yet."""
    for name in os.listdir(ws.steps):
        os.remove(os.path.join(ws.steps, name))
    if os.path.exists(os.path.join(ws.record, "titles.txt")):
        os.remove(os.path.join(ws.record, "titles.txt"))


def stand_in_titles(ws):
    """The console titles the stand-in read as it wrote (Windows only)."""
    try:
        with open(os.path.join(ws.record, "titles.txt"), encoding="utf-8") as titles:
            return titles.read().splitlines()
    except FileNotFoundError:
        return []


# name: (the stand-in's environment, the total the title shows, the phone's
#        first line, the apps named failed at the end). Android 13 holds back
# its verdict line after the last app, Android 14 ends with that app's line:
# a pane shows its last count too briefly to be read.
TITLE_FORMS = {
    "android13": ({}, PROGRESS_APPS, f"1/{PROGRESS_APPS}: com.example.app1", None),
    "android13_one_fails": (failing("com.example.app2"), PROGRESS_APPS, f"1/{PROGRESS_APPS}: com.example.app1",
                            ["com.example.app2"]),
    "android14": (ART, PROGRESS_APPS, "[com.example.app1] Success", None),
    "android14_without_package_list": ({**ART, "FAKE_ADB_NO_PACKAGE_LIST": "1"}, None, "[com.example.app1] Success",
                                       None),
}


@scenario
def title_counts_while_a_slow_phone_compiles(ws):
    for name, (env, total, first_line, failed_apps) in TITLE_FORMS.items():
        fresh_stand_in(ws)
        term = ws.start(**env, FAKE_ADB_PACKAGE_COUNT=str(PROGRESS_APPS), **ws.stepped())
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        term.wait_for(lambda: term.screen_ends_with(lines(first_line)), f"{name}: the first app's line")
        last_held = PROGRESS_APPS if "FAKE_ADB_FORM" not in env else PROGRESS_APPS - 1
        counted = []
        for count in range(2, last_held + 1):
            time.sleep(TITLE_PACE)
            ws.let_through(count)
            expected = progress_count(count, total)
            wait_for_title(term, lambda title: progress_counts(title) == expected, f"{name}: {expected} in the title")
            counted.append(count)
        check_equal(counted, list(range(2, last_held + 1)), f"{name}: the counts shown")
        for write in range(last_held + 1, PROGRESS_APPS + 2):
            time.sleep(TITLE_PACE)
            ws.let_through(write)
        if failed_apps:
            term.wait_for(lambda: term.screen_ends_with(apps_failed(*failed_apps)), f"{name}: the failed app")
        else:
            term.expect_screen(COMPILE_DONE, f"{name}: the completion screen")
        term.wait_for(lambda: term.title() == WINDOW_TITLE, f"{name}: the program's own title again")
        if term.shows_control_sequences:
            during = [progress_counts(title) for title in term.titles[1:-1]]
            check(None not in during and progress_count(PROGRESS_APPS, total) in during, f"{name}: titles {during}")
        if ws.wine:
            # What the console itself held as the stand-in went on after each count.
            read = [progress_counts(title) for title in stand_in_titles(ws)]
            for count in counted:
                check(progress_count(count, total) in read, f"{name}: {count} in the titles the stand-in read: {read}")
        end_run(term)


def per_phone(title):
    """The counts of both phones when the title shows each: [(reported, total)]."""
    counts = re.fullmatch(r"\[1\] (\d+)/(\d+) \(\d+%\) \[2\] (\d+)/(\d+) \(\d+%\)", progress_counts(title) or "")
    return [(int(counts[1]), int(counts[2])), (int(counts[3]), int(counts[4]))] if counts else None


@scenario
def title_counts_each_phone_while_all_compile(ws):
    term = ws.start(FAKE_ADB_PHONES=fake_phones(TWO_PHONES), FAKE_ADB_DELAY_MS="300")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(TWO_PHONES_LIST)
    term.send_line("A")
    wait_for_title(term, lambda title: per_phone(title) is not None and all(
        reported >= 1 and total == len(FAKE_PACKAGES) for reported, total in per_phone(title)), "both phones counted")
    term.expect_screen(TWO_PHONES_ALL_DONE)
    term.wait_for(lambda: term.title() == WINDOW_TITLE, "the program's own title again")
    back_to_menu(term)


@scenario
def title_counts_the_apps_left_while_going_on(ws):
    apps = [f"com.example.app{n}" for n in range(1, PROGRESS_APPS + 1)]
    term = ws.start(**ART, FAKE_ADB_PACKAGE_COUNT=str(PROGRESS_APPS), FAKE_ADB_STOP_AFTER="1",
                    FAKE_ADB_HEALED_AFTER="1", FAKE_ADB_DELAY_MS="300")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    left = len(apps) - 1
    term.wait_for(lambda: term.screen_ends_with(compile_cut_short(1, None, left)), "the offer after the first app")
    term.wait_for(lambda: term.title() == WINDOW_TITLE, "the program's own title before R")
    # Where the terminal keeps every title, those set while going on.
    before = len(term.titles) if term.shows_control_sequences else 0
    term.send_line("R")
    counts = {progress_count(count, left) for count in range(left + 1)}
    wait_for_title(term, lambda title: progress_counts(title) in counts, f"a count of the {left} apps left")
    term.expect_screen(COMPILE_DONE, "the completion screen after R")
    term.wait_for(lambda: term.title() == WINDOW_TITLE, "the program's own title again")
    check_equal(ws.adb_stdin(), go_on_script("everything", *apps[1:]), "the script of R")
    if term.shows_control_sequences:
        during = [progress_counts(title) for title in term.titles[before:-1]]
        check(during and set(during) <= counts, f"titles while going on: {during}")


WINDOWS_TERMINAL = {"WT_SESSION": "5f0c2a7e-3d1b-4c55-9a0e-1b2c3d4e5f60"}
# The terminal, the stand-in's form, and the taskbar progress the compile
# shows there: "share" (state 1 with the percentage), "busy" (state 3), or none.
TASKBARS = [
    ({}, {}, None),
    (WINDOWS_TERMINAL, {}, "share"),
    ({"ConEmuANSI": "ON"}, {}, "share"),
    ({"ConEmuANSI": "OFF"}, {}, None),
    (WINDOWS_TERMINAL, {**ART, "FAKE_ADB_NO_PACKAGE_LIST": "1"}, "busy"),
]


def check_taskbar(taskbar, kind, what):
    if kind is None:
        return check_equal(taskbar, [], what)
    check(len(taskbar) >= 2 and taskbar[-1] == "0", f"{what}: {taskbar} ends taken away")
    if kind == "busy":
        return check(set(taskbar[:-1]) == {"3;0"}, f"{what}: {taskbar}")
    shares = [int(value.removeprefix("1;")) for value in taskbar[:-1]]
    check(all(value.startswith("1;") for value in taskbar[:-1]) and shares == sorted(shares),
          f"{what}: {taskbar} rises")
    check(shares[0] == 0 and shares[-1] > 0, f"{what}: {taskbar} starts at 0 and moves")


@scenario
def taskbar_progress_only_where_the_terminal_takes_it(ws):
    if ws.wine:
        raise NotOnThisSystem("the pane shows no taskbar, and Wine's console is a classic one")
    for terminal, form, kind in TASKBARS:
        term = ws.start(**terminal, **form, FAKE_ADB_DELAY_MS="300")
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        term.expect_screen(COMPILE_DONE)
        check_taskbar(term.taskbar, kind, f"taskbar in {terminal} with {form}")
        end_run(term)
    # Ctrl+C while adb runs takes it away too.
    term = ws.start(**WINDOWS_TERMINAL, FAKE_ADB_DELAY_MS="3000")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.wait_for(lambda: term.taskbar == ["1;0"], "the taskbar at 0 %")
    term.send_interrupt()
    check_equal(term.wait_exit(), ws.interrupt_status(), "status after Ctrl+C")
    check_equal(term.taskbar, ["1;0", "0"], "taskbar after Ctrl+C")


# --- wireless debugging -----------------------------------------------------------

PAIRING_ADDRESS = "192.168.1.5:37123"
CONNECT_ADDRESS = "192.168.1.5:41234"
CODE = "482915"
PAIRED = f"Successfully paired to {PAIRING_ADDRESS} [guid=adb-FAKE0001-Xy12Ab]"
NO_PHONE = {"FAKE_ADB_PHONES": ""}


def typed(term, line):
    """A typed line as the console shows it below its question, if it does."""
    return [line] if term.echoes_input else []


def open_pairing(term):
    """From the menu, with no phone attached: choice 1, then W."""
    term.send_line("1")
    term.expect_screen(fake_device_rows([]) + lines(HINT_NO_DEVICE, "", WIRELESS_OFFER, PRESS_ENTER),
                       "the empty device list and the offer")
    term.send_line(" w ")
    term.expect_screen(pairing_screen(), "the pairing screen")


def code_asked(term, address):
    """The pairing screen once the address is typed: the code asked below it."""
    return pairing_screen() + lines(*typed(term, address), ASK_PAIRING_CODE)


def pair(term, address=PAIRING_ADDRESS, code=CODE):
    """Answers the pairing screen's two questions."""
    term.send_line(address)
    term.expect_screen(code_asked(term, address), "the code asked")
    term.send_line(code)


def paired_screen(address=PAIRING_ADDRESS):
    return lines(pairing(address), f"Successfully paired to {address} [guid=adb-FAKE0001-Xy12Ab]", "",
                 *CONNECT_STEPS, ASK_CONNECT_ADDRESS)


def connected_screen(address=CONNECT_ADDRESS, already=False):
    return (lines(connecting(address), ("already " if already else "") + f"connected to {address}", "")
            + fake_device_rows([("device", "Pixel_7", address)]) + lines("", CONNECTED, "", PRESS_ENTER))


@scenario
def wireless_debugging_pairs_connects_and_the_phone_compiles(ws):
    term = ws.start(FAKE_ADB_PAIR_CODE=CODE, **NO_PHONE)
    term.expect_screen(TITLE + menu("ON"))
    open_pairing(term)
    pair(term)
    term.expect_screen(paired_screen(), "paired, the connect address asked")
    term.send_line(CONNECT_ADDRESS)
    term.expect_screen(connected_screen(), "connected, the phone listed by its address")
    back_to_menu(term)
    # Listed alone, the phone needs no name: the compile runs on it as on any.
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the compile over wireless debugging")
    back_to_menu(term)
    check_equal(ws.adb_calls(), ["devices -l", f"pair {PAIRING_ADDRESS} {CODE}", f"connect {CONNECT_ADDRESS}",
                                 "devices -l", "devices -l"] + compiled_calls(), "adb calls")
    if not term.echoes_input:
        check(CODE.encode() not in term.transcript, "the pairing code shown")
    for name in os.listdir(ws.work):
        with open(os.path.join(ws.work, name), "rb") as written:
            check(CODE.encode() not in written.read(), f"the pairing code written to {name}")
    end_run(term)


@scenario
def wireless_phone_beside_usb_phones_is_named_by_its_address(ws):
    phones = [("device", "Pixel_7", "FAKE0001")]
    term = ws.start(FAKE_ADB_PHONES=fake_phones(phones))
    term.expect_screen(TITLE + menu("ON"))
    # W is offered only where no phone is usable: here it is no answer.
    term.send_line("1")
    term.expect_screen(fake_device_rows(phones) + lines("", START_TIMES_OFFER, PRESS_ENTER),
                       "the device list, no offer of wireless debugging")
    term.send_line("W")
    term.expect_screen(menu("ON"), "the menu, not the pairing screen")
    with open(os.path.join(ws.record, "connected.txt"), "w") as connected:
        connected.write(f"device,Pixel_7,{CONNECT_ADDRESS}\n")
    term.send_line("2")
    term.expect_screen(device_list_screen([("FAKE0001", "Pixel_7"), (CONNECT_ADDRESS, "Pixel_7")]), "both phones")
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the compile on the phone by its address")
    back_to_menu(term)
    compile_by_address = compiled_calls(CONNECT_ADDRESS)
    check_equal(ws.adb_calls()[-len(compile_by_address):], compile_by_address,
                "the compile named the phone by its address")
    end_run(term)


# What adb pair says (as adb 33, a newer adb, adb 29), and the next step below it.
def pair_answers(ws):
    no_pair = NO_PAIR_IN_ZIP if ws.wine else NO_PAIR_ON_PATH
    return [
        ({"FAKE_ADB_PAIR_CODE": "111111"}, "Failed: Wrong password or connection was dropped.", [WRONG_CODE], True),
        ({"FAKE_ADB_PAIR": "newer-wrong-code"}, "error: Failed: Wrong password or connection was dropped.",
         [WRONG_CODE], True),
        ({"FAKE_ADB_PAIR": "unreachable"}, "Failed: Unable to start pairing client.", [PAIRING_ADDRESS_GONE, NO_ANSWER],
         True),
        ({"FAKE_ADB_PAIR": "no-pair"}, "adb: unknown command pair", [no_pair], False),
    ]


@scenario
def each_answer_of_adb_pair_gets_its_next_step(ws):
    for env, adb_says, next_steps, again in pair_answers(ws):
        term = ws.start(**env, **NO_PHONE)
        term.expect_screen(TITLE + menu("ON"))
        open_pairing(term)
        pair(term)
        offer = [PAIR_AGAIN_OFFER] if again else []
        term.expect_screen(lines(pairing(PAIRING_ADDRESS), adb_says, "", *next_steps, *offer, PRESS_ENTER),
                           f"the next step for {adb_says}")
        if again:
            term.send_line("W")
            term.expect_screen(pairing_screen(), f"the pairing screen again after {adb_says}")
        back_to_menu(term)
        end_run(term)


CONNECT_ANSWERS = [
    ("auth", f"failed to authenticate to {CONNECT_ADDRESS}", [NOT_TRUSTED]),
    ("refused", f"failed to connect to '{CONNECT_ADDRESS}': Connection refused", [CONNECT_ADDRESS_GONE]),
    ("timeout", f"failed to connect to '{CONNECT_ADDRESS}': Connection timed out", [NO_ANSWER]),
    ("windows-refused", f"cannot connect to {CONNECT_ADDRESS}: No connection could be made because the target "
                        "machine actively refused it. (10061)", [CONNECT_ADDRESS_GONE]),
]


@scenario
def each_answer_of_adb_connect_gets_its_next_step(ws):
    for answer, adb_says, next_steps in CONNECT_ANSWERS:
        term = ws.start(FAKE_ADB_CONNECT=answer, **NO_PHONE)
        term.expect_screen(TITLE + menu("ON"))
        open_pairing(term)
        pair(term)
        term.expect_screen(paired_screen())
        term.send_line(CONNECT_ADDRESS)
        term.expect_screen(lines(connecting(CONNECT_ADDRESS), adb_says, "", *next_steps, PAIR_AGAIN_OFFER, PRESS_ENTER),
                           f"the next step for {answer}")
        back_to_menu(term)
        end_run(term)
    term = ws.start(FAKE_ADB_CONNECT="already", **NO_PHONE)
    term.expect_screen(TITLE + menu("ON"))
    open_pairing(term)
    pair(term)
    term.expect_screen(paired_screen())
    term.send_line(CONNECT_ADDRESS)
    term.expect_screen(connected_screen(already=True), "already connected: the phone listed")
    back_to_menu(term)


# Answers that are no address, or no code: none may reach a command line.
HOSTILE_ADDRESSES = [
    "192.168.1.5:37123; echo pwned", "192.168.1.5:37123 & calc", "192.168.1.5:37123|calc", "\"192.168.1.5:37123\"",
    "'192.168.1.5:37123'", "%COMSPEC%:37123", "192.168.1.5:37^123", "$(echo pwned):37123", "`echo pwned`:37123",
    "192.168.1.5:37123 > out", "192.168.1.5 :37123", "192.168.1.5", "192.168.1.256:37123", "192.168.01.5:37123",
    "192.168.1.5:65536", "192.168.1.5:0", "localhost:37123", "[fe80::1%eth0]:37123", "\uff11\uff19\uff12.168.1.5:37123",
    "\t192.168.1.5:37123", "1" * 5000 + ".1.1.1:37123",
]
HOSTILE_CODES = ["48291", "4829150", "482 915", "482915; echo pwned", "482915&calc", "|482915", "\"482915\"", "%PATH%",
                 "48^915", "\uff14\uff18\uff12\uff19\uff11\uff15", "4" * 5000]


@scenario
def hostile_wireless_answers_get_the_invalid_screen_and_run_nothing(ws):
    # An IPv6 address goes to adb whole: a file whose name its brackets
    # would match as a pattern does not take its place.
    ipv6_address = "[fe80::1]:37123"
    ws.write("f:37123", b"")
    term = ws.start(FAKE_ADB_CONNECT="refused", **NO_PHONE)
    term.expect_screen(TITLE + menu("ON"))
    open_pairing(term)
    for address in filter(term.can_type, HOSTILE_ADDRESSES):
        term.send_line(address)
        term.expect_screen(INVALID_CHOICE, f"the invalid-input screen for the address {address[:40]!r}")
        term.send_line("")
        term.expect_screen(pairing_screen(), "the pairing screen again")
    for code in filter(term.can_type, HOSTILE_CODES):
        pair(term, ipv6_address, code)
        term.expect_screen(INVALID_CHOICE, f"the invalid-input screen for the code {code[:40]!r}")
        term.send_line("")
        term.expect_screen(pairing_screen(), "the pairing screen again")
    pair(term, ipv6_address)
    term.expect_screen(paired_screen(ipv6_address))
    for address in filter(term.can_type, HOSTILE_ADDRESSES):
        term.send_line(address)
        term.expect_screen(INVALID_CHOICE, f"the invalid-input screen for the address {address[:40]!r}")
        term.send_line("")
        term.expect_screen(lines(*CONNECT_STEPS, ASK_CONNECT_ADDRESS), "the connect address asked again")
    term.send_line("")
    term.expect_screen(menu("ON"), "back at the menu")
    check_equal(ws.adb_calls(), ["devices -l", f"pair {ipv6_address} {CODE}"], "adb calls")
    check(not os.path.exists(ws.path("out")), "a redirection ran")


@scenario
def wireless_debugging_is_offered_wherever_no_phone_is_usable(ws):
    # An empty answer at any question goes back to the menu.
    term = ws.start(**NO_PHONE)
    term.expect_screen(TITLE + menu("ON"))
    open_pairing(term)
    back_to_menu(term)
    open_pairing(term)
    term.send_line(PAIRING_ADDRESS)
    term.expect_screen(code_asked(term, PAIRING_ADDRESS))
    back_to_menu(term)
    term.send_line("2")
    on_screen = lines("error: no devices/emulators found") if term.shows_stderr else b""
    term.expect_screen(COMPILING + on_screen + compile_failed_with_hint(1, HINT_NO_DEVICE, offer=WIRELESS_OFFER))
    term.send_line("W")
    term.expect_screen(pairing_screen(), "the pairing screen from a compile with no phone")
    back_to_menu(term)
    end_run(term)
    phones = [("unauthorized", None, "R58M123ABC"), ("offline", None, "emulator-5556")]
    term = ws.start(FAKE_ADB_PHONES=fake_phones(phones))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.expect_screen(no_usable_phone([(state, serial) for state, _, serial in phones]))
    term.send_line("w")
    term.expect_screen(pairing_screen(), "the pairing screen from several phones none usable")
    back_to_menu(term)
    check_equal(ws.adb_calls(), ["devices -l", "devices -l", "devices -l", "shell -n cmd package list packages",
                                 "shell", "devices -l"], "adb calls: no pairing")


# --- ending -------------------------------------------------------------------


# Where input may end: at the menu or at any prompt for Enter.
END_OF_INPUT_AT = [None, "1", "2", "4", "x"]


@scenario
def end_of_input_anywhere_ends_cleanly(ws):
    for choice in END_OF_INPUT_AT:
        if not ws.can_end_console_input():
            # Input from a pipe, then, that ends at the same places.
            result = ws.run_piped(choice.encode() + b"\r\n" if choice else b"")
            check_equal(result.returncode, 0, f"exit status at end of piped input after {choice!r}")
            last_line = PRESS_ENTER if choice else "( 1 / 2 / 3 / 4 / 5 )"
            check(result.stdout.rstrip().endswith(last_line.encode()), f"piped input ended at {last_line}")
            continue
        term = ws.start()
        term.wait_for(lambda: term.screen().endswith(b"( 1 / 2 / 3 / 4 / 5 )\n"), "the menu")
        if choice:
            term.send_line(choice)
            term.wait_for(lambda: term.screen().endswith(PRESS_ENTER.encode() + b"\n"), f"the prompt of {choice}")
        term.send_end_of_input()
        check_equal(term.wait_exit(), 0, f"exit status at end of input after {choice!r}")


@scenario
def interrupt_ends_the_program_even_while_adb_runs(ws):
    term = ws.start()
    term.expect_screen(TITLE + menu("ON"))
    term.send_interrupt()
    status = term.wait_exit()
    if ws.interrupt_status() is not None:
        check_equal(status, ws.interrupt_status(), "status after Ctrl+C at the menu")

    term = ws.start(FAKE_ADB_DELAY_MS="3000")
    term.wait_for(lambda: term.screen().endswith(b"( 1 / 2 / 3 / 4 / 5 )\n"), "the menu")
    term.send_line("2")
    term.wait_for(lambda: term.screen() == COMPILING, "the waiting line")
    started = time.monotonic()
    term.send_interrupt()
    status = term.wait_exit()
    if ws.interrupt_status() is not None:
        check_equal(status, ws.interrupt_status(), "status after Ctrl+C while adb runs")
    check(time.monotonic() - started < 2.5, "the program did not wait for adb to finish")
