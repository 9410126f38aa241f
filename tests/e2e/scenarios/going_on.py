"""Going on with R: after a compile cut short, apps failed, or apps the
phone's record shows not compiled, only those apps are compiled again."""

import os

from checks import Scenarios, check, check_equal, output_by_phone
from phone import ART, Phone, failing
from phone_output import (
    FAKE_PACKAGES, art_lines, compiled, dexopt_record, go_on_script, going_on, phone_bytes, pm_lines,
)
from texts import (
    COMPILE_DONE, COMPILING, DONE_LINE, RECORD_QUERY, TITLE, all_phones_done, all_phones_failed, apps_failed,
    apps_not_compiled, compile_calls, compile_cut_short, cut_short_row, done_with_apps_gone,
    done_screen, failed_again_lines, go_on_offer, letter_refused, lines, menu, payoff_after_going_on, PRESS_ENTER,
)
from .common import (
    TWO_PHONES, TWO_PHONES_LIST, all_phones_with_the_second_cut_short, back_to_menu,
    compile_every_app_again, end_run, record_dir,
)

SCENARIOS = Scenarios()
scenario = SCENARIOS


def record_healed_by_going_on(form, phone, *skipped):
    """The phone, given the workspace: one whose record
    shows `skipped` not compiled by the first compile, and every app compiled
    once its settings are fixed (after that compile)."""
    def with_records(ws):
        return phone | record_dir(ws, {"record": dexopt_record(form, compiled("everything", *skipped)),
                                       "record.healed": dexopt_record(form, compiled("everything"))})
    # The record shows the other apps compiled before the first compile too.
    with_records.holds_before = True
    return with_records


SKIPPED = ("com.android.phone", "com.example.notes")
GOING_ON_CALLS = [f"ANDROID_SERIAL=FAKE0001 {call}" for call in
                  ["shell -n cmd package list packages", RECORD_QUERY, "shell", RECORD_QUERY]]
NOT_FOUND = "Error: Package not found: com.android.phone"

# A first compile that did not finish, then R as often as it is offered. The
# stand-in is healed after its first compile (its second, for a second cut).
# name: (the phone, or a function of the workspace giving
#        it, the phone's first lines, the first result
#        below them, then for each R: the apps it compiles, what the phone
#        printed, the result below)
GOING_ON = {
    # The payoff after R counts the whole phone, and this run's apps beside it.
    "android7_13_cut_after_2_of_3": (
        Phone(cut_after=2), pm_lines([])[:2], compile_cut_short(2, 3, 2),
        [(["com.android.phone", "com.example.notes"],
          going_on(("com.android.phone", "Success"), ("com.example.notes", "Success")),
          done_screen(payoff_after_going_on("Everything", 3, 2)))]),
    "android14_cut_after_1": (
        ART | Phone(cut_after=1), art_lines([])[:1], compile_cut_short(1, None, 2),
        [(["com.android.phone", "com.example.notes"],
          going_on(("com.android.phone", "Success"), ("com.example.notes", "Success")),
          done_screen(payoff_after_going_on("Everything", 3, 2)))]),
    # Cut again inside the second app: R goes on with it alone.
    "android7_13_cut_twice": (
        Phone(cut_after=1, healed_after=2), pm_lines([])[:1], compile_cut_short(1, 3, 3),
        [(FAKE_PACKAGES, going_on(("com.android.settings", "Success"), ("com.android.phone", None), total=3),
          compile_cut_short(2, 3, 2)),
         (["com.android.phone", "com.example.notes"],
          going_on(("com.android.phone", "Success"), ("com.example.notes", "Success")), COMPILE_DONE)]),
    "android7_13_failed_app_retried": (
        failing("com.android.phone"), pm_lines(["com.android.phone"]), apps_failed("com.android.phone"),
        [(["com.android.phone"], going_on(("com.android.phone", "Success")), COMPILE_DONE)]),
    "android14_failed_apps_retried": (
        ART | failing("com.android.phone", "com.example.notes"),
        art_lines(["com.android.phone", "com.example.notes"]), apps_failed("com.android.phone", "com.example.notes"),
        [(["com.android.phone", "com.example.notes"],
          going_on(("com.android.phone", "Success"), ("com.example.notes", "Success")), COMPILE_DONE)]),
    # Retried, it fails again (on 14+ the bare Failure is its own): named as
    # failing on the phone itself, and R is offered no more for it.
    **{f"{form}_failed_again": (
        phone | failing("com.android.phone") | Phone(healed_after=2), first, apps_failed("com.android.phone"),
        [(["com.android.phone"], going_on(("com.android.phone", failure)),
          lines("", *failed_again_lines("com.android.phone"), PRESS_ENTER))])
       for form, phone, first, failure in [
           ("android7_13", Phone(), pm_lines(["com.android.phone"]),
            "Failure: package com.android.phone could not be compiled"),
           ("android14", ART, art_lines(["com.android.phone"]), "Failure")]},
    # An app gone from the phone meanwhile is no failure: counted apart.
    **{f"{form}_failed_app_uninstalled": (
        phone | failing("com.android.phone") | Phone(not_found=["com.android.phone"]), first,
        apps_failed("com.android.phone"),
        [(["com.android.phone"], going_on(("com.android.phone", NOT_FOUND)),
          done_with_apps_gone(1))])
       for form, phone, first in [("android7_13", Phone(), pm_lines(["com.android.phone"])),
                                ("android14", ART, art_lines(["com.android.phone"]))]},
    # A success the record contradicts: R compiles the apps it named, and the
    # record, the phone's settings fixed, now shows them compiled.
    **{f"{name}_not_compiled_retried": (
        record_healed_by_going_on(form, phone, *SKIPPED), first, apps_not_compiled("everything", *SKIPPED),
        [(list(SKIPPED), going_on(*((package, "Success") for package in SKIPPED)), COMPILE_DONE)])
       for name, form, phone, first in [("android7_13", "pm", Phone(), pm_lines([])),
                                      ("android14", "art", ART, art_lines([]))]},
}


def completed(result):
    """Whether `result` is a completion screen, whatever its payoff."""
    return result.startswith(lines("", DONE_LINE))


def check_screen_after_going_on(term, phone_output, result, what):
    """The phone's lines of going on, then its result below them; a
    completion screen, which is cleared, with those lines on the screen
    before it."""
    if not completed(result):
        term.expect_screen(COMPILING + phone_output + result, f"the result of {what}")
        return
    term.expect_screen(result, f"the completion screen of {what}")
    if term.shows_control_sequences:
        check_equal(term.screens()[-2], COMPILING + phone_output, f"the phone's lines of {what}")


def go_on_scenario(name, phone, first_lines, first_result, steps):
    def run(ws):
        ws.add_sound_file()
        stand_in = phone(ws) if callable(phone) else phone
        term = ws.start(Phone(healed_after=1), stand_in)
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        if getattr(phone, "holds_before", False):
            compile_every_app_again(term)
        term.expect_screen(COMPILING + phone_bytes(first_lines, stand_in) + first_result,
                           "the first result and the offer")
        for step, (apps, phone_lines, result) in enumerate(steps, 1):
            if os.path.exists(ws.played):
                ws.forget_played()
            term.send_line(" r " if step % 2 else "R")
            check_screen_after_going_on(term, lines(*phone_lines), result, f"R number {step}")
            check_equal(ws.adb_stdin(), go_on_script("everything", *apps), f"the script of R number {step}")
            if completed(result):
                check(ws.played_tone(), "the tone is played when going on succeeds")
        back_to_menu(term)
        # The record is read after a compile the phone reported as successful.
        calls = [call for call in ws.adb_calls() if RECORD_QUERY not in call]
        first = [call for call in ["devices -l"] + compile_calls() if RECORD_QUERY not in call]
        check_equal(calls[:len(first)], first, "the first compile's adb calls")
        going = calls[len(first):]
        check_equal(going, [call for call in GOING_ON_CALLS if RECORD_QUERY not in call] * len(steps),
                    "each R: the phone by its serial, its packages asked again, one shell")

    run.__name__ = f"go_on_{name}"
    return run


for _name, _case in GOING_ON.items():
    SCENARIOS(go_on_scenario(_name, *_case))


# Only R or r, blanks around it, goes on; anything else goes back to the menu.
# Enter alone goes back; a typo keeps the offer on the screen, and only
# Enter then goes back.
ANSWERS_TO_THE_OFFER = [(b"", "menu"), (b"x", "kept"), (b"e", "kept"), (b"RR", "kept"), (b"2", "kept"),
                        (b"  R  ", "go on")]


@scenario
def only_r_at_the_offer_goes_on(ws):
    for typed, outcome in ANSWERS_TO_THE_OFFER:
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        term = ws.start(failing("com.android.phone"), Phone(healed_after=1))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("3")
        result = COMPILING + phone_bytes(pm_lines(["com.android.phone"]), Phone()) + apps_failed("com.android.phone")
        term.expect_screen(result)
        term.send_line(typed)
        if outcome == "kept":
            echoed = typed.decode() if term.echoes_input else None
            term.expect_screen(result + letter_refused("R", go_on_offer(1, "failed"), echoed), f"R kept after {typed!r}")
            term.send_line("")
        if outcome != "go on":
            term.expect_screen(menu("ON"), f"the menu after {typed!r}")
            check_equal(ws.adb_calls(), ["devices -l"] + compile_calls(), f"adb calls after {typed!r}")
        else:
            check_screen_after_going_on(term, lines(*going_on(("com.android.phone", "Success"))), COMPILE_DONE, "R")
            check_equal(ws.adb_stdin(), go_on_script("speed", "com.android.phone"), "the script of speed")
            back_to_menu(term)
        end_run(term)


@scenario
def all_phones_go_on_with_the_one_cut_short(ws):
    term, _ = all_phones_with_the_second_cut_short(ws, Phone(healed_after=1))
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
    term = ws.start(Phone(phones=TWO_PHONES, cut_after=1, healed_after=1))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.expect_screen(TWO_PHONES_LIST)
    term.send_line("A")
    below = all_phones_failed([("FAKE0001", "Pixel_7"), ("FAKE0002", None)], [cut_short_row(1, 3)] * 2,
                              left=(2, 6, "cut"))
    term.wait_for(lambda: term.screen().endswith(below), "the offer for both phones")
    term.send_line("R")
    term.expect_screen(all_phones_done([("FAKE0001", "Pixel_7"), ("FAKE0002", None)]), "both phones done after R")
    if term.shows_control_sequences:
        check_equal(output_by_phone(term.screens()[-2], 2),
                    [going_on(*((package, "Success") for package in FAKE_PACKAGES))] * 2, "each phone's lines")
    back_to_menu(term)
    check(os.path.exists(ws.path("Speed.txt")), "the profile's script file is kept")
    check(not os.path.exists(ws.path("Speed-2.txt")), "the second phone's script file is left behind")
    shells = sorted(call for call in ws.adb_calls() if call.endswith(" shell"))
    check_equal(shells, sorted([f"ANDROID_SERIAL={serial} shell" for serial in ("FAKE0001", "FAKE0002")] * 2),
                "one compile per phone, then one going on per phone")
