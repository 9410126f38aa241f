"""Several phones: the list to pick from, all at once, each phone named with
how it ended, and the phones adb cannot use."""

import os

from checks import Scenarios, check, check_equal, check_never_done, output_by_phone
from phone import Phone
from phone_output import FAKE_COMPILE_OUTPUT
from texts import (
    COMPILE_DONE, COMPILING, DONE_START, HINT_OFFLINE, INVALID_CHOICE, NOT_RESPONDING, PRESS_ENTER, TITLE,
    all_phones_failed, compile_calls, compile_done_beside, compiled_calls, device_list_screen, failed_apps_lines,
    CHECKING, go_on_offer, holds_calls, left_out_below, lines, menu, no_usable_phone, screen_ends_with,
)
from .common import (
    PHONE_FIRST_LINE, TWO_PHONES, TWO_PHONES_ALL_DONE, TWO_PHONES_LIST, all_phones_with_the_second_cut_short,
    back_to_menu, check_no_sound, compiled_on, end_run,
)

SCENARIOS = Scenarios()
scenario = SCENARIOS


# Each part would run a command if the serial reached a command interpreter
# as text, quoted or not (cmd.exe or sh): each creates INJECTED.
INJECTED = "hit"
HOSTILE_SERIAL = 'x & echo x>hit &  y | z < w > v ^ " ( ) %PATH% %% \' $(echo x>hit) `echo x>hit` \''


# Each answer to the list of two ready phones: what it shows, the shells run
# (what holds on each phone is asked before the list).
DEVICE_LIST_ANSWERS = [
    ("2", COMPILE_DONE, compiled_on("FAKE0002") + holds_calls("FAKE0001")),
    ("", None, holds_calls("FAKE0001") + holds_calls("FAKE0002")),
    ("  a ", TWO_PHONES_ALL_DONE, compiled_on("FAKE0001", "FAKE0002")),
    (" 1", COMPILE_DONE, compiled_on("FAKE0001") + holds_calls("FAKE0002")),
]


@scenario
def device_list_answers_do_what_they_say(ws):
    term = ws.start(Phone(phones=TWO_PHONES))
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
                check_equal(output_by_phone(output, 2), [FAKE_COMPILE_OUTPUT.decode().splitlines()] * 2,
                            "each phone's lines, whole and in order, under its number")
        back_to_menu(term)
        calls = ws.adb_calls()
        check_equal((calls[:1], sorted(calls[1:])), (["devices -l"], sorted(shells)), f"adb calls after {answer!r}")


# Answers that match no choice on the list of two phones.
WRONG_ANSWERS = ["3", "x", "0", "1 2"]


@scenario
def wrong_answer_at_the_list_shows_the_list_again(ws):
    term = ws.start(Phone(phones=TWO_PHONES))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.expect_screen(TWO_PHONES_LIST, "the list of ready phones")
    # The same list at once, the form expected above how to answer.
    refused_list = device_list_screen([("FAKE0001", "Pixel_7"), ("FAKE0002", None)], refused=True)
    for answer in WRONG_ANSWERS:
        term.send_line(answer)
        term.expect_screen(refused_list, f"the list again with the form after {answer!r}")
    calls = ws.adb_calls()
    check_equal((calls[:1], sorted(calls[1:])), (["devices -l"], sorted(holds_calls("FAKE0001") + holds_calls("FAKE0002"))),
                f"adb calls after {len(WRONG_ANSWERS)} wrong answers")
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the compile on the phone answered at last")
    back_to_menu(term)
    calls = ws.adb_calls()
    check_equal((calls[:1], sorted(calls[1:])), (["devices -l"], sorted(compiled_calls("FAKE0002") + holds_calls("FAKE0001"))),
                "adb calls")


@scenario
def end_of_input_at_the_device_list_ends_cleanly(ws):
    result = ws.run_piped(b"2\r\n", Phone(phones=TWO_PHONES))
    check_equal(result.returncode, 0, "exit status")
    check_equal(result.stdout, ws.piped_output([menu("ON"), CHECKING, TWO_PHONES_LIST]), "output")
    calls = ws.adb_calls()
    check_equal((calls[:1], sorted(calls[1:])), (["devices -l"], sorted(holds_calls("FAKE0001") + holds_calls("FAKE0002"))),
                "adb calls: the list, then what holds on each phone")


@scenario
def all_phones_name_each_one_that_failed(ws):
    ws.add_sound_file()
    term = ws.start(Phone(phones=TWO_PHONES, fail_serial="FAKE0002"))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.expect_screen(TWO_PHONES_LIST)
    term.send_line("A")
    below = all_phones_failed([("FAKE0001", "Pixel_7"), ("FAKE0002", None)],
                              [[], failed_apps_lines("com.example.notes")], left=(1, 1, "failed"))
    term.wait_for(lambda: term.screen().endswith(below), "every phone named below all output")
    if term.shows_control_sequences:
        failing_output = FAKE_COMPILE_OUTPUT.decode().splitlines()[:3] + [
            "Failure: package com.example.notes could not be compiled"]
        check_equal(output_by_phone(term.screen()[:-len(below)], 2),
                    [FAKE_COMPILE_OUTPUT.decode().splitlines(), failing_output], "each phone's lines")
        check_never_done(term)
    back_to_menu(term)
    ws.check_nothing_played("after a phone failed", term)


@scenario
def all_phones_name_the_one_cut_short(ws):
    ws.add_sound_file()
    term, below = all_phones_with_the_second_cut_short(ws)
    term.settle()
    check(term.screen().endswith(below), "the cut phone still named a while later")
    check_equal(output_by_phone(term.screen()[:-len(below)], 2),
                [FAKE_COMPILE_OUTPUT.decode().splitlines(), [PHONE_FIRST_LINE]], "each phone's lines")
    if term.shows_control_sequences:
        check_never_done(term)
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
    term = ws.start(Phone(phones=MIXED_PHONES, fail_serial="R5CT20ABCDE", drop_serial="GONE0003"))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(device_list_screen(MIXED_READY, MIXED_UNUSABLE), "three ready phones, one named below them")
    term.send_line("a")
    endings = [[], failed_apps_lines("com.example.notes"), NOT_RESPONDING]
    below = all_phones_failed(MIXED_READY, endings, MIXED_UNUSABLE, left=(1, 1, "failed"))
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
    term = ws.start(Phone(phones=phones))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(device_list_screen([("FAKE0001", "Pixel_7"), (HOSTILE_SERIAL, None)]), "the serial as adb gave it")
    term.send_line("2")
    term.expect_screen(COMPILE_DONE)
    back_to_menu(term)
    calls = ws.adb_calls()
    check_equal((calls[:1], sorted(calls[1:])),
                (["devices -l"], sorted(compiled_calls(HOSTILE_SERIAL) + holds_calls("FAKE0001"))), "adb calls")
    check(not os.path.exists(ws.path(INJECTED)), "a command hidden in the serial ran")


@scenario
def serial_set_by_the_user_skips_the_list(ws):
    term = ws.start(Phone(phones=TWO_PHONES), ANDROID_SERIAL="FAKE0002")
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    # Not in adb's list, the phone is not known to the timing: no T.
    term.expect_screen(DONE_START + lines(PRESS_ENTER))
    back_to_menu(term)
    # A phone named by the user is not in adb's list: not asked for its health.
    check_equal(ws.adb_calls(), compiled_calls("FAKE0002", checked=False), "adb calls")


# One ready phone beside phones adb cannot use: no list, the ready one
# compiles, named to adb, and the others are named under its result.
LONE_READY = [
    ([("unauthorized", None, "R58M123ABC"), ("device", "Pixel_7", "FAKE0001")], Phone(),
     compile_done_beside([("unauthorized", "R58M123ABC")])),
    ([("offline", None, "emulator-5556"), ("device", "Pixel_7", "FAKE0001"), ("unauthorized", None, "R58M123ABC")],
     Phone(fail_serial="FAKE0001"),
     lines("", *failed_apps_lines("com.example.notes"),
           *left_out_below([("offline", "emulator-5556"), ("unauthorized", "R58M123ABC")]),
           go_on_offer(1, "failed"), PRESS_ENTER)),
]


@scenario
def lone_ready_phone_beside_unusable_ones_names_them_under_the_result(ws):
    for phones, phone, result in LONE_READY:
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        term = ws.start(Phone(phones=phones), phone)
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        term.wait_for(lambda: screen_ends_with(result, term.screen()), f"the result with {len(phones)} phones, no list")
        back_to_menu(term)
        calls = compile_calls("FAKE0001") if phone.get("fail_serial") else compiled_calls("FAKE0001")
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
        term = ws.start(Phone(phones=phones))
        term.expect_screen(TITLE + menu("ON"))
        for choice in ("2", "3"):
            term.send_line(choice)
            term.expect_screen(no_usable_phone([(state, serial) for state, _, serial in phones]),
                               f"each phone's trouble after choice {choice}")
            back_to_menu(term)
        # The whole screen was checked: no hint to pick from a list is on it.
        check_equal(ws.adb_calls(), ["devices -l"] * 2, f"adb calls with {phones}")
        end_run(term)
