"""Ending the program: at the end of its input, anywhere, and by Ctrl+C
even while adb runs."""

import time

from checks import Scenarios, check, check_equal
from phone import Phone
from texts import COMPILING, PRESS_ENTER, TITLE, menu

SCENARIOS = Scenarios()
scenario = SCENARIOS


# Where input may end: at the menu or at any prompt for Enter.
END_OF_INPUT_AT = [None, "1", "2", "4", "x"]


@scenario
def end_of_input_anywhere_ends_cleanly(ws):
    for choice in END_OF_INPUT_AT:
        if not ws.can_end_console_input():
            # Input from a pipe, then, that ends at the same places.
            result = ws.run_piped(choice.encode() + b"\r\n" if choice else b"")
            check_equal(result.returncode, 0, f"exit status at end of piped input after {choice!r}")
            last_line = PRESS_ENTER if choice else "( 1 / 2 / 3 / 4 / 5 )"
            check(result.stdout.rstrip().endswith(last_line.encode()), f"piped input ended at {last_line}")
            continue
        term = ws.start()
        term.wait_for(lambda: term.screen().endswith(b"( 1 / 2 / 3 / 4 / 5 )\n"), "the menu")
        if choice:
            term.send_line(choice)
            term.wait_for(lambda: term.screen().endswith(PRESS_ENTER.encode() + b"\n"), f"the prompt of {choice}")
        term.send_end_of_input()
        check_equal(term.wait_exit(), 0, f"exit status at end of input after {choice!r}")


@scenario
def interrupt_ends_the_program_even_while_adb_runs(ws):
    term = ws.start()
    term.expect_screen(TITLE + menu("ON"))
    term.send_interrupt()
    status = term.wait_exit()
    if ws.interrupt_status() is not None:
        check_equal(status, ws.interrupt_status(), "status after Ctrl+C at the menu")

    term = ws.start(Phone(delay_ms=3000))
    term.wait_for(lambda: term.screen().endswith(b"( 1 / 2 / 3 / 4 / 5 )\n"), "the menu")
    term.send_line("2")
    term.wait_for(lambda: term.screen() == COMPILING, "the waiting line")
    started = time.monotonic()
    term.send_interrupt()
    status = term.wait_exit()
    if ws.interrupt_status() is not None:
        check_equal(status, ws.interrupt_status(), "status after Ctrl+C while adb runs")
    check(time.monotonic() - started < 2.5, "the program did not wait for adb to finish")
