"""The check before the compile: a phone short of space, battery or cool is
warned about, and compiles only after Y."""

import os

from checks import Scenarios, check_equal
from phone import GIB, MIB, Phone
from phone_output import FAKE_COMPILE_OUTPUT
from texts import (
    COMPILE_DONE, COMPILING, HEALTH_QUERY, TITLE, compiled_calls, health_warning, low_battery, low_space, menu,
    holds_calls, space_too_low, thermal_status, too_hot,
)
from .common import TWO_PHONES, TWO_PHONES_ALL_DONE, TWO_PHONES_LIST, back_to_menu, compiled_on, end_run

SCENARIOS = Scenarios()
scenario = SCENARIOS


# A phone at risk, and the risks the warning names.
PHONES_AT_RISK = [
    (Phone(free_kib=GIB), [low_space("1.0 GB")]),
    # 5 % of 100 GiB is more than 500 MiB: Android's low line is 500 MiB.
    (Phone(free_kib=499 * MIB), [space_too_low("523 MB")]),
    (Phone(battery="15,3,300"), [low_battery(15)]),
    (Phone(battery="29,4,300"), [low_battery(29)]),
    (Phone(battery="80,2,463"), [too_hot("46.3")]),
    (Phone(thermal=2), [thermal_status()]),
    (Phone(free_kib=GIB, battery="10,3,450"),
     [low_space("1.0 GB"), low_battery(10), too_hot("45.0")]),
]


@scenario
def phone_at_risk_is_warned_and_enter_goes_back(ws):
    for phone, risks in PHONES_AT_RISK:
        term = ws.start(phone)
        term.expect_screen(TITLE + menu("ON"))
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        term.send_line("2")
        term.expect_screen(health_warning([(1, "FAKE0001", "Pixel_7", risks)]), f"the warning with {phone}")
        term.send_line("")
        term.expect_screen(menu("ON"), f"the menu after Enter with {phone}")
        check_equal(ws.adb_calls(), ["devices -l", HEALTH_QUERY], f"adb calls with {phone}: nothing compiled")
        end_run(term)


@scenario
def phone_at_risk_compiles_after_y(ws):
    for answer in ["Y", " y "]:
        term = ws.start(Phone(free_kib=GIB))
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


# A phone that cannot tell (older Android, or no answer in time) compiles with no warning.
SILENT_PHONES = [Phone(health_form="none"), Phone(health_hang_ms=60000, free_kib=1)]


@scenario
def phone_that_cannot_answer_compiles_unwarned(ws):
    for phone in SILENT_PHONES:
        term = ws.start(phone)
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        term.expect_screen(COMPILE_DONE, f"the completion screen with {phone}")
        if term.shows_control_sequences:
            check_equal(term.screens()[-2], COMPILING + FAKE_COMPILE_OUTPUT, f"what the compile showed with {phone}")
        back_to_menu(term)
        end_run(term)


@scenario
def all_phones_name_each_phone_at_risk(ws):
    term = ws.start(Phone(phones=TWO_PHONES, health_serial="FAKE0002", battery="12,3,300"))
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
        asked = [call for serial in ("FAKE0001", "FAKE0002")
                 for call in [f"ANDROID_SERIAL={serial} {HEALTH_QUERY}", *holds_calls(serial)]]
        calls = ws.adb_calls()
        check_equal((calls[:1], sorted(calls[1:])), (["devices -l"], sorted(compiled or asked)),
                    f"adb calls after {answer!r}")
        if answer:
            back_to_menu(term)
    end_run(term)
