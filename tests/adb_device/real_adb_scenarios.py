#!/usr/bin/env python3
"""Kestrova against the real adb client: each scenario starts a private adb
server and emulated phones on loopback, then drives the real program in a
terminal. Runs one scenario by name (or lists them): the CTest entry point.

The messages below are what dash and adb print: Debian's 1:29.0.6 or
Platform-Tools 33.0.3 (KESTROVA_TEST_ADB picks the client), {error} standing
for the prefix that each puts before its own errors."""

import os
import socket
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "e2e")]

from adb_lab import AdbLab, find_adb, free_loopback_port  # noqa: E402
from checks import (  # noqa: E402
    TITLE_PACE, Scenarios, check, check_equal, check_never_done, output_by_phone, report, runner_arguments,
    wait_for_title,
)
from phone import ART, MIB, Phone, failing  # noqa: E402
from phone_output import art_lines, go_on_script, going_on, pm_lines, pm_verdict, progress_lines  # noqa: E402
from scenarios.common import back_to_menu  # noqa: E402
from texts import (  # noqa: E402
    ADB_MISSING, ASK_CONNECT_ADDRESS, ASK_FOUND_CODE, ASK_PAIRING_CODE, CHECKING, COMPILE_ADB_MISSING, COMPILE_DONE,
    COMPILING, CONNECTED, CONNECT_STEPS, DONE_START, EVERYTHING_SCRIPT, FINDING_PHONE, HEALTH_QUERY, HINT_NO_DEVICE,
    HINT_OFFLINE, HINT_UNAUTHORIZED, NOT_ALLOWED, NOT_BACK_YET, NO_ANSWER, NO_PHONE, NO_WIRELESS_ON_PATH, PAIRING_DONE,
    PAIRING_ADDRESS_GONE, PAIR_AGAIN_OFFER, PRESS_ENTER, PROGRESS_TITLE_ELAPSED, QR_SCANNED, RESET_SCRIPT,
    SPEED_SCRIPT, START_TIMES_OFFER, TITLE, TITLE_TIME_TO_GO, UNDOING, UNDONE, WINDOW_TITLE, WIRELESS_OFFER,
    WRONG_CODE, all_phones_done, all_phones_failed, apps_failed, apps_not_compiled, code_dialog_found,
    compile_cut_short, compile_failed, connecting, cut_short_lines, cut_short_row, device_list_screen,
    done_short_of_space, failed_again_lines, failed_apps_lines, go_on_offer, health_warning, holds_before, holds_line,
    laid_out, lines, low_battery, low_space, menu, no_usable_phone, not_compiled_lines, nothing_compiled, pairing,
    progress_count, progress_counts, qr_steps, ready_line, space_too_low, thermal_status, title_battery, too_hot, undone,
)
from qr_screen import wait_for_qr_code  # noqa: E402
from workspace import Workspace  # noqa: E402

PACKAGES = ["com.android.settings", "com.android.contacts", "com.android.camera2", "com.android.chrome",
            "com.example.notes"]
PROGRESS = progress_lines(PACKAGES)
PM_SUCCESS = pm_lines([], PACKAGES)
FAILING_PACKAGE = "com.android.chrome"
PHONE = "product:kestrova_test_phone model:Kestrova_Test_Phone device:kestrova_test_phone"
MODEL = "Kestrova_Test_Phone"
HEALTH_COMMAND = HEALTH_QUERY.removeprefix("shell -n ")

SCENARIOS = Scenarios()
scenario = SCENARIOS


def start_kestrova(ws, lab, **env):
    term = ws.start(**lab.client_env(), **env)
    term.expect_screen(TITLE + menu("ON"), "the first menu")
    return term


def add_phones(lab, descriptions):
    """Starts and connects a phone for each Phone description; returns them."""
    phones = []
    for description in descriptions:
        phone = lab.add_phone(*description.device_flags())
        greeting = "failed to authenticate to " if description.get("unauthorized") else "connected to "
        check_equal(lab.connect(phone), greeting + phone.serial, "adb connect")
        phones.append(phone)
    return phones


def device_list(screen):
    """The lines of `adb devices -l` on a screen, runs of blanks made one,
    device rows in sorted order (adb orders them by serial)."""
    listed = [" ".join(line.split()) for line in screen.decode().split("\n")]
    rows = listed.index("", 1)
    return listed[:1] + sorted(listed[1:rows]) + listed[rows:]


def wireless_line(lab):
    """Below the list where no phone is listed: wireless debugging offered,
    or with adb 29, which cannot pair, what would make it possible."""
    return NO_WIRELESS_ON_PATH if lab.client_version == "29.0.6" else WIRELESS_OFFER


def check_device_list(term, lab, rows, hint=None, holds=()):
    """Choice 1's list, the phones ready and the hint below it, then what
    holds on them; with no phone listed, wireless debugging offered under
    them; with one ready, timing its apps."""
    ready = sum(row.split()[1] == "device" for row in rows)
    offer = [wireless_line(lab)] if not rows else [START_TIMES_OFFER] if ready == 1 else []
    verdict = [ready_line(ready)] if ready else []
    term.send_line("1")
    term.wait_for(lambda: term.screen().endswith(lines("", *offer, PRESS_ENTER)), "the device list")
    check_equal(device_list(term.screen()),
                ["List of devices attached", *sorted(rows), "", *verdict, *(laid_out(hint) if hint else []),
                 *(row for line in holds for row in laid_out(line)), "",
                 *(row for line in offer for row in laid_out(line)), PRESS_ENTER, ""], "the device list")
    back_to_menu(term)


# --- one phone ------------------------------------------------------------------


@scenario
def one_phone_is_listed_and_compiled_both_ways(ws, lab):
    phone, = add_phones(lab, [Phone()])
    term = start_kestrova(ws, lab)
    check_device_list(term, lab, [f"{phone.serial} device {PHONE} transport_id:1"])
    for session, (choice, command) in enumerate([("2", EVERYTHING_SCRIPT), ("3", SPEED_SCRIPT)], 1):
        term.send_line(choice)
        if choice == "3":
            # Every app holds Everything, better than Speed: only A, every app again.
            term.expect_screen(holds_before(len(PACKAGES), [], 0, len(PACKAGES), ["不到 1 分钟"], mode="Everything",
                                            timing=True, known_pace=True), "what holds before choice 3")
            term.send_line("A")
        term.expect_screen(COMPILE_DONE, f"the completion screen of choice {choice}")
        check_equal(term.screens()[-2], COMPILING + lines(*PM_SUCCESS), "what the compile showed")
        check_equal(phone.session_stdin(session), command, "the bytes the phone's shell received")
        back_to_menu(term)
    check_equal([len(phone.session_stdin(n)) for n in (1, 2)], [61, 56], "bytes delivered")
    # Choice 1 and each compile ask what holds: the packages and the record.
    # Space, battery and heat, then the package count are asked with the
    # command in the service; the compile takes the raw shell protocol v2
    # service, as adb does when stdin is a file; after each success, the
    # phone's record, read by a command that takes no input; then its space.
    holds = ["shell,v2,TERM=xterm,raw:cmd package list packages", "shell,v2,TERM=xterm,raw:dumpsys -t 60 package dexopt"]
    check_equal(phone.services(), holds + ["shell,v2,TERM=xterm,raw:" + HEALTH_COMMAND, *holds,
                                           "shell,v2,TERM=xterm,raw:cmd package list packages",
                                           "shell,v2,TERM=xterm,raw:",
                                           "shell,v2,TERM=xterm,raw:dumpsys -t 60 package dexopt",
                                           "shell,v2,TERM=xterm,raw:df -k /data"] * 2,
                "services opened on the phone")


# --- a compile kept: what holds, and only what was lost compiled again -------------

# Six apps: four hold Speed, one was updated since, one set back by a system update.
KEPT = Phone(package_count=6, held={"speed": 4}, updated=1, system_updated=1)
KEPT_APPS = [f"com.example.app{n}" for n in range(1, 7)]


def kept_compile_scenario(name, phone_description):
    def run(ws, lab):
        phone, = add_phones(lab, [phone_description])
        term = start_kestrova(ws, lab)
        check_device_list(term, lab, [f"{phone.serial} device {PHONE} transport_id:1"],
                          holds=[holds_line(4, 2, ["updated", "system-updated"])])
        term.send_line("3")
        term.expect_screen(holds_before(4, [(1, "因应用更新已恢复默认"), (1, "因系统更新已恢复默认")], 2, 6,
                                        ["不到 1 分钟", "约 1 分钟"], timing=True), "what holds, before the compile")
        term.send_line("R")
        term.expect_screen(COMPILE_DONE, "only the two compiled")
        check_equal(phone.session_stdin(1), go_on_script("speed", *KEPT_APPS[4:]), "the script of the two apps lost")
        back_to_menu(term)
        term.send_line("3")
        term.expect_screen(holds_before(6, [], 0, 6, ["不到 1 分钟"], timing=True, known_pace=True),
                           "every app holds now: only A")
        term.send_line("A")
        term.expect_screen(COMPILE_DONE, "every app again")
        check_equal(phone.session_stdin(2), SPEED_SCRIPT, "the profile's one line, fed to adb shell")
        back_to_menu(term)

    run.__name__ = f"kept_compile_{name}_compiles_only_what_was_lost"
    return run


for name, description in {"android7_13": KEPT, "android14": KEPT | ART}.items():
    scenario(kept_compile_scenario(name, description))


# --- space, battery and heat before the compile ------------------------------------


@scenario
def low_space_is_warned_enter_goes_back_y_compiles(ws, lab):
    phone, = add_phones(lab, [Phone(free_kib=1024 * MIB)])
    term = start_kestrova(ws, lab)
    warning = health_warning([(1, phone.serial, MODEL, [low_space("1.0 GB")])])
    term.send_line("2")
    term.expect_screen(warning, "the warning")
    term.send_line("")
    term.expect_screen(menu("ON"), "the menu after Enter")
    check_equal(phone.session_count(), 0, "shells that read a compile from their input")
    term.send_line("2")
    term.expect_screen(warning, "the warning again")
    term.send_line("Y")
    term.expect_screen(COMPILE_DONE, "the completion screen after Y")
    check_equal(term.screens()[-2], COMPILING + lines(*PM_SUCCESS), "the compile, on a cleared screen")
    back_to_menu(term)
    check_equal(phone.session_stdin(1), EVERYTHING_SCRIPT, "the bytes the phone's shell received")


# name: (the phone, the risks the warning names; none: it compiles with no warning)
HEALTH = {
    "low_battery_discharging": (Phone(battery="15,3,300"), [low_battery(15)]),
    "low_battery_charging": (Phone(battery="15,2,300"), []),
    "hot_phone": (Phone(battery="80,2,460"), [too_hot("46.0")]),
    "thermal_status_severe": (Phone(thermal=3), [thermal_status()]),
    "android9_low_battery": (Phone(health_form="android9", battery="20,4,300"), [low_battery(20)]),
    "full_phone": (Phone(free_kib=300 * MIB, total_kib=32768 * MIB), [space_too_low("314 MB")]),
    "android6_full_phone_cannot_tell": (Phone(health_form="android6", free_kib=300 * MIB), []),
    "phone_without_df_and_dumpsys": (Phone(health_form="none", free_kib=300 * MIB), []),
    "phone_that_answers_too_late": (Phone(health_hang_ms=30000, free_kib=300 * MIB), []),
}


def health_scenario(name, description, risks):
    def run(ws, lab):
        phone, = add_phones(lab, [description])
        term = start_kestrova(ws, lab)
        term.send_line("3")
        if risks:
            term.expect_screen(health_warning([(1, phone.serial, MODEL, risks)]), "the warning")
            term.send_line("y")
        term.expect_screen(COMPILE_DONE, "the completion screen")
        check_equal(term.screens()[-2], COMPILING + lines(*PM_SUCCESS), "what the compile showed")
        back_to_menu(term)
        check_equal(phone.session_stdin(1), SPEED_SCRIPT, "the bytes the phone's shell received")

    run.__name__ = f"before_the_compile_{name}"
    return run


for name, case in HEALTH.items():
    scenario(health_scenario(name, *case))


# --- the phone's verdict on each app ---------------------------------------------

# name: (the phone, what it prints, the apps named failed: None
#        when the compile succeeded)
VERDICTS = {
    "android14_all_succeed": (ART, art_lines([], PACKAGES), None),
    "android14_one_fails": (ART | failing(FAILING_PACKAGE), art_lines([FAILING_PACKAGE], PACKAGES), [FAILING_PACKAGE]),
    "android14_all_fail": (ART | failing(*reversed(PACKAGES)), art_lines(PACKAGES, PACKAGES), PACKAGES),
    "android7_13_one_fails": (failing(FAILING_PACKAGE), pm_lines([FAILING_PACKAGE], PACKAGES), [FAILING_PACKAGE]),
    "android7_13_several_fail": (failing("com.example.notes", "com.android.contacts"),
                                 pm_lines(["com.android.contacts", "com.example.notes"], PACKAGES),
                                 ["com.android.contacts", "com.example.notes"]),
}


def verdict_scenario(name, description, phone_lines, failed_apps):
    def run(ws, lab):
        ws.add_sound_file()
        phone, = add_phones(lab, [description])
        term = start_kestrova(ws, lab)
        term.send_line("2")
        if failed_apps is None:
            term.expect_screen(COMPILE_DONE, "the completion screen")
            check_equal(term.screens()[-2], COMPILING + lines(*phone_lines), "what the compile showed")
            check(ws.played_tone(), "the tone is played")
        else:
            term.expect_screen(COMPILING + lines(*phone_lines) + apps_failed(*failed_apps, of=len(PACKAGES)),
                               "the failed apps below the phone's output")
            ws.check_nothing_played("after apps failed", term)
        back_to_menu(term)
        check_equal(phone.session_stdin(1), EVERYTHING_SCRIPT, "the bytes the phone's shell received")

    run.__name__ = f"{name}_verdict"
    return run


for name, case in VERDICTS.items():
    scenario(verdict_scenario(name, *case))


# A phone that takes its time: each line is on the screen before the phone
# sends the next (the phone waits for the test to let each line through).
SLOW_PHONES = {
    "android14": (ART | failing("com.android.camera2"), art_lines(["com.android.camera2"], PACKAGES),
                  ["com.android.camera2"]),
    "android7_13": (Phone(), PM_SUCCESS, None),
}


def slow_phone_scenario(name, description, phone_lines, failed_apps):
    def run(ws, lab):
        add_phones(lab, [description | Phone(step_dir=ws.steps)])
        term = start_kestrova(ws, lab)
        term.send_line("2")
        # Android 7-13 names an app before compiling it, Android 14 once it is
        # done: the title counts the apps done in both.
        done_before = 1 if description.get("form") is None else 0
        for shown in range(1, len(phone_lines)):
            term.expect_screen(COMPILING + lines(*phone_lines[:shown]),
                               f"line {shown} on the screen while the phone holds back line {shown + 1}")
            # The first line may come within the title's pace of the title at the start.
            if shown > 1:
                count = progress_count(shown - done_before, len(PACKAGES))
                wait_for_title(term, lambda title: progress_counts(title) == count, f"{count} in the title")
            time.sleep(TITLE_PACE)
            ws.let_through(shown + 1)
        expected = COMPILE_DONE if failed_apps is None else COMPILING + lines(*phone_lines) + apps_failed(*failed_apps, of=len(PACKAGES))
        term.expect_screen(expected, "the screen after the last line")
        term.wait_for(lambda: term.title() == WINDOW_TITLE, "the program's own title again")
        back_to_menu(term)

    run.__name__ = f"slow_{name}_phone_shows_each_line_as_it_comes"
    return run


for name, case in SLOW_PHONES.items():
    scenario(slow_phone_scenario(name, *case))


@scenario
def slow_phone_shows_the_time_to_go_and_its_battery(ws, lab):
    # The phone holds back its 4th line until 30 s have passed: by then it
    # has named its 4th app, 3 of 5 are done, and the pace is known.
    add_phones(lab, [Phone(step_dir=ws.steps, battery="64,2,300")])
    term = start_kestrova(ws, lab)
    term.send_line("2")
    for line in (2, 3):
        ws.let_through(line)
    term.expect_screen(COMPILING + lines(*PROGRESS[:3]), "three apps reported")
    started = time.monotonic()
    wait_for_title(term, lambda title: title_battery(64) in title, "the battery read before the compile")
    check(TITLE_TIME_TO_GO not in term.title(), "a time to go before 30 s have passed")
    time.sleep(max(0.0, 31 - (time.monotonic() - started)))
    ws.let_through(4)

    def time_to_go(title):
        shown = PROGRESS_TITLE_ELAPSED.search(title or "")
        # The time to go, the battery and its charging all shown.
        return (shown is not None and None not in shown.groups() and shown[3] == "1"
                and progress_counts(title) == progress_count(3, len(PACKAGES)))

    wait_for_title(term, time_to_go, "3 of 5 apps done in 30 s and more: 1 minute to go, and the battery")
    ws.let_through(5)
    ws.let_through(6)
    term.expect_screen(COMPILE_DONE, "the completion screen")
    back_to_menu(term)


UNDO_FORMS = {"android7_13": (Phone(), PM_SUCCESS), "android14": (ART, art_lines([], PACKAGES))}


def undo_scenario(name, description, phone_lines):
    def run(ws, lab):
        # 2500 MiB free; each of the 5 apps' compiles takes 200 MiB.
        phone, = add_phones(lab, [description | Phone(free_kib=2500 * MIB, app_kib=200 * MIB)])
        term = start_kestrova(ws, lab)
        term.send_line("2")
        term.expect_screen(done_short_of_space("1.0 GB", "1.5 GB", "Everything", len(PACKAGES)),
                           "the space taken and left, and the offer")
        term.send_line("U")
        term.expect_screen(undone("1.0 GB"), "the undo's own verdict, with the space that came back")
        check_equal(term.screens()[-2], UNDOING + lines(*phone_lines), "the undo shown as a compile")
        check_equal(phone.session_stdin(2), RESET_SCRIPT, "what the phone's shell got")
        back_to_menu(term)
        # The space is free again: no warning before the next compile, which
        # takes it again.
        term.send_line("3")
        term.expect_screen(done_short_of_space("1.0 GB", "1.5 GB", "Speed", len(PACKAGES)),
                           "the next compile, with no warning before")

    run.__name__ = f"{name}_compile_that_filled_the_phone_undone"
    return run


for name, case in UNDO_FORMS.items():
    scenario(undo_scenario(name, *case))


# --- a compile cut short: the phone unplugged, or the adb server killed --------------
# adb 29 and 33 then print nothing of their own and exit 0; the phone's end
# marker never comes.


def check_cut_short(ws, term, phone_lines, how_far):
    term.expect_screen(COMPILING + lines(*phone_lines) + compile_cut_short(*how_far),
                       "the phone's lines, and the cut below them")
    # The menu, the checks before the compile, the compile.
    check_equal(len(term.screens()), 3, "screens since the start: nothing cleared after the compile began")
    check_never_done(term)
    ws.check_nothing_played("after a compile cut short", term)
    back_to_menu(term)


# name: (the phone, the lines it prints before it vanishes, how far
#        it got and the apps left: on Android 7 to 13 the app named last is not done)
UNPLUGGED = {
    "android7_13": (Phone(), PROGRESS[:2], (2, len(PACKAGES), 4)),
    "android14": (ART, art_lines([], PACKAGES)[:3], (3, None, 2)),
}


def unplugged_scenario(name, description, phone_lines, how_far):
    def run(ws, lab):
        ws.add_sound_file()
        add_phones(lab, [description | Phone(cut_after=len(phone_lines))])
        term = start_kestrova(ws, lab)
        term.send_line("2")
        check_cut_short(ws, term, phone_lines, how_far)

    run.__name__ = f"{name}_phone_unplugged_mid_compile_is_cut_short"
    return run


for name, case in UNPLUGGED.items():
    scenario(unplugged_scenario(name, *case))


def reconnect(lab, phone):
    """`adb connect` again until adb has the replugged phone ready."""
    deadline = time.monotonic() + 10
    said = []
    while time.monotonic() < deadline:
        said = [lab.connect(phone), lab.adb("-s", phone.serial, "get-state")]
        if said[1].stdout.strip() == b"device":
            return
        time.sleep(0.2)
    raise AssertionError(f"adb never had {phone.serial} back: {said[0]!r}, {said[1]!r}")


# The phone stops where the link broke, with the apps compiled so far kept
# (on Android 7 to 13 the app named last was compiled, though not reported
# done; on 14 and later the app after the last reported one): going on asks
# the phone's record and leaves those out, so no app is compiled twice.
# name: (the phone, the lines before it vanishes, how far and the
#        apps left, the apps R compiles)
REPLUGGED = {
    "android7_13": (Phone(), PROGRESS[:2], (2, len(PACKAGES), 4), PACKAGES[2:]),
    "android14": (ART, art_lines([], PACKAGES)[:3], (3, None, 2), PACKAGES[4:]),
    "android7_13_with_an_app_uninstalled": (Phone(uninstall_on_replug=["com.android.chrome"]), PROGRESS[:2],
                                            (2, len(PACKAGES), 4), ["com.android.camera2", "com.example.notes"]),
    "android14_with_an_app_uninstalled": (ART | Phone(uninstall_on_replug=["com.example.notes"]),
                                          art_lines([], PACKAGES)[:2], (2, None, 3), ["com.android.chrome"]),
}


def replugged_scenario(name, description, phone_lines, how_far, going_on_with):
    def run(ws, lab):
        ws.add_sound_file()
        phone, = add_phones(lab, [description | Phone(cut_after=len(phone_lines))])
        term = start_kestrova(ws, lab)
        term.send_line("2")
        term.expect_screen(COMPILING + lines(*phone_lines) + compile_cut_short(*how_far), "the cut and the offer")
        phone.replug()
        reconnect(lab, phone)
        term.send_line("R")
        term.expect_screen(COMPILE_DONE, "the completion screen after R")
        check_equal(term.screens()[-2],
                    COMPILING + lines(*going_on(*((package, "Success") for package in going_on_with))),
                    "the apps going on compiled, each announced")
        check_equal(phone.session_stdin(phone.session_count()), go_on_script("everything", *going_on_with),
                    "the script of going on")
        check(ws.played_tone(), "the tone is played")
        compiled = phone.compiled()
        check_equal(sorted(compiled), sorted(set(compiled)), "no app compiled twice")
        check_equal(compiled[-len(going_on_with):], going_on_with, "the apps going on compiled last")
        back_to_menu(term)

    run.__name__ = f"{name}_replugged_goes_on_with_r"
    return run


for name, case in REPLUGGED.items():
    scenario(replugged_scenario(name, *case))


def announced(packages, verdicts):
    """The lines of going on: each app's "k/n: PKG", then as many verdicts as came."""
    return going_on(*((package, "Success" if k < verdicts else None) for k, package in enumerate(packages)))


# A failed app retried on a phone where it still fails: on 14 and later the
# bare Failure after it is its own. (the phone, its first lines,
# what R shows of the app)
STILL_FAILING = {
    "android7_13": (Phone(), pm_lines([FAILING_PACKAGE], PACKAGES), pm_verdict([FAILING_PACKAGE], PACKAGES)),
    "android14": (ART, art_lines([FAILING_PACKAGE], PACKAGES), "Failure"),
}


@scenario
def failed_app_retried_alone_with_r_on_both_forms(ws, lab):
    for form, (description, first_lines, verdict) in STILL_FAILING.items():
        phone, = add_phones(lab, [description | failing(FAILING_PACKAGE)])
        term = start_kestrova(ws, lab, ANDROID_SERIAL=phone.serial)
        term.send_line("2")
        term.expect_screen(COMPILING + lines(*first_lines) + apps_failed(FAILING_PACKAGE, of=len(PACKAGES)), f"{form}: the failed app")
        term.send_line("R")
        term.expect_screen(COMPILING + lines(f"1/1: {FAILING_PACKAGE}", verdict, "",
                                             *failed_again_lines(FAILING_PACKAGE), PRESS_ENTER),
                           f"{form}: the app retried alone, failed again, named as the phone's own, offered no more")
        check_equal(phone.session_stdin(phone.session_count()), go_on_script("everything", FAILING_PACKAGE),
                    f"{form}: the script of going on")
        back_to_menu(term)


@scenario
def phone_not_back_keeps_the_offer(ws, lab):
    ws.add_sound_file()
    phone, = add_phones(lab, [Phone(cut_after=2)])
    term = start_kestrova(ws, lab)
    term.send_line("2")
    cut = COMPILING + lines(*PROGRESS[:2]) + compile_cut_short(2, len(PACKAGES), 4)
    term.expect_screen(cut, "the cut and the offer")
    term.send_line("R")
    # Nothing ran: no waiting line, only that the phone is not back, adb's next step, and the offer.
    not_back = lines("", NOT_BACK_YET, HINT_OFFLINE, go_on_offer(4), PRESS_ENTER)
    term.expect_screen(not_back, "the phone not back, still offered")
    phone.replug()
    reconnect(lab, phone)
    term.send_line("R")
    term.expect_screen(COMPILE_DONE, "the completion screen once the phone is back")
    check_equal(phone.compiled(), PACKAGES, "each app compiled once, in order")
    back_to_menu(term)


@scenario
def second_cut_goes_on_again_and_never_compiles_an_app_twice(ws, lab):
    ws.add_sound_file()
    phone, = add_phones(lab, [Phone(cut_after=2, vanish_again=True)])
    term = start_kestrova(ws, lab)
    term.send_line("2")
    term.expect_screen(COMPILING + lines(*PROGRESS[:2]) + compile_cut_short(2, len(PACKAGES), 4), "the first cut")
    phone.replug()
    reconnect(lab, phone)
    term.send_line("R")
    # Cut again while the third app of going on compiles: the phone finished it.
    term.expect_screen(COMPILING + lines(*announced(PACKAGES[2:], 2)) + compile_cut_short(3, 3, 1), "the second cut")
    phone.replug()
    reconnect(lab, phone)
    sessions = phone.session_count()
    term.send_line("R")
    term.expect_screen(COMPILE_DONE, "the completion screen: the phone's record shows the last app done")
    check_equal(phone.session_count(), sessions, "a compile run with nothing left to compile")
    check_equal(phone.compiled(), PACKAGES, "each app compiled once, in order")
    back_to_menu(term)


@scenario
def adb_server_killed_mid_compile_is_cut_short(ws, lab):
    ws.add_sound_file()
    add_phones(lab, [Phone(step_dir=ws.steps)])
    term = start_kestrova(ws, lab)
    term.send_line("3")
    term.expect_screen(COMPILING + lines(PROGRESS[0]), "the first app's line")
    ws.let_through(2)
    term.expect_screen(COMPILING + lines(*PROGRESS[:2]), "the second app's line")
    # As a phone-manager program on the same PC does, to start its own server.
    check_equal(lab.adb("kill-server").returncode, 0, "adb kill-server")
    check_cut_short(ws, term, PROGRESS[:2], (2, len(PACKAGES), 4))


# --- failures: adb's message stays, the failure line under it, never the completion line ----

ADB_NOT_FOUND = "sh: 1: adb: not found"
UNAUTHORIZED = [
    "{error}device unauthorized.",
    "This adb server's $ADB_VENDOR_KEYS is not set",
    "Try 'adb kill-server' if that seems wrong.",
    "Otherwise check for a confirmation dialog on your device.",
]

# name: (each phone, device list rows or None when adb is missing,
#        what adb shows for choice 2, the hint for what adb said under the
#        list, the cause and step on the compile's result, its offer)
FAILURES = {
    "no_phone": ([], [], ["{error}no devices/emulators found"], HINT_NO_DEVICE, NO_PHONE, WIRELESS_OFFER),
    "unauthorized_phone": ([Phone(unauthorized=True)], ["{0} unauthorized transport_id:1"], UNAUTHORIZED,
                           HINT_UNAUTHORIZED, NOT_ALLOWED, None),
    "no_adb_on_path": ([Phone()], None, [ADB_NOT_FOUND], None, COMPILE_ADB_MISSING, None),
}


def failure_scenario(name, descriptions, device_rows, adb_says, hint, cause, offer):
    def run(ws, lab):
        ws.add_sound_file()
        phones = add_phones(lab, descriptions)
        term = start_kestrova(ws, lab, **(ws.without_adb() if device_rows is None else {}))
        if device_rows is None:
            term.send_line("1")
            term.expect_screen(lines(ADB_NOT_FOUND, *ADB_MISSING, "", PRESS_ENTER), "the device list")
            back_to_menu(term)
        else:
            check_device_list(term, lab, [row.format(*(phone.serial for phone in phones)) for row in device_rows], hint)
        term.send_line("2")
        # The cause first, that nothing was compiled, its step; wireless debugging where no phone is listed.
        failure_line = nothing_compiled(cause, wireless_line(lab) if offer == WIRELESS_OFFER else offer)
        says = [line.format(error=lab.error_prefix) for line in adb_says]
        # Nothing will compile: the checks' line stays, no waiting line for a compile.
        term.expect_screen(CHECKING + lines(*says) + failure_line, "the failure screen")
        check("退出码".encode() not in failure_line, "no exit status where the cause is known")
        back_to_menu(term)
        check_never_done(term)
        ws.check_nothing_played("after a failure", term)
        check_equal([phone.session_count() for phone in phones], [0] * len(phones), "shells opened on the phones")

    run.__name__ = f"{name}_ends_on_the_failure_screen"
    return run


for name, case in FAILURES.items():
    scenario(failure_scenario(name, *case))


# --- the phone's own record after a reported success ------------------------------

SKIP = Phone(skip_compile=True)  # answers Success, compiles nothing


@scenario
def phone_that_skips_the_compile_is_named_in_both_forms(ws, lab):
    ws.add_sound_file()
    phones = add_phones(lab, [SKIP, SKIP | ART])
    for phone, choice, mode, phone_lines in [(phones[0], "3", "speed", PM_SUCCESS),
                                             (phones[1], "2", "everything", art_lines([], PACKAGES))]:
        term = start_kestrova(ws, lab, ANDROID_SERIAL=phone.serial)
        term.send_line(choice)
        term.expect_screen(COMPILING + lines(*phone_lines) + apps_not_compiled(mode, *PACKAGES, of=len(PACKAGES)),
                           f"the apps not compiled in {mode}")
        check_never_done(term)
        ws.check_nothing_played("after a skipped compile", term)
        back_to_menu(term)


@scenario
def debuggable_app_compiled_as_verify_ends_done(ws, lab):
    ws.add_sound_file()
    add_phones(lab, [Phone(debuggable=["com.example.notes"])])
    term = start_kestrova(ws, lab)
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the completion screen")
    check_equal(term.screens()[-2], COMPILING + lines(*PM_SUCCESS), "what the compile showed")
    check(ws.played_tone(), "the tone is played")
    back_to_menu(term)


# Phones whose apps were compiled once and since lost it every way: a
# compile holds on each, the launcher of Android 14 kept at speed-profile
# by the phone's own rule, which is no app left uncompiled; Android 8's
# record names no reason and confirms nothing. (phone, its lines)
KEPT_AND_LOST = Phone(held={"speed": 1}, updated=1, system_updated=1, undone=1)
LOST_EVERY_WAY = {
    "android13": (KEPT_AND_LOST | Phone(android=13, low_storage=1), PM_SUCCESS),
    "android14": (KEPT_AND_LOST | ART | Phone(launcher=True), art_lines([], PACKAGES + ["com.android.launcher3"])),
    "android8": (KEPT_AND_LOST | Phone(android=8), PM_SUCCESS),
}


@scenario
def apps_lost_every_way_are_compiled_and_hold_on_each_form(ws, lab):
    phones = add_phones(lab, [phone for phone, _ in LOST_EVERY_WAY.values()])
    for phone, (name, (_, phone_lines)) in zip(phones, LOST_EVERY_WAY.items()):
        term = start_kestrova(ws, lab, ANDROID_SERIAL=phone.serial)
        term.send_line("2")
        # Named by ANDROID_SERIAL, the phone is not offered T.
        term.expect_screen(DONE_START + lines(PRESS_ENTER), f"the completion screen ({name})")
        check_equal(term.screens()[-2], COMPILING + lines(*phone_lines), f"what the compile showed ({name})")
        back_to_menu(term)
        record = lab.adb("-s", phone.serial, "shell", "-n", "dumpsys package dexopt").stdout.decode()
        statuses = [line.split(": ", 1)[1] for line in record.splitlines() if line.startswith("      arm64: ")]
        if name == "android8":
            statuses = [status.split("[", 1)[1] for status in statuses]
        held = {"android13": ["[status=everything] [reason=cmdline]"] * 5,
                "android14": ["[status=everything] [reason=cmdline] [primary-abi]"] * 5
                + ["[status=speed-profile] [reason=cmdline] [primary-abi]"],
                "android8": ["status=kOatUpToDate, compilation_filter=everything]"] * 5}[name]
        check_equal(statuses, held, f"the phone's record once compiled ({name})")


@scenario
def all_phones_with_one_that_skips(ws, lab):
    term, phones, listed = pick_from_device_list(ws, lab, extra_options=(Phone(), SKIP | ART), choice="3")
    term.send_line("A")
    number = listed.index(phones[1]) + 1
    endings = [[], []]
    endings[number - 1] = not_compiled_lines("speed", *PACKAGES, of=len(PACKAGES))
    below = all_phones_failed(list_rows(phones, listed), endings, left=(1, len(PACKAGES)))
    term.wait_for(lambda: term.screen().endswith(below), "the phone that skipped below all output")
    check_never_done(term)
    back_to_menu(term)


# --- several phones -------------------------------------------------------------

TWO_MODELS = ["First_Phone", "Second_Phone"]


def listed_in_adbs_order(lab, phones):
    """The phones in the order `adb devices -l` lists them."""
    listed = lab.adb("devices", "-l").stdout.decode().split()
    return sorted(phones, key=lambda phone: listed.index(phone.serial))


def list_rows(phones, listed):
    """(serial, model) of the phones pick_from_device_list made, in list order."""
    return [(phone.serial, TWO_MODELS[phones.index(phone)]) for phone in listed]


def pick_from_device_list(ws, lab, extra_options=(Phone(), Phone()), choice="2"):
    """Two ready phones, each with its model and what else its Phone says: Kestrova
    started, `choice` made and the list checked. The phones in list order."""
    phones = add_phones(lab, [Phone(model=model) | extra for model, extra in zip(TWO_MODELS, extra_options)])
    models = dict(zip((phone.serial for phone in phones), TWO_MODELS))
    listed = listed_in_adbs_order(lab, phones)
    term = start_kestrova(ws, lab)
    term.send_line(choice)
    term.expect_screen(device_list_screen([(phone.serial, models[phone.serial]) for phone in listed]),
                       "the list of ready phones")
    return term, phones, listed


@scenario
def two_phones_pick_the_second(ws, lab):
    term, _, listed = pick_from_device_list(ws, lab)
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the completion screen")
    check_equal(term.screens()[-2], COMPILING + lines(*PM_SUCCESS), "the second phone's output, as it came")
    back_to_menu(term)
    check_equal([phone.session_count() for phone in listed], [0, 1], "shells opened on the phones, in list order")
    check_equal(listed[1].session_stdin(1), EVERYTHING_SCRIPT, "the bytes the second phone's shell received")


@scenario
def two_phones_all_at_once(ws, lab):
    ws.add_sound_file()
    term, phones, listed = pick_from_device_list(ws, lab,
                                                 extra_options=(Phone(delay_ms=100), Phone(delay_ms=100)))
    term.send_line("A")
    term.expect_screen(all_phones_done(list_rows(phones, listed)), "the completion screen naming each phone")
    check_equal(output_by_phone(term.screens()[-2], 2), [PM_SUCCESS] * 2,
                "each phone's lines, whole and in order, under its number")
    check(ws.played_tone(), "the tone is played once every phone succeeded")
    back_to_menu(term)
    check_equal([phone.session_stdin(1) for phone in listed], [EVERYTHING_SCRIPT] * 2, "what each phone's shell got")


@scenario
def all_phones_name_the_one_at_risk(ws, lab):
    term, phones, listed = pick_from_device_list(ws, lab, extra_options=(Phone(), Phone(battery="12,3,300")))
    at_risk = phones[1]
    number = listed.index(at_risk) + 1
    term.send_line("a")
    term.expect_screen(health_warning([(number, at_risk.serial, TWO_MODELS[1], [low_battery(12)])]),
                       "the warning naming the phone at risk")
    term.send_line("Y")
    term.expect_screen(all_phones_done(list_rows(phones, listed)), "the completion screen naming each phone")
    back_to_menu(term)
    check_equal([phone.session_stdin(1) for phone in listed], [EVERYTHING_SCRIPT] * 2, "what each phone's shell got")


@scenario
def all_phones_with_a_failing_app_on_android14(ws, lab):
    ws.add_sound_file()
    term, phones, listed = pick_from_device_list(ws, lab, extra_options=(Phone(), ART | failing(FAILING_PACKAGE)),
                                                 choice="3")
    term.send_line("a")
    number = listed.index(phones[1]) + 1
    endings = [[], []]
    endings[number - 1] = failed_apps_lines(FAILING_PACKAGE, of=len(PACKAGES))
    below = all_phones_failed(list_rows(phones, listed), endings, left=(1, 1, "failed"))
    term.wait_for(lambda: term.screen().endswith(below), "the Android 14 phone's failed app below all output")
    expected = [PM_SUCCESS, PM_SUCCESS]
    expected[number - 1] = art_lines([FAILING_PACKAGE], PACKAGES)
    check_equal(output_by_phone(term.screen()[:-len(below)], 2), expected, "each phone's lines under its number")
    back_to_menu(term)
    check_never_done(term)
    ws.check_nothing_played("after a phone failed", term)


def all_phones_with_the_second_unplugged(ws, lab):
    """Both phones compiling, the second unplugged after 2 apps: the
    terminal on the result, the phones, their list order, the result's
    lines below all output and the second phone's number."""
    ws.add_sound_file()
    term, phones, listed = pick_from_device_list(ws, lab, extra_options=(Phone(), Phone(cut_after=2)))
    term.send_line("A")
    number = listed.index(phones[1]) + 1
    endings = [[], []]
    endings[number - 1] = cut_short_row(2, len(PACKAGES))
    below = all_phones_failed(list_rows(phones, listed), endings, left=(1, 4, "cut"))
    term.wait_for(lambda: term.screen().endswith(below), "the unplugged phone named below all output, and the offer")
    return term, phones, listed, below, number


@scenario
def all_phones_with_one_unplugged_name_it_cut_short(ws, lab):
    term, phones, listed, below, number = all_phones_with_the_second_unplugged(ws, lab)
    expected = [PM_SUCCESS, PM_SUCCESS]
    expected[number - 1] = PROGRESS[:2]
    check_equal(output_by_phone(term.screen()[:-len(below)], 2), expected, "each phone's lines under its number")
    back_to_menu(term)
    check_never_done(term)
    ws.check_nothing_played("after a phone was cut short", term)


@scenario
def all_phones_go_on_with_the_one_unplugged(ws, lab):
    term, phones, listed, _, _ = all_phones_with_the_second_unplugged(ws, lab)
    phones[1].replug()
    reconnect(lab, phones[1])
    term.send_line("r")
    term.expect_screen(all_phones_done(list_rows(phones, listed)), "both phones done after R")
    check_equal(term.screens()[-2], COMPILING + lines(*announced(PACKAGES[2:], 3)), "the one phone going on")
    check_equal([phone.compiled() for phone in phones], [PACKAGES, PACKAGES], "each app compiled once on each phone")
    back_to_menu(term)


@scenario
def enter_at_the_device_list_goes_back_without_compiling(ws, lab):
    term, phones, _ = pick_from_device_list(ws, lab)
    back_to_menu(term)
    check_equal([phone.session_count() for phone in phones], [0, 0], "shells opened on the phones")


@scenario
def two_unauthorized_phones_name_their_own_trouble(ws, lab):
    phones = add_phones(lab, [Phone(unauthorized=True)] * 2)
    listed = listed_in_adbs_order(lab, phones)
    term = start_kestrova(ws, lab)
    term.send_line("2")
    term.expect_screen(no_usable_phone([("unauthorized", phone.serial) for phone in listed]), "each phone's trouble")
    back_to_menu(term)
    check_equal([phone.session_count() for phone in phones], [0, 0], "shells opened on the phones")


@scenario
def serial_set_by_the_user_skips_the_list(ws, lab):
    phones = add_phones(lab, [Phone(model=model) for model in TWO_MODELS])
    term = start_kestrova(ws, lab, ANDROID_SERIAL=phones[1].serial)
    term.send_line("3")
    term.expect_screen(DONE_START + lines(PRESS_ENTER), "the completion screen, no list before it, no T")
    check_equal(term.screens()[-2], COMPILING + lines(*PM_SUCCESS), "the named phone's output")
    back_to_menu(term)
    check_equal([phone.session_count() for phone in phones], [0, 1], "shells opened on the phones")
    check_equal(phones[1].session_stdin(1), SPEED_SCRIPT, "the bytes the named phone's shell received")


# --- the first use of adb ---------------------------------------------------------

# Scenarios in which no adb server runs yet: Kestrova's first adb call starts it.
FIRST_USE = set()


def first_use(function):
    FIRST_USE.add(function.__name__)
    return scenario(function)


def daemon_lines(lab):
    """What an adb client says on its errors when it starts the server."""
    return [f"* daemon not running; starting now at tcp:{lab.server_port}", "* daemon started successfully"]


@first_use
def first_adb_call_starts_the_server_on_the_screen(ws, lab):
    ws.add_sound_file()
    term = start_kestrova(ws, lab)
    term.send_line("1")
    term.expect_screen(lines(*daemon_lines(lab), "List of devices attached", "", HINT_NO_DEVICE, "",
                             wireless_line(lab), PRESS_ENTER),
                       "the server starting above the empty device list")
    back_to_menu(term)
    # The server Kestrova's adb started is the one the phone connects to.
    phone, = add_phones(lab, [Phone()])
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the completion screen")
    check_equal(term.screens()[-2], COMPILING + lines(*PM_SUCCESS), "what the compile showed")
    check(ws.played_tone(), "the tone is played")
    back_to_menu(term)
    check_equal(phone.session_stdin(1), EVERYTHING_SCRIPT, "the bytes the phone's shell received")



# --- wireless debugging -------------------------------------------------------------

# What Platform-Tools 33 answers `adb pair` with no pairing server at the
# address, and the next steps below it.
PAIR_WITH_NOTHING_THERE = (["Failed: Unable to start pairing client."], [PAIRING_ADDRESS_GONE, NO_ANSWER],
                           [PAIR_AGAIN_OFFER])


@scenario
def wireless_pairing_with_nothing_listening_gets_its_next_step(ws, lab):
    address = f"127.0.0.1:{free_loopback_port()}"
    term = start_kestrova(ws, lab)
    if not offers_wireless(term, lab):
        return
    term.send_line("W")
    wait_for_qr_code(term, lines(*qr_steps(ws.wine)))
    term.send_line(address)
    term.send_line("482915")
    adb_says, next_steps, offer = PAIR_WITH_NOTHING_THERE
    term.expect_screen(lines(pairing(address), *adb_says, "", *next_steps, *offer, PRESS_ENTER),
                       "adb's answer and the next step")
    back_to_menu(term)



@scenario
def wireless_pairing_with_an_address_that_never_answers_is_cut_off(ws, lab):
    """A port that takes the connection and never answers (adb pair would
    wait for ever): Kestrova gives up on it and says what to check."""
    with socket.create_server(("127.0.0.1", 0)) as silent:
        address = "127.0.0.1:%d" % silent.getsockname()[1]
        term = start_kestrova(ws, lab)
        if not offers_wireless(term, lab):
            return
        term.send_line("W")
        wait_for_qr_code(term, lines(*qr_steps(ws.wine)))
        pair_with(term, address, "482915")
        next_steps = lines(pairing(address), "", PAIRING_ADDRESS_GONE, NO_ANSWER, PAIR_AGAIN_OFFER, PRESS_ENTER)
        term.timeout += 20  # Kestrova gives adb pair 20 s
        term.expect_screen(next_steps, "the next steps once adb pair is cut off")
        back_to_menu(term)

def offers_wireless(term, lab):
    """Choice 1 with no phone: whether W is offered (adb 29 cannot pair: no W,
    and W typed is no answer)."""
    term.send_line("1")
    term.expect_screen(lines("List of devices attached", "", HINT_NO_DEVICE, "", wireless_line(lab), PRESS_ENTER))
    if lab.client_version != "29.0.6":
        return True
    term.send_line("W")
    term.expect_screen(menu("ON"), "the menu: W is no answer with adb 29")
    return False


def pair_with(term, address, code):
    """Answers the pairing screen's two questions (a pseudo-terminal echoes
    neither: Kestrova's console reads them as typed)."""
    term.send_line(address)
    term.wait_for(lambda: term.screen().endswith(lines(ASK_PAIRING_CODE)), "the code asked")
    term.send_line(code)


@scenario
def wireless_debugging_pairs_connects_and_compiles(ws, lab):
    code = "482916"
    phone = lab.add_wireless_phone(code)
    term = start_kestrova(ws, lab)
    if not offers_wireless(term, lab):
        return
    term.send_line("W")
    wait_for_qr_code(term, lines(*qr_steps(ws.wine)))
    pair_with(term, phone.pairing_address, "000000")
    term.expect_screen(lines(pairing(phone.pairing_address), "Failed: Wrong password or connection was dropped.", "",
                             WRONG_CODE, PAIR_AGAIN_OFFER, PRESS_ENTER), "a wrong code and its next step")
    term.send_line("W")
    wait_for_qr_code(term, lines(*qr_steps(ws.wine)), "the QR code again")
    pair_with(term, phone.pairing_address, code)
    term.expect_screen(lines(pairing(phone.pairing_address),
                             f"Successfully paired to {phone.pairing_address} [guid={phone.guid}]", "",
                             *CONNECT_STEPS, ASK_CONNECT_ADDRESS), "paired, the connect address asked")
    term.send_line(phone.serial)
    term.wait_for(lambda: term.screen().endswith(lines(*CONNECTED)), "connected")
    check_equal(device_list(term.screen()),
                [connecting(phone.serial), f"connected to {phone.serial}", "", "List of devices attached",
                 f"{phone.serial} device {PHONE} transport_id:1", "", *CONNECTED, ""],
                "connected, the phone listed by its address")
    back_to_menu(term)
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the compile over wireless debugging")
    check_equal(term.screens()[-2], COMPILING + lines(*PM_SUCCESS), "what the compile showed")
    check_equal(phone.session_stdin(1), EVERYTHING_SCRIPT, "the bytes the phone's shell received over TLS")
    back_to_menu(term)
    check(code.encode() not in term.transcript, "the pairing code shown")
    for folder, _, files in os.walk(ws.work):
        for name in files:
            with open(os.path.join(folder, name), "rb") as written:
                check(code.encode() not in written.read(), f"the pairing code written to {name}")


def connected_by_itself(term, phone, pairing_lines):
    """After `pairing_lines`: adb pair at the address the phone advertised,
    then adb connect at its connect service's, nothing typed; the phone
    listed by that address."""
    term.wait_for(lambda: term.screen().endswith(lines(*CONNECTED)), "connected")
    check_equal([" ".join(line.split()) for line in term.screen().decode().split("\n")],
                [*pairing_lines, pairing(phone.pairing_address),
                 f"Successfully paired to {phone.pairing_address} [guid={phone.guid}]", "", PAIRING_DONE, FINDING_PHONE,
                 connecting(phone.serial), f"connected to {phone.serial}", "", "List of devices attached",
                 f"{phone.serial} device {PHONE} transport_id:1", "", *CONNECTED, ""],
                "paired and connected by what the phone advertised")


@scenario
def qr_code_read_off_the_screen_pairs_and_connects_with_nothing_typed(ws, lab):
    term = start_kestrova(ws, lab)
    if not offers_wireless(term, lab):
        return
    term.send_line("W")
    # The phone's camera reads the code off the screen; its password is
    # what the phone's pairing server then takes.
    name, password = wait_for_qr_code(term, lines(*qr_steps(ws.wine)))
    check(name.startswith("kestrova-") and len(password) >= 10, f"the QR code's name {name!r}")
    phone = lab.add_wireless_phone(password)
    phone.advertise_pairing(name)
    connected_by_itself(term, phone, [QR_SCANNED])
    back_to_menu(term)
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the compile over wireless debugging")
    back_to_menu(term)
    shown = [line for line in term.transcript.decode(errors="replace").split("\n") if password in line]
    check(shown == [], f"the QR code's password shown in {shown}")
    for folder, _, files in os.walk(ws.work):
        for file_name in files:
            with open(os.path.join(folder, file_name), "rb") as written:
                check(password.encode() not in written.read(), f"the QR code's password written to {file_name}")


@scenario
def code_dialog_found_on_the_network_asks_only_its_code(ws, lab):
    code = "482916"
    phone = lab.add_wireless_phone(code)
    term = start_kestrova(ws, lab)
    if not offers_wireless(term, lab):
        return
    term.send_line("W")
    wait_for_qr_code(term, lines(*qr_steps(ws.wine)))
    # The pairing code dialog open: its service under the phone's own name.
    phone.advertise_pairing()
    found = code_dialog_found(phone.pairing_address)
    term.expect_screen(lines(found, ASK_FOUND_CODE), "only the code asked")
    term.send_line(code)
    connected_by_itself(term, phone, [])
    back_to_menu(term)


def main():
    args = runner_arguments(SCENARIOS)
    if find_adb() is None:
        print("adb is not installed (./dev test installs it)")
        return 1
    ws = Workspace(args.kestrova, find_adb(), args.tone)

    def run():
        with AdbLab(os.path.join(ws.root, "adb"), home=ws.home) as lab:
            if args.name in FIRST_USE:
                lab.choose_server_port()
            else:
                lab.start_server()
            SCENARIOS[args.name](ws, lab)

    try:
        return report(args.name, run)
    finally:
        ws.close()


if __name__ == "__main__":
    sys.exit(main())
