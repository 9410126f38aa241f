"""What scenarios of several behaviours share: the way back to the menu and
out of the program, the screen of a verdict, the stand-in's two phones."""

import os

from checks import check, check_equal
from phone import Phone
from phone_output import art_lines, pm_lines
from texts import (
    BACK_TO_MENU, COMPILING, PRESS_A_KEY_TO_CLOSE, TITLE, all_phones_done, all_phones_failed, apps_failed,
    compiled_calls, cut_short_row, device_list_screen, lines, menu,
)


def back_to_menu(term, sound="ON"):
    term.send_line("")
    term.expect_screen(menu(sound), "the menu again")


def compile_every_app_again(term, what=""):
    """Where apps hold a compile already, the screen before the compile:
    A compiles every app, as a first compile does."""
    term.wait_for(lambda: term.screen().endswith(lines(BACK_TO_MENU))
                  and "输入 A 并按 Enter, ".encode() in term.screen(), f"the screen of what holds{what}")
    term.send_line("A")


def end_run(term):
    """Ends the program through the end of its input where that can be typed,
    else by closing its terminal."""
    if term.can_end_input:
        term.send_end_of_input()
        check_equal(term.wait_exit(), 0, "exit status at end of input")
    else:
        term.close()


def interrupt(ws, term, words, what):
    """Ctrl+C: `words` are the screen's last lines; a window of the
    program's own stays open below them until a key is pressed. Checks the
    exit status; returns the window's title as the program left it."""
    term.send_interrupt()
    if ws.window_of_its_own():
        shown = lines(*words, PRESS_A_KEY_TO_CLOSE)
        term.wait_for(lambda: term.screen().endswith(shown), f"the words after Ctrl+C {what}, the window kept")
        term.settle()
        check(term.running(), f"the window closed before a key was pressed, after Ctrl+C {what}")
        title = term.title()
        term.send_keys("x")
    status = term.wait_exit()
    if ws.interrupt_status() is not None:
        check_equal(status, ws.interrupt_status(), f"status after Ctrl+C {what}")
    if not ws.window_of_its_own():
        title = term.title()
        check(term.screen().endswith(lines(*words)), f"the last lines after Ctrl+C {what}: {term.screen()[-400:]!r}")
    return title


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
