"""adb that fails, is missing, or is not alone: the program keeps adb's own
message and names the next step."""

import time

from checks import Scenarios, check, check_equal
from phone import Phone
from phone_output import FAKE_COMPILE_OUTPUT, FAKE_DEVICES, fake_device_rows
from texts import (
    COMPILE_DONE, COMPILING, HINT_MORE_THAN_ONE, HINT_NO_DEVICE, HINT_OFFLINE, HINT_OTHER_ADB, HINT_UNAUTHORIZED,
    NOT_ALLOWED, NOT_RESPONDING, NO_PHONE, PRESS_ENTER, SEVERAL_PHONES, SPEED_SCRIPT, START_TIMES_OFFER, TITLE,
    WIRELESS_OFFER, compile_failed, compiled_calls, fought_over, letter_refused, lines, menu, nothing_compiled,
    ready_line, CHECKING, holds_calls,
)
from .common import back_to_menu, end_run
from .wireless_debugging import qr_screen_shown

SCENARIOS = Scenarios()
scenario = SCENARIOS


@scenario
def failed_compile_keeps_adb_message_and_says_so(ws):
    ws.add_sound_file()
    adb_error = "error: no devices/emulators found"
    term = ws.start(Phone(adb_exit=1, adb_error=adb_error))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    adb_error_on_screen = lines(adb_error) if term.shows_stderr else b""
    # No phone: said in plain words, nothing compiled, no exit status; W where the computer sees none.
    # Nothing will compile: the checks' line stays, no waiting line for a compile.
    shown = CHECKING + adb_error_on_screen + nothing_compiled(NO_PHONE, offer=WIRELESS_OFFER)
    term.expect_screen(shown)
    check("退出码".encode() not in shown, "no exit status where the cause is known")
    if not term.shows_stderr:
        check(adb_error in term.stderr(), "adb's message on the program's stderr, which adb shares")
    back_to_menu(term)
    ws.check_nothing_played("after a failure", term)


@scenario
def missing_adb_is_named_with_the_next_step(ws):
    # Windows: the zip's next step (this working folder lies outside the temp folder).
    missing = ws.adb_missing_lines()
    term = ws.start(**ws.without_adb())
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("1")
    own_lines = lines(*missing, "", PRESS_ENTER)
    term.wait_for(lambda: term.screen().endswith(own_lines), "the not-found line")
    # Above the program's own lines, which name adb too.
    interpreter_message = term.screen()[:-len(own_lines)].decode() if term.shows_stderr else term.stderr()
    check("adb" in interpreter_message and not any(line in interpreter_message for line in missing),
          f"the interpreter's own message comes first: {interpreter_message!r}")
    back_to_menu(term)
    term.send_line("3")
    compile_missing = ws.compile_adb_missing_lines()
    term.wait_for(lambda: term.screen().endswith(lines("", *compile_missing, PRESS_ENTER)), "the not-found screen")
    check(term.screen().startswith(CHECKING), "the checks' line stays above, no compile's")
    back_to_menu(term)
    check_equal(ws.read("Speed.txt"), SPEED_SCRIPT, "script written before the attempt")


@scenario
def adb_passing_on_the_not_found_status_is_not_called_missing(ws):
    # A phone whose shell lacks a command returns 127 and adb passes it on;
    # 9009 is cmd.exe's own not-found status.
    statuses = [127, 9009] if ws.wine else [127]
    for status in statuses:
        term = ws.start(Phone(adb_exit=status))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("1")
        term.expect_screen(FAKE_DEVICES + lines(ready_line(1), "", START_TIMES_OFFER, PRESS_ENTER),
                           f"the device list after status {status}")
        back_to_menu(term)
        term.send_line("2")
        term.expect_screen(COMPILING + FAKE_COMPILE_OUTPUT + compile_failed(status), f"the failure with status {status}")
        back_to_menu(term)
        end_run(term)


@scenario
def command_ends_when_adb_ends_not_what_it_left_behind(ws):
    # adb leaves a process holding its output for far longer than the test
    # waits for each screen.
    linger_ms = 60000
    term = ws.start(Phone(leave_behind_ms=linger_ms))
    term.timeout = 20
    term.expect_screen(TITLE + menu("ON"))
    started = time.monotonic()
    term.send_line("1")
    term.expect_screen(FAKE_DEVICES + lines(ready_line(1), "", START_TIMES_OFFER, PRESS_ENTER), "the device list")
    back_to_menu(term)
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the completion screen")
    back_to_menu(term)
    check(time.monotonic() - started < linger_ms / 1000, "the program waited for what adb left behind")
    check_equal(ws.adb_calls(), ["devices -l", *holds_calls("FAKE0001"), "devices -l"] + compiled_calls(), "adb calls")


VERSION_FIGHT = "adb server version (41) doesn't match this client (39); killing..."

# A phone manager's adb of another version: adb's note on stderr, alone or
# with a phone that dropped away meanwhile (then adb saw none: wireless
# debugging is offered on choice 1 as on 2).
OTHER_ADB = [
    (Phone(delay_ms=200), [VERSION_FIGHT], FAKE_DEVICES, [ready_line(1), HINT_OTHER_ADB, ""], COMPILE_DONE),
    (Phone(adb_error="error: no devices/emulators found", adb_exit=1),
     [VERSION_FIGHT, "error: no devices/emulators found"], b"", [HINT_OTHER_ADB, HINT_NO_DEVICE, "", WIRELESS_OFFER],
     nothing_compiled(fought_over("未检测到手机"), offer=WIRELESS_OFFER)),
]


@scenario
def another_adb_server_gets_its_hint(ws):
    for phone, adb_says, listed, hints, compiled in OTHER_ADB:
        term = ws.start(Phone(adb_note=VERSION_FIGHT), phone)
        term.expect_screen(TITLE + menu("ON"))
        on_screen = lines(*adb_says) if term.shows_stderr else b""
        term.send_line("1")
        offer = [START_TIMES_OFFER] if listed else []
        term.expect_screen(on_screen + listed + lines(*hints, *offer, PRESS_ENTER), f"choice 1 with {adb_says}")
        back_to_menu(term)
        term.send_line("2")
        if compiled is COMPILE_DONE:
            term.expect_screen(COMPILE_DONE, "a compile that succeeds all the same")
        else:
            term.expect_screen(CHECKING + on_screen + compiled, f"the failure with {adb_says}")
        back_to_menu(term)
        end_run(term)


# The phones adb knows: the hint under the device list, and under the failed
# compile with adb's message (None: no hint, the compile succeeds).
UNAUTHORIZED_MESSAGE = [
    "error: device unauthorized.",
    "This adb server's $ADB_VENDOR_KEYS is not set",
    "Try 'adb kill-server' if that seems wrong.",
    "Otherwise check for a confirmation dialog on your device.",
]
# With no phone listed, choice 1 and a compile offer wireless debugging; a
# phone the computer lists gets its own step on the compile's result, the
# cause first; a ready phone is said to be so, and offered the timing.
HINTS = [
    ([], HINT_NO_DEVICE, ["error: no devices/emulators found"], [WIRELESS_OFFER], NO_PHONE),
    ([("unauthorized", None, "R58M123ABC")], HINT_UNAUTHORIZED, UNAUTHORIZED_MESSAGE, [], NOT_ALLOWED),
    ([("offline", None, "emulator-5556")], HINT_OFFLINE, ["error: device offline"], [], NOT_RESPONDING),
    ([("device", "Pixel_7", "FAKE0001")], None, None, [START_TIMES_OFFER], None),
]


@scenario
def each_trouble_gets_its_next_step(ws):
    for phones, hint, adb_says, listing_offer, cause in HINTS:
        term = ws.start(Phone(phones=phones))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("1")
        term.expect_screen(fake_device_rows(phones) + lines(hint or ready_line(1), "", *listing_offer, PRESS_ENTER),
                           f"the device list with {phones}")
        back_to_menu(term)
        term.send_line("2")
        if hint is None:
            term.expect_screen(COMPILE_DONE)
        else:
            on_screen = lines(*adb_says) if term.shows_stderr else b""
            term.expect_screen(CHECKING + on_screen + nothing_compiled(cause, *listing_offer),
                               f"the failure with {phones}")
        back_to_menu(term)
        end_run(term)
    # adb's own refusal when it sees more than one phone (the list was not read).
    term = ws.start(Phone(adb_error="error: more than one device/emulator", adb_exit=1))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    on_screen = lines("error: more than one device/emulator") if term.shows_stderr else b""
    term.expect_screen(CHECKING + on_screen + nothing_compiled(SEVERAL_PHONES))
    back_to_menu(term)


# Choice 1's verdict below adb's list, one line of ours, then the prompt:
# the phones ready, each phone's trouble, and wireless debugging exactly
# where the computer sees no phone (taking W there opens the pairing).
# One phone ready offers timing its apps instead.
VERDICTS = [
    ([("device", "Pixel_7", "FAKE0001")], [ready_line(1)], START_TIMES_OFFER),
    ([("device", "Pixel_7", "FAKE0001"), ("device", None, "FAKE0002")], [ready_line(2)], None),
    ([("unauthorized", None, "R58M123ABC")], [HINT_UNAUTHORIZED], None),
    # Among several phones, the hint names those it is about.
    ([("unauthorized", None, "R58M123ABC"), ("device", "Pixel_7", "FAKE0001")],
     [ready_line(1), "R58M123ABC: " + HINT_UNAUTHORIZED], START_TIMES_OFFER),
    ([("unauthorized", None, "R58M123ABC"), ("unauthorized", None, "5TG7XQ")],
     ["R58M123ABC, 5TG7XQ: " + HINT_UNAUTHORIZED], None),
    ([], [HINT_NO_DEVICE], WIRELESS_OFFER),
]


# W looks for the phone on the network.
@SCENARIOS.on_the_network
def choice_1_says_how_many_phones_are_ready_and_what_to_do(ws):
    for phones, verdict, offer in VERDICTS:
        term = ws.start(Phone(phones=phones))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("1")
        screen = fake_device_rows(phones) + lines(*verdict, "", *([offer] if offer else []), PRESS_ENTER)
        term.expect_screen(screen, f"the verdict on {phones}")
        term.send_line("W")
        if offer == WIRELESS_OFFER:
            qr_screen_shown(ws, term, what=f"the QR code from {phones}")
            back_to_menu(term)
            continue
        if offer:
            # W is no answer there: the offer stays, and only Enter goes back.
            term.expect_screen(screen + letter_refused("T", offer, "W" if term.echoes_input else None), f"the offer kept on {phones}: W is no answer there")
            term.send_line("")
        term.expect_screen(menu("ON"), f"the menu again from {phones}")
        end_run(term)
