"""Progress while a compile runs: the count in the window title, per phone,
while going on, and the taskbar where the terminal takes it."""

import os
import re
import time

from checks import Scenarios, TITLE_PACE, NotOnThisSystem, check, check_equal, wait_for_title
from phone import ART, Phone, failing
from phone_output import FAKE_PACKAGES, go_on_script
from texts import (
    COMPILE_DONE, COMPILE_INTERRUPTED, PROGRESS_TITLE_ELAPSED, TITLE, WINDOW_TITLE, apps_failed, compile_cut_short, lines,
    menu, progress_count, progress_counts,
)
from .common import TWO_PHONES, TWO_PHONES_ALL_DONE, TWO_PHONES_LIST, back_to_menu, end_run, interrupt

SCENARIOS = Scenarios()
scenario = SCENARIOS


PROGRESS_APPS = 4
# Long enough for the title to show at least four times taken, at one a second.
SILENT_SECONDS = 5.5


def fresh_stand_in(ws):
    """No write let through yet, no title read yet."""
    for name in os.listdir(ws.steps):
        os.remove(os.path.join(ws.steps, name))
    if os.path.exists(os.path.join(ws.record, "titles.txt")):
        os.remove(os.path.join(ws.record, "titles.txt"))


def stand_in_titles(ws):
    """The console titles the stand-in read as it wrote (Windows only)."""
    try:
        with open(os.path.join(ws.record, "titles.txt"), encoding="utf-8") as titles:
            return titles.read().splitlines()
    except FileNotFoundError:
        return []


# name: (the phone, the total the title shows, the phone's
#        first line, the apps named failed at the end). Android 13 holds back
# its verdict line after the last app, Android 14 ends with that app's line:
# a pane shows its last count too briefly to be read.
TITLE_FORMS = {
    "android13": (Phone(), PROGRESS_APPS, f"1/{PROGRESS_APPS}: com.example.app1", None),
    "android13_one_fails": (failing("com.example.app2"), PROGRESS_APPS, f"1/{PROGRESS_APPS}: com.example.app1",
                            ["com.example.app2"]),
    "android14": (ART, PROGRESS_APPS, "[com.example.app1] Success", None),
    "android14_without_package_list": (ART | Phone(no_package_list=True), None, "[com.example.app1] Success",
                                       None),
}


@scenario
def title_counts_while_a_slow_phone_compiles(ws):
    for name, (phone, total, first_line, failed_apps) in TITLE_FORMS.items():
        fresh_stand_in(ws)
        term = ws.start(phone, Phone(package_count=PROGRESS_APPS), ws.stepped())
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        term.wait_for(lambda: term.screen_ends_with(lines(first_line)), f"{name}: the first app's line")
        last_held = PROGRESS_APPS if phone.get("form") is None else PROGRESS_APPS - 1
        # Android 13 names an app before compiling it, Android 14 once it is done:
        # the title counts the apps done in both.
        done_before = 1 if phone.get("form") is None else 0
        counted = []
        for count in range(2, last_held + 1):
            time.sleep(TITLE_PACE)
            ws.let_through(count)
            expected = progress_count(count - done_before, total)
            wait_for_title(term, lambda title: progress_counts(title) == expected, f"{name}: {expected} in the title")
            counted.append(count)
        check_equal(counted, list(range(2, last_held + 1)), f"{name}: the counts shown")
        for write in range(last_held + 1, PROGRESS_APPS + 2):
            time.sleep(TITLE_PACE)
            ws.let_through(write)
        if failed_apps:
            term.wait_for(lambda: term.screen_ends_with(apps_failed(*failed_apps)), f"{name}: the failed app")
        else:
            term.expect_screen(COMPILE_DONE, f"{name}: the completion screen")
        term.wait_for(lambda: term.title() == WINDOW_TITLE, f"{name}: the program's own title again")
        if term.shows_control_sequences:
            during = [progress_counts(title) for title in term.titles[1:-1]]
            check(None not in during and progress_count(PROGRESS_APPS, total) in during, f"{name}: titles {during}")
        if ws.wine:
            # What the console itself held as the stand-in went on after each count.
            read = [progress_counts(title) for title in stand_in_titles(ws)]
            for count in counted:
                check(progress_count(count - done_before, total) in read,
                      f"{name}: {count} in the titles the stand-in read: {read}")
        end_run(term)


def elapsed_seconds(title):
    """The time taken that a title shows while a compile runs, in seconds, or None."""
    elapsed = PROGRESS_TITLE_ELAPSED.search(title or "")
    if progress_counts(title) is None:
        return None
    return int(elapsed[1]) * 60 + int(elapsed[2])


def titles_while(term, seconds):
    """The titles the window showed over `seconds`: each one set, where the
    terminal keeps them, else the one shown, read a few times a second."""
    first = len(term.titles) if term.shows_control_sequences else 0
    seen = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        term.settle(0.2)
        if not term.shows_control_sequences:
            seen.append(term.title())
    return term.titles[first:] if term.shows_control_sequences else seen


@scenario
def clock_runs_while_the_phone_is_silent(ws):
    fresh_stand_in(ws)
    term = ws.start(Phone(package_count=PROGRESS_APPS), ws.stepped())
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.wait_for(lambda: term.screen_ends_with(lines(f"1/{PROGRESS_APPS}: com.example.app1")), "the first app's line")
    # The phone says nothing more for five seconds: the time taken moves on.
    silent = titles_while(term, SILENT_SECONDS)
    elapsed = [elapsed_seconds(title) for title in silent]
    check(None not in elapsed and len(set(elapsed)) >= 4, f"the time taken in the titles while silent: {silent}")
    check(elapsed == sorted(elapsed), f"the time taken only moves on: {elapsed}")
    # The first app is still compiling: none done.
    check_equal({progress_counts(title) for title in silent}, {progress_count(0, PROGRESS_APPS)}, "the count")
    for write in range(2, PROGRESS_APPS + 2):
        ws.let_through(write)
    term.expect_screen(COMPILE_DONE, "the completion screen")
    term.wait_for(lambda: term.title() == WINDOW_TITLE, "the program's own title again")
    # The clock stops with the compile.
    after = titles_while(term, 2.5)
    check(after == [] if term.shows_control_sequences else set(after) == {WINDOW_TITLE},
          f"titles once the compile has ended: {after}")
    end_run(term)


@scenario
def title_is_the_programs_own_after_ctrl_c_while_compiling(ws):
    fresh_stand_in(ws)
    term = ws.start(Phone(package_count=PROGRESS_APPS), ws.stepped())
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    wait_for_title(term, lambda title: progress_counts(title) is not None, "the count in the title")
    title = interrupt(ws, term, COMPILE_INTERRUPTED, "while compiling")
    check_equal(title, WINDOW_TITLE, "the title after Ctrl+C")


def per_phone(title):
    """The counts of both phones when the title shows each: [(reported, total)]."""
    share = r"(?:\(\d+%\)|正在确认结果)"
    counts = re.fullmatch(rf"\[1\] (\d+)/(\d+) {share} \[2\] (\d+)/(\d+) {share}", progress_counts(title) or "")
    return [(int(counts[1]), int(counts[2])), (int(counts[3]), int(counts[4]))] if counts else None


@scenario
def title_counts_each_phone_while_all_compile(ws):
    term = ws.start(Phone(phones=TWO_PHONES, delay_ms=300))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.expect_screen(TWO_PHONES_LIST)
    term.send_line("A")
    wait_for_title(term, lambda title: per_phone(title) is not None and all(
        reported >= 1 and total == len(FAKE_PACKAGES) for reported, total in per_phone(title)), "both phones counted")
    term.expect_screen(TWO_PHONES_ALL_DONE)
    term.wait_for(lambda: term.title() == WINDOW_TITLE, "the program's own title again")
    back_to_menu(term)


@scenario
def title_counts_the_apps_left_while_going_on(ws):
    apps = [f"com.example.app{n}" for n in range(1, PROGRESS_APPS + 1)]
    term = ws.start(ART, Phone(package_count=PROGRESS_APPS, cut_after=1, healed_after=1, delay_ms=300))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    left = len(apps) - 1
    term.wait_for(lambda: term.screen_ends_with(compile_cut_short(1, None, left)), "the offer after the first app")
    term.wait_for(lambda: term.title() == WINDOW_TITLE, "the program's own title before R")
    # Where the terminal keeps every title, those set while going on.
    before = len(term.titles) if term.shows_control_sequences else 0
    term.send_line("R")
    counts = {progress_count(count, left) for count in range(left + 1)}
    wait_for_title(term, lambda title: progress_counts(title) in counts, f"a count of the {left} apps left")
    term.expect_screen(COMPILE_DONE, "the completion screen after R")
    term.wait_for(lambda: term.title() == WINDOW_TITLE, "the program's own title again")
    check_equal(ws.adb_stdin(), go_on_script("everything", *apps[1:]), "the script of R")
    if term.shows_control_sequences:
        during = [progress_counts(title) for title in term.titles[before:-1]]
        check(during and set(during) <= counts, f"titles while going on: {during}")


WINDOWS_TERMINAL = {"WT_SESSION": "5f0c2a7e-3d1b-4c55-9a0e-1b2c3d4e5f60"}
# The terminal, the stand-in's form, and the taskbar progress the compile
# shows there: "share" (state 1 with the percentage), "busy" (state 3), or none.
TASKBARS = [
    ({}, Phone(), None),
    (WINDOWS_TERMINAL, Phone(), "share"),
    ({"ConEmuANSI": "ON"}, Phone(), "share"),
    ({"ConEmuANSI": "OFF"}, Phone(), None),
    (WINDOWS_TERMINAL, ART | Phone(no_package_list=True), "busy"),
]


def check_taskbar(taskbar, kind, what):
    if kind is None:
        return check_equal(taskbar, [], what)
    check(len(taskbar) >= 2 and taskbar[-1] == "0", f"{what}: {taskbar} ends taken away")
    if kind == "busy":
        return check(set(taskbar[:-1]) == {"3;0"}, f"{what}: {taskbar}")
    shares = [int(value.removeprefix("1;")) for value in taskbar[:-1]]
    check(all(value.startswith("1;") for value in taskbar[:-1]) and shares == sorted(shares),
          f"{what}: {taskbar} rises")
    check(shares[0] == 0 and shares[-1] > 0, f"{what}: {taskbar} starts at 0 and moves")


@scenario
def taskbar_progress_only_where_the_terminal_takes_it(ws):
    if ws.wine:
        raise NotOnThisSystem("the pane shows no taskbar, and Wine's console is a classic one")
    for terminal, form, kind in TASKBARS:
        term = ws.start(form, Phone(delay_ms=300), **terminal)
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        term.expect_screen(COMPILE_DONE)
        check_taskbar(term.taskbar, kind, f"taskbar in {terminal} with {form}")
        end_run(term)
    # Ctrl+C while adb runs takes it away too.
    term = ws.start(Phone(delay_ms=3000), **WINDOWS_TERMINAL)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    term.wait_for(lambda: term.taskbar == ["1;0"], "the taskbar at 0 %")
    term.send_interrupt()
    check_equal(term.wait_exit(), ws.interrupt_status(), "status after Ctrl+C")
    check_equal(term.taskbar, ["1;0", "0"], "taskbar after Ctrl+C")
