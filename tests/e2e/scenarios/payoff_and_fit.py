"""What a compile came to, said where the user reads it: the payoff under
"编译完成!!" on one phone and on all, and a long list of failed apps cut so
that the verdict and the next step stay in a small console window."""

import os
import unicodedata

from checks import Scenarios, check, check_equal
from phone import ART, GIB, Phone, failing
from texts import (
    DONE_LINE, PRESS_ENTER, TITLE, all_phones_payoff, done_screen, go_on_offer, lines, menu, payoff, phone_results,
)
from .common import TWO_PHONES, TWO_PHONES_LIST, back_to_menu, end_run

SCENARIOS = Scenarios()
scenario = SCENARIOS

FORMS = [("Android 7 to 13", Phone()), ("Android 14", ART)]
# 1 GiB taken, shown in decimal units as the phone's storage settings show it.
TOOK_A_GIGABYTE = Phone(free_kib=20 * GIB, free_after_kib=19 * GIB)


@scenario
def payoff_names_mode_apps_time_and_space(ws):
    for form, phone in FORMS:
        for choice, mode in [("2", "Everything"), ("3", "Speed")]:
            # The stand-in tells the space after a compile by the calls it had.
            open(os.path.join(ws.record, "calls.txt"), "w").close()
            term = ws.start(phone, TOOK_A_GIGABYTE)
            term.expect_screen(TITLE + menu("ON"))
            term.send_line(choice)
            term.expect_screen(done_screen(payoff(mode, 3, "1.0 GB")), f"{form}: the payoff of choice {choice}")
            back_to_menu(term)
            end_run(term)


@scenario
def all_phones_payoff_sums_their_apps_under_the_rows(ws):
    term = ws.start(Phone(phones=TWO_PHONES))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.expect_screen(TWO_PHONES_LIST)
    term.send_line("A")
    rows = phone_results([("FAKE0001", "Pixel_7"), ("FAKE0002", None)], [[], []])
    term.expect_screen(lines("", DONE_LINE, all_phones_payoff("Speed", 2, 6), "", *rows, PRESS_ENTER),
                       "the payoff of all phones and their rows")
    back_to_menu(term)


def columns_of(text):
    return sum(2 if unicodedata.east_asian_width(char) in "WF" else 1 for char in text)


def rows_shown(screen, columns, rows):
    """The last `rows` rows a console `columns` wide shows of `screen`, each
    line wrapped at the edge as a console wraps it (a wide character that
    would cross it starts the next row); the cursor's row, after the last
    line end, is the last."""
    shown = []
    for line in screen.decode(errors="replace").split("\n"):
        row, used = "", 0
        for char in line:
            width = columns_of(char)
            if used + width > columns and used:
                shown.append(row)
                row, used = "", 0
            row, used = row + char, used + width
        shown.append(row)
    return shown[-rows:]


FAILING = [f"com.example.app{n}" for n in range(1, 26)]


@scenario
def twenty_five_failed_apps_keep_the_verdict_on_a_small_console(ws):
    # The list is cut to the rows there are at 80x25: 19 apps and the count of the others.
    listed = 19
    cut_list = lines("", f"编译未成功: {len(FAILING)} 个应用编译失败:", *(f"  {app}" for app in FAILING[:listed]),
                     f"  … 另有 {len(FAILING) - listed} 个", go_on_offer(len(FAILING), "failed"), PRESS_ENTER)
    for form, phone in FORMS:
        term = ws.start(phone, Phone(package_count=len(FAILING)), failing(*FAILING))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        term.wait_for(lambda: term.screen_ends_with(cut_list), f"{form}: the verdict over a cut list")
        for columns, rows in [(80, 25), (120, 30)]:
            shown = rows_shown(term.screen(), columns, rows)
            check(f"编译未成功: {len(FAILING)} 个应用编译失败:" in shown,
                  f"{form}: the verdict on a {columns}x{rows} console: {shown}")
            check_equal(shown[-3:], [go_on_offer(len(FAILING), "failed"), PRESS_ENTER, ""],
                        f"{form}: the offer and the prompt at the bottom of {columns}x{rows}")
        back_to_menu(term)
        end_run(term)
