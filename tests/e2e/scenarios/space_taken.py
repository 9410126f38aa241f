"""The space a compile took: named when it left the phone short, with the
offer to undo the compile."""

import os

from checks import Scenarios, check, check_equal
from phone import GIB, Phone
from phone_output import FAKE_COMPILE_OUTPUT
from texts import (
    RESET_SCRIPT, TITLE, UNDO_OFFER, UNDOING, WINDOW_TITLE, UNDONE, all_phones_done, compiled_calls, done_short_of_space,
    letter_refused, menu,
    phone_done_took, space_left, SPACE_QUERY,
)
from .common import TWO_PHONES, TWO_PHONES_LIST, back_to_menu

SCENARIOS = Scenarios()
scenario = SCENARIOS


# The phone has 3 GiB free before the compile and 1 GiB after it.
SHORT_AFTER = Phone(free_kib=3 * GIB, free_after_kib=GIB)


@scenario
def compile_that_left_the_phone_short_of_space_can_be_undone(ws):
    term = ws.start(SHORT_AFTER)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(done_short_of_space("2.1 GB", "1.0 GB", "Everything", 3), "the space taken and left, and the undo offer")
    term.send_line("u")
    term.expect_screen(UNDONE, "the undo's own verdict")
    if term.shows_control_sequences:
        check_equal(term.screens()[-2], UNDOING + FAKE_COMPILE_OUTPUT, "the undo shown as a compile")
        check(any(title.startswith("撤销中 ") for title in term.titles),
              f"the title says the phone is undoing: {term.titles}")
    check_equal(ws.adb_stdin(), RESET_SCRIPT, "the script the phone's shell got")
    check(not os.path.exists(os.path.join(ws.work, "Reset.txt")), "the undo's script is left behind")
    back_to_menu(term)
    # Its free space read again, as after a compile: here it did not grow, so no line says it did.
    check_equal(ws.adb_calls()[-3:], ["ANDROID_SERIAL=FAKE0001 shell -n cmd package list packages",
                                      "ANDROID_SERIAL=FAKE0001 shell", f"ANDROID_SERIAL=FAKE0001 {SPACE_QUERY}"],
                "the undo's adb calls")


@scenario
def enter_at_the_undo_offer_undoes_nothing(ws):
    term = ws.start(SHORT_AFTER)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    offer_screen = done_short_of_space("2.1 GB", "1.0 GB", "Everything", 3)
    term.expect_screen(offer_screen, "the undo offer")
    term.send_line("R")
    term.expect_screen(offer_screen + letter_refused("U", UNDO_OFFER, "R" if term.echoes_input else None), "the offer kept: R is no answer to it")
    term.send_line("")
    term.expect_screen(menu("ON"), "the menu after Enter alone")
    check_equal(ws.adb_calls(), ["devices -l"] + compiled_calls(), "adb calls: nothing undone")


@scenario
def all_phones_name_the_space_each_compile_took(ws):
    term = ws.start(Phone(phones=TWO_PHONES, health_serial="FAKE0002"), SHORT_AFTER)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(TWO_PHONES_LIST, "the list of ready phones")
    term.send_line("a")
    term.expect_screen(all_phones_done([("FAKE0001", "Pixel_7"), ("FAKE0002", None)],
                                       endings=[[], [phone_done_took("2.1 GB"), space_left("1.0 GB")]]),
                       "each phone's row")
    back_to_menu(term)
