"""The phone's verdict on each app, in each form of its output: the failed
apps named below it, lines that only look like verdicts left alone, and
each line on the screen as it comes."""

from checks import Scenarios, check, check_equal
from phone import ART, Phone, failing
from phone_output import FAKE_PACKAGES, art_lines, phone_bytes, pm_lines
from texts import COMPILE_DONE, COMPILING, TITLE, apps_failed, compile_calls, compiled_calls, lines, menu
from .common import PHONE_FIRST_LINE, back_to_menu, check_no_sound, end_run, verdict_screen

SCENARIOS = Scenarios()
scenario = SCENARIOS


CRLF_UNENDED = Phone(crlf=True, no_last_line_end=True)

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

# name: (the phone, what it prints, the apps named failed:
#        None when the compile succeeded)
VERDICTS = {
    "android14_all_succeed": (ART, art_lines([]), None),
    "android14_one_fails": (ART | failing("com.android.phone"), art_lines(["com.android.phone"]),
                            ["com.android.phone"]),
    "android14_all_fail": (ART | failing(*reversed(FAKE_PACKAGES)), art_lines(FAKE_PACKAGES), FAKE_PACKAGES),
    # Failed apps decide, whatever adb's exit status.
    "android14_failures_with_adb_exit_status_255": (
        ART | failing("com.example.notes") | Phone(adb_exit=255), art_lines(["com.example.notes"]),
        ["com.example.notes"]),
    "android14_crlf_and_unended_last_line": (ART | failing("com.example.notes") | CRLF_UNENDED,
                                             art_lines(["com.example.notes"]), ["com.example.notes"]),
    "android7_13_one_fails": (failing("com.android.phone"), pm_lines(["com.android.phone"]), ["com.android.phone"]),
    "android7_13_several_fail": (failing("com.example.notes", "com.android.settings"),
                                 pm_lines(["com.android.settings", "com.example.notes"]),
                                 ["com.android.settings", "com.example.notes"]),
    "android7_13_crlf_and_unended_last_line": (failing(*FAKE_PACKAGES) | CRLF_UNENDED, pm_lines(FAKE_PACKAGES),
                                               FAKE_PACKAGES),
}


def verdict_scenario(name, phone, phone_lines, failed_apps):
    def run(ws):
        ws.add_sound_file()
        term = ws.start(phone)
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        output = phone_bytes(phone_lines, phone)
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
    term = ws.start(ART, failing("com.android.phone"), ws.output_file(LOOKALIKES))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    phone_lines = art_lines(["com.android.phone"])
    output = lines(phone_lines[0]) + LOOKALIKES + lines(*phone_lines[1:])
    term.expect_screen(verdict_screen(output, ["com.android.phone"]), "one failed app, named once")
    back_to_menu(term)


# A phone that takes its time: each line is on the screen before the phone
# sends the next (the stand-in waits for the test to let each write through).
SLOW_PHONES = {
    "android14": (ART | failing("com.android.settings"), art_lines(["com.android.settings"]),
                  ["com.android.settings"]),
    "android7_13": (Phone(), pm_lines([]), None),
}


def slow_phone_scenario(name, phone, phone_lines, failed_apps):
    def run(ws):
        term = ws.start(phone, ws.stepped())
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
    term = ws.start(ws.output_file(line + b"\n"), Phone(chunk_bytes=10), ws.stepped())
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
    term = ws.start(Phone(adb_note="[com.android.phone] Failure"))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(COMPILE_DONE)
    back_to_menu(term)


# A partial result reads as one: the apps compiled come first, then the one
# that failed, on both forms of the phone's output.
@scenario
def one_failed_app_of_six_says_the_five_are_compiled(ws):
    for form in (Phone(), ART):
        term = ws.start(form, Phone(package_count=6), failing("com.example.app3"))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("3")
        verdict = apps_failed("com.example.app3", of=6)
        term.wait_for(lambda: term.screen_ends_with(verdict), f"the verdict of {form}")
        check("5 个应用已编译, 1 个应用编译失败:".encode() in term.screen(), f"the five compiled named first: {form}")
        back_to_menu(term)
        end_run(term)
