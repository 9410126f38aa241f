"""What scenarios of several behaviours share: the way back to the menu and
out of the program, the screen of a verdict, the stand-in's two phones."""

import os

from checks import check_equal
from phone import Phone
from phone_output import art_lines, pm_lines
from texts import (
    COMPILING, TITLE, all_phones_done, all_phones_failed, apps_failed, compiled_calls, cut_short_row,
    device_list_screen, menu,
)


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


# The stand-in's first line, in each form.
PHONE_FIRST_LINE = pm_lines([])[0]
PHONE_FIRST_LINE_ART = art_lines([])[0]


def below(output):
    """Where the program's own lines start after the phone's output: an
    output that ends inside a line has that line ended first."""
    return output if not output or output.endswith(b"\n") else output + b"\n"


def verdict_screen(output, failed_apps, **of_the_phone):
    """`of_the_phone`: apps_failed's count of the apps the phone went through, or of those compiled."""
    return COMPILING + below(output) + apps_failed(*failed_apps, **of_the_phone)


def check_no_sound(ws, term):
    ws.check_nothing_played("after apps failed", term)


# --- two phones ---------------------------------------------------------------

TWO_PHONES = [("device", "Pixel_7", "FAKE0001"), ("device", None, "FAKE0002")]
TWO_PHONES_LIST = device_list_screen([("FAKE0001", "Pixel_7"), ("FAKE0002", None)])
TWO_PHONES_ALL_DONE = all_phones_done([("FAKE0001", "Pixel_7"), ("FAKE0002", None)])


def compiled_on(*serials):
    """The adb calls of a successful compile on these phones, in sorted order."""
    return sorted(call for serial in serials for call in compiled_calls(serial))


def all_phones_with_the_second_cut_short(ws, phone=Phone()):
    """Everything on two phones, the second cut after its first line: the
    terminal on the result, and the result's lines below all output."""
    term = ws.start(Phone(phones=TWO_PHONES, cut_after=1, cut_serial="FAKE0002"), phone)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(TWO_PHONES_LIST)
    term.send_line("A")
    below = all_phones_failed([("FAKE0001", "Pixel_7"), ("FAKE0002", None)], [[], cut_short_row(1, 3)],
                              left=(1, 3, "cut"))
    term.wait_for(lambda: term.screen().endswith(below), "the cut phone named below all output, and the offer")
    return term, below


# --- the phone's record of each app's compile -------------------------------------


def record_dir(ws, records):
    """A stand-in that answers the record from these: {serial or "record": bytes}."""
    folder = os.path.join(ws.root, "dexopt")
    os.makedirs(folder, exist_ok=True)
    for name, record in records.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(record)
    return Phone(dexopt_dir=folder)
