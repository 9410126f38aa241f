"""The screens end to end: each scenario drives the real program in a
terminal and checks what it shows and what it leaves behind."""

import os
import random
import time

from checks import NotOnThisSystem, Scenarios, check, check_equal, check_same_bytes
from texts import (
    ADB_MISSING, CLEAR, COMPILE_DONE, COMPILING, EVERYTHING_COMMAND, FAKE_COMPILE_OUTPUT, FAKE_DEVICES,
    FAKE_PACKAGES, HELP_PAGE, HINT_MORE_THAN_ONE, HINT_NO_DEVICE, HINT_OFFLINE, HINT_UNAUTHORIZED,
    INVALID_CHOICE, PRESS_ENTER, RECORD_QUERY, SETTINGS_OFF, SETTINGS_ON, SPEED_COMMAND, TITLE, WINDOW_TITLE, apps_failed,
    apps_not_compiled, compile_failed, compile_failed_with_hint, device_list_screen, failed_apps_lines,
    fake_device_rows, fake_phones, lines, menu, not_compiled_lines, phones_failed, script_not_written,
    settings_not_saved,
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
    check_equal(ws.adb_calls(), ["devices -l", "shell", RECORD_QUERY] * speed_runs, "adb calls")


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
            term.send_line("5")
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
    term.expect_screen(FAKE_DEVICES + lines("", PRESS_ENTER), "the device list")
    check_equal(ws.adb_calls(), ["devices -l"], "adb calls")
    back_to_menu(term)


COMPILES = [("2", "Everything.txt", EVERYTHING_COMMAND, 39), ("3", "Speed.txt", SPEED_COMMAND, 34)]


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
    check_equal(ws.adb_calls(), ["devices -l", "shell", RECORD_QUERY] * 2, "adb calls")


SILENT_SETTINGS = [b'{"NotificationSound": "OFF"}', b'{"NotificationSound": "on"}', b'{"NotificationSound": "ON "}']


@scenario
def no_chime_unless_the_setting_is_exactly_on(ws):
    ws.add_sound_file()
    for settings in SILENT_SETTINGS:
        ws.write("Kestrova-setting", settings)
        term = ws.start()
        term.wait_for(lambda: term.screen().endswith(b"( 1 / 2 / 3 / 4 / 5 )\n"), "the menu")
        term.send_line("2")
        term.expect_screen(COMPILE_DONE)
        end_run(term)
    time.sleep(1.0)
    check_equal(ws.played_bytes(expect=1, timeout=0), 0, "audio played")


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
    term.expect_screen(COMPILING + adb_error_on_screen + compile_failed_with_hint(1, HINT_NO_DEVICE))
    if not term.shows_stderr:
        check(adb_error in term.stderr(), "adb's message on the program's stderr, which adb shares")
    back_to_menu(term)
    time.sleep(0.5)
    check_equal(ws.played_bytes(expect=1, timeout=0), 0, "audio played after a failure")


@scenario
def missing_adb_is_named_with_the_next_step(ws):
    term = ws.start(**ws.without_adb())
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("1")
    term.wait_for(lambda: term.screen().endswith(lines(ADB_MISSING, "", PRESS_ENTER)), "the not-found line")
    interpreter_message = term.screen().decode().splitlines()[0] if term.shows_stderr else term.stderr()
    check("adb" in interpreter_message, "the interpreter's own message comes first")
    back_to_menu(term)
    term.send_line("3")
    term.wait_for(lambda: term.screen().endswith(lines("", ADB_MISSING, PRESS_ENTER)), "the not-found screen")
    check(term.screen().startswith(COMPILING), "waiting line stays above")
    back_to_menu(term)
    check_equal(ws.read("Speed.txt"), SPEED_COMMAND, "script written before the attempt")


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


def check_no_sound(ws):
    time.sleep(0.5)
    check_equal(ws.played_bytes(expect=1, timeout=0), 0, "audio played after apps failed")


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
            check_no_sound(ws)
        back_to_menu(term)
        # The phone's record is read only after the phone reported success.
        check_equal(ws.adb_calls(), ["devices -l", "shell"] + ([RECORD_QUERY] if failed_apps is None else []),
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
    term = ws.start(FAKE_ADB_ERROR="[com.android.phone] Failure")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(COMPILE_DONE)
    back_to_menu(term)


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


def only_where_any_byte_passes(ws):
    if not ws.console_passes_any_byte():
        raise NotOnThisSystem("a Windows console carries text, not bytes "
                              "(see split_utf8_and_a_4_mib_line_reach_the_console_whole)")


@scenario
def hostile_output_reaches_the_terminal_byte_for_byte(ws):
    only_where_any_byte_passes(ws)
    term, output, failed_apps = hostile_compile(ws, hostile_output())
    term.send_line("2")
    expected = verdict_screen(output, failed_apps)
    term.wait_for(lambda: term.screen_ends_with(expected[-200:]), "the verdict after 50 MB")
    term.settle()
    check_same_bytes(term.screen(), expected, "the screen")
    back_to_menu(term)


@scenario
def hostile_output_keeps_memory_flat(ws):
    only_where_any_byte_passes(ws)
    data = hostile_output()
    term, _, failed_apps = hostile_compile(ws, data[:MIB])
    peaks = []
    # The first MiB holds no failure of its own.
    for size, named in [(MIB, failed_apps[:1]), (len(data), failed_apps)]:
        ws.output_file(data[:size])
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


def compiled_on(*serials):
    """The adb calls of a successful compile on these phones, in sorted order:
    the compile, then the phone's record."""
    return sorted(f"ANDROID_SERIAL={serial} {call}" for serial in serials for call in ("shell", RECORD_QUERY))


# Each answer to the list of two ready phones: what it shows, the shells run.
DEVICE_LIST_ANSWERS = [
    ("2", COMPILE_DONE, compiled_on("FAKE0002")),
    ("", None, []),
    ("  a ", COMPILE_DONE, compiled_on("FAKE0001", "FAKE0002")),
    ("3", INVALID_CHOICE, []),
    ("x", INVALID_CHOICE, []),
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
        if screen is COMPILE_DONE and term.shows_control_sequences:
            # The compile starts on a cleared screen, as it does with one phone.
            output = term.screens()[-2]
            if len(shells) == len(compiled_on("one phone")):
                check_equal(output, COMPILING + FAKE_COMPILE_OUTPUT, "one phone's output, as it came")
            else:
                check_equal(compile_output_by_phone(output, 2), [FAKE_COMPILE_OUTPUT.decode().splitlines()] * 2,
                            "each phone's lines, whole and in order, under its number")
        back_to_menu(term)
        calls = ws.adb_calls()
        check_equal((calls[:1], sorted(calls[1:])), (["devices -l"], shells), f"adb calls after {answer!r}")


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
    below = phones_failed([(2, "FAKE0002", failed_apps_lines("com.example.notes"))])
    term.wait_for(lambda: term.screen().endswith(below), "the failed phone below all output")
    if term.shows_control_sequences:
        failing_output = FAKE_COMPILE_OUTPUT.decode().splitlines()[:3] + [
            "Failure: package com.example.notes could not be compiled"]
        check_equal(compile_output_by_phone(term.screen()[:-len(below)], 2),
                    [FAKE_COMPILE_OUTPUT.decode().splitlines(), failing_output], "each phone's lines")
        check("编译完成!!".encode() not in term.transcript, "the completion line appeared")
    back_to_menu(term)
    time.sleep(0.5)
    check_equal(ws.played_bytes(expect=1, timeout=0), 0, "audio played after a phone failed")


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
    check_equal(ws.adb_calls(), ["devices -l", f"ANDROID_SERIAL={HOSTILE_SERIAL} shell",
                                 f"ANDROID_SERIAL={HOSTILE_SERIAL} {RECORD_QUERY}"], "adb calls")
    check(not os.path.exists(ws.path(INJECTED)), "a command hidden in the serial ran")


@scenario
def serial_set_by_the_user_skips_the_list(ws):
    term = ws.start(FAKE_ADB_PHONES=fake_phones(TWO_PHONES), ANDROID_SERIAL="FAKE0002")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(COMPILE_DONE)
    back_to_menu(term)
    check_equal(ws.adb_calls(), compiled_on("FAKE0002"), "adb calls")


@scenario
def lone_ready_phone_beside_an_unusable_one_is_named(ws):
    phones = [("unauthorized", None, "R58M123ABC"), ("device", "Pixel_7", "FAKE0001")]
    term = ws.start(FAKE_ADB_PHONES=fake_phones(phones))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the compile on the ready phone, no list")
    back_to_menu(term)
    check_equal(ws.adb_calls(), ["devices -l", *compiled_on("FAKE0001")], "adb calls")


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
        check_no_sound(ws)
        check_equal(term.screen(), expected, f"the screen a while later ({form})")
        if term.shows_control_sequences:
            check("编译完成!!".encode() not in term.transcript, f"the completion line appeared ({form})")
        check_equal(ws.adb_calls(), ["devices -l", "shell", RECORD_QUERY], f"adb calls ({form})")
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
    below = phones_failed([(2, "FAKE0002", not_compiled_lines("speed", *FAKE_PACKAGES))])
    term.wait_for(lambda: term.screen().endswith(below), "the phone that skipped below all output")
    if term.shows_control_sequences:
        check_equal(compile_output_by_phone(term.screen()[:-len(below)], 2),
                    [FAKE_COMPILE_OUTPUT.decode().splitlines()] * 2, "each phone's lines")
    check_no_sound(ws)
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
HINTS = [
    ([], HINT_NO_DEVICE, ["error: no devices/emulators found"]),
    ([("unauthorized", None, "R58M123ABC")], HINT_UNAUTHORIZED, UNAUTHORIZED_MESSAGE),
    ([("offline", None, "emulator-5556")], HINT_OFFLINE, ["error: device offline"]),
    ([("device", "Pixel_7", "FAKE0001")], None, None),
]


@scenario
def each_trouble_gets_its_next_step(ws):
    for phones, hint, adb_says in HINTS:
        term = ws.start(FAKE_ADB_PHONES=fake_phones(phones))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("1")
        term.expect_screen(fake_device_rows(phones) + lines(*([hint] if hint else []), "", PRESS_ENTER),
                           f"the device list with {phones}")
        back_to_menu(term)
        term.send_line("2")
        if hint is None:
            term.expect_screen(COMPILE_DONE)
        else:
            on_screen = lines(*adb_says) if term.shows_stderr else b""
            term.expect_screen(COMPILING + on_screen + compile_failed_with_hint(1, hint), f"the failure with {phones}")
        back_to_menu(term)
        end_run(term)
    # adb's own refusal when it sees more than one phone (the list was not read).
    term = ws.start(FAKE_ADB_ERROR="error: more than one device/emulator", FAKE_ADB_EXIT="1")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    on_screen = lines("error: more than one device/emulator") if term.shows_stderr else b""
    term.expect_screen(COMPILING + on_screen + compile_failed_with_hint(1, HINT_MORE_THAN_ONE))
    back_to_menu(term)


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
