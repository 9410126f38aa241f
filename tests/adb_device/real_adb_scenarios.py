#!/usr/bin/env python3
"""Kestrova against the real adb client: each scenario starts a private adb
server and emulated phones on loopback, then drives the real program in a
terminal. Runs one scenario by name (or lists them): the CTest entry point.

The messages below are what dash and adb print: Debian's 1:29.0.6 or
Platform-Tools 33.0.3 (KESTROVA_TEST_ADB picks the client), {error} standing
for the prefix that each puts before its own errors."""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "e2e")]

from adb_lab import AdbLab, find_adb  # noqa: E402
from checks import Scenarios, check, check_equal, report, runner_arguments  # noqa: E402
from texts import (  # noqa: E402
    ADB_MISSING, COMPILE_DONE, COMPILING, EVERYTHING_COMMAND, PRESS_ENTER, SPEED_COMMAND, TITLE,
    compile_failed, lines, menu,
)
from workspace import Workspace  # noqa: E402

PROGRESS = [
    "1/5: com.android.settings",
    "2/5: com.android.contacts",
    "3/5: com.android.camera2",
    "4/5: com.android.chrome",
    "5/5: com.example.notes",
]
FAILING_PACKAGE = "com.android.chrome"
PHONE = "product:kestrova_test_phone model:Kestrova_Test_Phone device:kestrova_test_phone"
SECOND_PHONE = "product:second_phone model:Second_Phone device:second_phone"

SCENARIOS = Scenarios()
scenario = SCENARIOS


def start_kestrova(ws, lab, **env):
    term = ws.start(**lab.client_env(), **env)
    term.expect_screen(TITLE + menu("ON"), "the first menu")
    return term


def back_to_menu(term):
    term.send_line("")
    term.expect_screen(menu("ON"), "the menu again")


def add_phones(lab, phone_options):
    """Starts and connects one phone per entry; returns them."""
    phones = []
    for options in phone_options:
        phone = lab.add_phone(*options)
        greeting = "failed to authenticate to " if "--unauthorized" in options else "connected to "
        check_equal(lab.connect(phone), greeting + phone.serial, "adb connect")
        phones.append(phone)
    return phones


def device_list(screen):
    """The lines of `adb devices -l` on a screen, runs of blanks made one,
    device rows in sorted order (adb orders them by serial)."""
    listed = [" ".join(line.split()) for line in screen.decode().split("\n")]
    rows = listed.index("", 1)
    return listed[:1] + sorted(listed[1:rows]) + listed[rows:]


def check_device_list(term, rows):
    term.send_line("1")
    term.wait_for(lambda: term.screen().endswith(lines("", PRESS_ENTER)), "the device list")
    check_equal(device_list(term.screen()),
                ["List of devices attached", *sorted(rows), "", "", PRESS_ENTER, ""], "the device list")
    back_to_menu(term)


# --- one phone ------------------------------------------------------------------


@scenario
def one_phone_is_listed_and_compiled_both_ways(ws, lab):
    phone, = add_phones(lab, [[]])
    term = start_kestrova(ws, lab)
    check_device_list(term, [f"{phone.serial} device {PHONE} transport_id:1"])
    for session, (choice, command) in enumerate([("2", EVERYTHING_COMMAND), ("3", SPEED_COMMAND)], 1):
        term.send_line(choice)
        term.expect_screen(COMPILE_DONE, f"the completion screen of choice {choice}")
        check_equal(term.screens()[-2], COMPILING + lines(*PROGRESS, "Success"), "what the compile showed")
        check_equal(phone.session_stdin(session), command, "the bytes the phone's shell received")
        back_to_menu(term)
    check_equal([len(phone.session_stdin(n)) for n in (1, 2)], [39, 34], "bytes delivered")
    # adb chose the raw shell protocol v2 service, as it does when stdin is a file.
    check_equal(phone.services(), ["shell,v2,TERM=xterm,raw:"] * 2, "services opened on the phone")


@scenario
def slow_phone_shows_progress_while_compiling(ws, lab):
    phone, = add_phones(lab, [["--line-delay", "0.5"]])
    term = start_kestrova(ws, lab)
    term.send_line("2")

    def progress_without_end():
        screen = term.screen()
        return screen.startswith(COMPILING + lines(PROGRESS[0])) and b"Success" not in screen

    term.wait_for(progress_without_end, "a progress line under the waiting line before the compile ends")
    term.expect_screen(COMPILE_DONE, "the completion screen")
    check_equal(term.screens()[-2], COMPILING + lines(*PROGRESS, "Success"), "what the compile showed")
    back_to_menu(term)
    check_equal(phone.session_stdin(1), EVERYTHING_COMMAND, "the bytes the phone's shell received")


# --- failures: adb's message stays, the failure line under it, never "编译完成!!" ----

ADB_NOT_FOUND = "sh: 1: adb: not found"
UNAUTHORIZED = [
    "{error}device unauthorized.",
    "This adb server's $ADB_VENDOR_KEYS is not set",
    "Try 'adb kill-server' if that seems wrong.",
    "Otherwise check for a confirmation dialog on your device.",
]

# name: (options of each phone, device list rows or None when adb is missing,
#        what adb shows for choice 2, its exit status)
FAILURES = {
    "no_phone": ([], [], ["{error}no devices/emulators found"], 1),
    "unauthorized_phone": ([["--unauthorized"]], ["{0} unauthorized transport_id:1"], UNAUTHORIZED, 1),
    "two_phones": ([[], ["--model", "Second_Phone"]],
                   [f"{{0}} device {PHONE} transport_id:1", f"{{1}} device {SECOND_PHONE} transport_id:2"],
                   ["{error}more than one device/emulator"], 1),
    "failing_package": ([["--fail-package", FAILING_PACKAGE]], [f"{{0}} device {PHONE} transport_id:1"],
                        [*PROGRESS, f"Failure: package {FAILING_PACKAGE} could not be compiled"], 1),
    "no_adb_on_path": ([[]], None, [ADB_NOT_FOUND], 127),
}


def failure_scenario(name, phone_options, device_rows, adb_says, status):
    def run(ws, lab):
        ws.add_sound_file()
        phones = add_phones(lab, phone_options)
        term = start_kestrova(ws, lab, **(ws.without_adb() if device_rows is None else {}))
        if device_rows is None:
            term.send_line("1")
            term.expect_screen(lines(ADB_NOT_FOUND, ADB_MISSING, "", PRESS_ENTER), "the device list")
            back_to_menu(term)
        else:
            check_device_list(term, [row.format(*(phone.serial for phone in phones)) for row in device_rows])
        term.send_line("2")
        failure_line = compile_failed(status) if device_rows is not None else lines("", ADB_MISSING, PRESS_ENTER)
        says = [line.format(error=lab.error_prefix) for line in adb_says]
        term.expect_screen(COMPILING + lines(*says) + failure_line, "the failure screen")
        back_to_menu(term)
        check("编译完成!!".encode() not in term.transcript, "the completion line appeared")
        time.sleep(0.5)
        check_equal(ws.played_bytes(expect=1, timeout=0), 0, "audio played after a failure")
        check_equal([phone.session_count() for phone in phones],
                    [1 if name == "failing_package" else 0] * len(phones), "shells opened on the phones")

    run.__name__ = f"{name}_ends_on_the_failure_screen"
    return run


for name, case in FAILURES.items():
    scenario(failure_scenario(name, *case))


def main():
    args = runner_arguments(SCENARIOS)
    if find_adb() is None:
        print("adb is not installed (./dev test installs it)")
        return 1
    ws = Workspace(args.kestrova, find_adb(), args.tone)

    def run():
        with AdbLab(os.path.join(ws.root, "adb"), home=ws.home) as lab:
            lab.start_server()
            SCENARIOS[args.name](ws, lab)

    try:
        return report(args.name, run)
    finally:
        ws.close()


if __name__ == "__main__":
    sys.exit(main())
