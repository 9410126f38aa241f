"""A compile on one phone that succeeds: the script written and given to
adb, the phone's output as it scrolls in, and the chime."""

import os

from checks import Scenarios, check, check_equal
from phone import ART, Phone, failing
from phone_output import FAKE_COMPILE_OUTPUT, art_lines, phone_bytes
from texts import COMPILE_DONE, COMPILING, EVERYTHING_SCRIPT, SPEED_SCRIPT, TITLE, compile_calls, compiled_calls, menu
from .common import PHONE_FIRST_LINE_ART, back_to_menu, end_run, verdict_screen

SCENARIOS = Scenarios()
scenario = SCENARIOS


COMPILES = [("2", "Everything.txt", EVERYTHING_SCRIPT, 61), ("3", "Speed.txt", SPEED_SCRIPT, 56)]


@scenario
def compiles_write_script_run_adb_and_chime(ws):
    ws.add_sound_file()
    # adb takes its time over each line, so its output can be seen scrolling in.
    term = ws.start(Phone(delay_ms=300))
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


# Typed while adb compiles: an impatient Enter, a choice for the menu.
# "R" would go on with the failed app, were it read as the verdict's answer.
TYPED_DURING_COMPILE = [b"", b"2", b"R"]


@scenario
def keys_typed_during_a_compile_never_answer_the_verdict(ws):
    for typed in TYPED_DURING_COMPILE:
        term = ws.start(ART, failing("com.android.phone"), ws.stepped())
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
