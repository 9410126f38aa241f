"""Lines of Kestrova's own laid out for the console's width: at 80 and 120
columns each row stays short of the edge, so the terminal wraps none, and a
long line is broken where the layout breaks it, never inside a word."""

from checks import Scenarios, check
from phone import GIB, Phone
from texts import (
    COMPILE_ANYWAY, DATA_CABLE_STEP, HINT_NO_DEVICE, PRESS_ENTER, TITLE, WIRELESS_OFFER, columns_of, cut_short_steps,
    laid_out, low_space, menu,
)
from .common import back_to_menu

SCENARIOS = Scenarios()
scenario = SCENARIOS

WIDTHS = (80, 120)


def check_laid_out(term, columns, long_lines, what):
    """No row with Chinese in it reaches the edge, and each long line of ours stands as its rows at this width."""
    shown = term.screen().decode()
    for row in shown.split("\n"):
        if columns_of(row) > len(row):
            check(columns_of(row) < columns, f"{what} at {columns} columns: a row the terminal wraps: {row!r}")
    for line in long_lines:
        rows = "\n".join(laid_out(line, columns)) + "\n"
        check(rows in shown, f"{what} at {columns} columns: {line!r} not as\n{rows}in\n{shown}")


def after_choice(ws, columns, phone, choice, last_line):
    term = ws.start_sized(columns, phone)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line(choice)
    last = ("\n".join(laid_out(last_line, columns)) + "\n").encode()
    term.wait_for(lambda: term.screen_ends_with(last), f"the screen after {choice} at {columns} columns")
    return term


@scenario
def no_phone_screens_are_laid_out_for_the_window(ws):
    for columns in WIDTHS:
        term = after_choice(ws, columns, Phone(phones=[]), "1", PRESS_ENTER)
        check_laid_out(term, columns, [HINT_NO_DEVICE, WIRELESS_OFFER], "choice 1 with no phone")
        back_to_menu(term)
        term.send_line("3")
        last = PRESS_ENTER.encode() + b"\n"
        term.wait_for(lambda: term.screen_ends_with(last), f"choice 3 with no phone at {columns} columns")
        check_laid_out(term, columns, [DATA_CABLE_STEP, WIRELESS_OFFER], "choice 3 with no phone")
        back_to_menu(term)


@scenario
def cut_short_screen_is_laid_out_for_the_window(ws):
    for columns in WIDTHS:
        term = after_choice(ws, columns, Phone(cut_after=2), "2", PRESS_ENTER)
        check_laid_out(term, columns, cut_short_steps(True), "the cut-short screen")
        back_to_menu(term)


@scenario
def low_space_warning_is_laid_out_for_the_window(ws):
    for columns in WIDTHS:
        term = after_choice(ws, columns, Phone(free_kib=GIB), "2", COMPILE_ANYWAY)
        check_laid_out(term, columns, ["    " + low_space("1.0 GB")], "the low-space warning")
        term.send_line("")
        term.expect_screen(menu("ON"), f"the menu after the warning at {columns} columns")
