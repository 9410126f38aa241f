"""The phone's own record after it reported success: apps it skipped are
named, a record that cannot tell changes nothing."""

import os

from checks import Scenarios, check, check_equal, check_never_done, output_by_phone
from phone import ART, Phone
from phone_output import FAKE_COMPILE_OUTPUT, FAKE_PACKAGES, art_lines, compiled, dexopt_record, phone_bytes, pm_lines
from texts import (
    COMPILE_DONE, COMPILING, TITLE, all_phones_failed, apps_not_compiled, compiled_calls, device_list_screen,
    holds_count, lines, menu, not_compiled_lines,
)
from .common import (
    TWO_PHONES, TWO_PHONES_LIST, back_to_menu, check_no_sound, compile_every_app_again, compiled_on, end_run,
    record_dir,
)

SCENARIOS = Scenarios()
scenario = SCENARIOS


# The phone says Success and compiles nothing: (form, menu choice, mode).
SKIPPING_PHONES = [("pm", "3", "speed"), ("art", "2", "everything")]


@scenario
def phone_that_answers_success_but_skips_is_not_reported_done(ws):
    ws.add_sound_file()
    for form, choice, mode in SKIPPING_PHONES:
        record = dexopt_record(form, compiled(mode, "com.android.phone", "com.example.notes"))
        phone = (ART if form == "art" else Phone()) | record_dir(ws, {"record": record})
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        term = ws.start(phone)
        term.expect_screen(TITLE + menu("ON"))
        term.send_line(choice)
        # The record shows most apps compiled already: every app again.
        compile_every_app_again(term, f" ({form})")
        output = phone_bytes(art_lines([]) if form == "art" else pm_lines([]), phone)
        # Nothing cleared: the phone's lines stay above.
        expected = COMPILING + output + apps_not_compiled(mode, "com.android.phone", "com.example.notes")
        term.expect_screen(expected, f"the apps not compiled ({form})")
        check_no_sound(ws, term)
        check_equal(term.screen(), expected, f"the screen a while later ({form})")
        if term.shows_control_sequences:
            check_never_done(term, f" ({form})")
        check_equal(ws.adb_calls(), ["devices -l"] + compiled_calls(), f"adb calls ({form})")
        back_to_menu(term)
        end_run(term)


# A record that cannot say the compile failed: the completion screen as ever.
# (what the stand-in answers, its exit status, whether apps hold a compile
# in it before the compile: then every app is compiled again)
RECORDS_WITHOUT_ALARM = {
    "debuggable_app_compiled_lower": (dexopt_record("pm", compiled("everything", lower=["com.example.notes"])), 0,
                                      True),
    "all_confirmed_android14": (dexopt_record("art", compiled("everything")), 0, True),
    "no_answer": (b"", 0, False),
    "no_package_service": (b"Can't find service: package\n", 0, False),
    "adb_failed": (dexopt_record("pm", compiled("everything", *FAKE_PACKAGES)), 1, False),
    "android8_oat_status": (lines("Dexopt state:", *(line for package in FAKE_PACKAGES for line in (
        f"  [{package}]", f"    path: /data/app/{package}-1/base.apk",
        f"      arm64: /data/app/{package}-1/oat/arm64/base.odex[status=kOatUpToDate, compilation_filter=quicken]"))),
                            0, False),
    "reason_unknown": (dexopt_record("pm", [(package, "verify", "unknown") for package in FAKE_PACKAGES]), 0, False),
}


@scenario
def record_that_cannot_tell_leaves_the_compile_done(ws):
    ws.add_sound_file()
    for name, (record, status, held) in RECORDS_WITHOUT_ALARM.items():
        term = ws.start(record_dir(ws, {"record": record}), Phone(dexopt_exit=status))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        if held:
            compile_every_app_again(term, f" ({name})")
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
    term = ws.start(Phone(phones=TWO_PHONES), record_dir(ws, records))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.expect_screen(device_list_screen([("FAKE0001", "Pixel_7"), ("FAKE0002", None)],
                                          held=[holds_count(3, 3)]))
    term.send_line("A")
    # The first phone's record shows every app compiled already: every app again.
    compile_every_app_again(term)
    below = all_phones_failed([("FAKE0001", "Pixel_7"), ("FAKE0002", None)],
                              [[], not_compiled_lines("speed", *FAKE_PACKAGES)], left=(1, 3))
    term.wait_for(lambda: term.screen().endswith(below), "the phone that skipped below all output")
    if term.shows_control_sequences:
        check_equal(output_by_phone(term.screen()[:-len(below)], 2),
                    [FAKE_COMPILE_OUTPUT.decode().splitlines()] * 2, "each phone's lines")
    check_no_sound(ws, term)
    check(term.screen().endswith(below), "the phone that skipped below all output a while later")
    if term.shows_control_sequences:
        check_never_done(term)
    back_to_menu(term)
    calls = ws.adb_calls()
    check_equal((calls[:1], sorted(calls[1:])), (["devices -l"], compiled_on("FAKE0001", "FAKE0002")), "adb calls")
