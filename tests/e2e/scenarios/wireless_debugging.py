"""Wireless debugging: pairing and connecting through adb, each of adb's
answers with its next step, and answers that are no address or code."""

import os
import signal
import sys

from checks import NotOnThisSystem, Scenarios, check, check_equal, wait_for_title
from phone import Phone
from phone_output import fake_device_rows
from qr_screen import wait_for_qr_code
from texts import (
    ASK_CONNECT_ADDRESS, ASK_FOUND_CODE, ASK_PAIRING_ADDRESS, ASK_PAIRING_CODE, ASK_WHILE_WAITING, CODE_FORM,
    COMPILE_DONE, COMPILING, CONNECTED, CONNECT_ADDRESS_FORM, CONNECT_ADDRESS_GONE, CONNECT_STEPS, FINDING_PHONE,
    HINT_NO_DEVICE, INTERRUPTED_WAITING, INVALID_CHOICE, NOT_TRUSTED, NO_ANSWER, NO_PHONE as NO_PHONE_LINES,
    NO_WIRELESS_IN_ZIP, NO_WIRELESS_ON_PATH, PAIRING_ADDRESS_FORM, PAIRING_ADDRESS_GONE, PAIRING_DONE,
    PAIRING_STEPS,
    PAIR_AGAIN_OFFER, PORT_RANGE, PRESS_ENTER, QR_SCANNED, START_TIMES_OFFER, TITLE, WAITING_TITLE_START,
    WINDOW_TITLE, WIRELESS_OFFER, WRONG_CODE, code_dialog_found, compiled_calls, connecting, device_list_screen,
    holds_calls, letter_refused, lines, menu, no_usable_phone, nothing_compiled, pairing, pairing_screen, qr_steps, ready_line,
    CHECKING,
)
from .common import back_to_menu, end_run, interrupt

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "adb_device"))
from mdns_responder import CONNECT, PAIRING, Responder, hostile_responder  # noqa: E402

SCENARIOS = Scenarios()
# W looks for the phone on the network: each scenario in a network of its own.
scenario = SCENARIOS.on_the_network


PAIRING_ADDRESS = "192.168.1.5:37123"
CONNECT_ADDRESS = "192.168.1.5:41234"
CODE = "482915"
PAIRED = f"Successfully paired to {PAIRING_ADDRESS} [guid=adb-FAKE0001-Xy12Ab]"
NO_PHONE = Phone(phones=[])


def qr_screen_shown(ws, term, tail=None, what="the QR code and its steps"):
    """Waits for a QR code on the screen with `tail` (its steps and question,
    the QR code's own by default) below it; its name and password."""
    return wait_for_qr_code(term, lines(*qr_steps(ws.wine)) if tail is None else tail, what)


def open_pairing(ws, term):
    """From the menu, with no phone attached: choice 1, then W. The QR
    code's name and password."""
    term.send_line("1")
    term.expect_screen(fake_device_rows([]) + lines(HINT_NO_DEVICE, "", WIRELESS_OFFER, PRESS_ENTER),
                       "the empty device list and the offer")
    term.send_line(" w ")
    return qr_screen_shown(ws, term)


def typed(term, line):
    """A typed line as the console shows it below its question, if it does."""
    return [line] if term.echoes_input else []


def code_asked(ws, term, address):
    """A pairing address typed at the QR code: the code asked below it.
    What the screen ends with."""
    return lines(*qr_steps(ws.wine), *typed(term, address), ASK_PAIRING_CODE)


def expect_code_asked(ws, term, address, what="the code asked"):
    wait_for_qr_code(term, code_asked(ws, term, address), what)


def pair(ws, term, address=PAIRING_ADDRESS, code=CODE):
    """Answers the pairing screen's two questions. The code is typed
    unseen: the screen shows no key of it before Enter either."""
    term.send_line(address)
    expect_code_asked(ws, term, address)
    term.send_keys(code)
    term.settle()
    check(term.screen().endswith(term.visible(code_asked(ws, term, address))), "the screen while the code is typed")
    term.send_line("")


def asked_again(screen, form, question):
    """A refused answer: the screen above the question, the form expected and the same question."""
    return lines(*screen, form, question)


def code_asked_again(address):
    return asked_again([*PAIRING_STEPS, ASK_PAIRING_ADDRESS, address], CODE_FORM, ASK_PAIRING_CODE)


def paired_screen(address=PAIRING_ADDRESS):
    return lines(pairing(address), f"Successfully paired to {address} [guid=adb-FAKE0001-Xy12Ab]", "",
                 *CONNECT_STEPS, ASK_CONNECT_ADDRESS)


def connected_screen(address=CONNECT_ADDRESS, already=False):
    return (lines(connecting(address), ("already " if already else "") + f"connected to {address}", "")
            + fake_device_rows([("device", "Pixel_7", address)]) + lines(*CONNECTED))


@scenario
def wireless_debugging_pairs_connects_and_the_phone_compiles(ws):
    # A console that shows each key typed, as a user's does: the code's are not.
    term = ws.start_echoing(Phone(pair_code=CODE), NO_PHONE)
    term.expect_screen(TITLE + menu("ON"))
    open_pairing(ws, term)
    pair(ws, term)
    term.expect_screen(paired_screen(), "paired, the connect address asked")
    term.send_line(CONNECT_ADDRESS)
    term.expect_screen(connected_screen(), "connected, the phone listed by its address")
    back_to_menu(term)
    # Listed alone, the phone needs no name: the compile runs on it as on any.
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the compile over wireless debugging")
    back_to_menu(term)
    check_equal(ws.adb_calls(), ["devices -l", "version", f"pair {PAIRING_ADDRESS} {CODE}",
                                 f"connect {CONNECT_ADDRESS}", "devices -l", *holds_calls(CONNECT_ADDRESS),
                                 "devices -l"] + compiled_calls(), "adb calls")
    check(CODE.encode() not in getattr(term, "transcript", b""), "the pairing code shown")
    for name in os.listdir(ws.work):
        with open(os.path.join(ws.work, name), "rb") as written:
            check(CODE.encode() not in written.read(), f"the pairing code written to {name}")
    end_run(term)


@scenario
def pairing_code_typed_as_its_question_is_written_is_never_shown(ws):
    # The code typed while the program writes its question, before it reads
    # the answer: no key of it shows, before Enter or after.
    term = ws.start_echoing(Phone(pair_code=CODE), NO_PHONE)
    term.expect_screen(TITLE + menu("ON"))
    open_pairing(ws, term)
    term.type_while_it_writes(PAIRING_ADDRESS, CODE)
    expect_code_asked(ws, term, PAIRING_ADDRESS)
    term.settle()
    check(term.screen().endswith(term.visible(code_asked(ws, term, PAIRING_ADDRESS))),
          "the screen while the code is typed")
    term.send_line("")
    term.expect_screen(paired_screen(), "paired, the connect address asked")
    check(CODE.encode() not in getattr(term, "transcript", b""), "the pairing code shown")
    back_to_menu(term)
    check_equal(ws.adb_calls(), ["devices -l", "version", f"pair {PAIRING_ADDRESS} {CODE}"], "adb calls")
    end_run(term)


# Every way out of the code question gives the terminal its echo back: the
# way, and the exit status it leaves (None: the program goes on).
WAYS_OUT_OF_THE_CODE = [
    ("Enter", lambda term: term.send_line(""), None),
    ("the end of input", lambda term: term.send_end_of_input(), 0),
    ("Ctrl+C", lambda term: term.send_interrupt(), -signal.SIGINT),
]


@scenario
def echo_comes_back_on_every_way_out_of_the_code_question(ws):
    if ws.wine:
        raise NotOnThisSystem("the pane shows nothing of the console's input mode: console_echo_comes_back_after_the_code_question reads it")
    for way, leave, status in WAYS_OUT_OF_THE_CODE:
        term = ws.start_echoing(Phone(pair_code=CODE), NO_PHONE)
        term.expect_screen(TITLE + menu("ON"))
        open_pairing(ws, term)
        term.send_line(PAIRING_ADDRESS)
        expect_code_asked(ws, term, PAIRING_ADDRESS)
        check(not term.echoes(), "the keys typed shown at the code question")
        leave(term)
        if status is None:
            term.expect_screen(menu("ON"), f"the menu after {way}")
        else:
            check_equal(term.wait_exit(), status, f"exit status after {way}")
        check(term.echoes(), f"the keys typed not shown again after {way}")


@scenario
def wireless_phone_beside_usb_phones_is_named_by_its_address(ws):
    phones = [("device", "Pixel_7", "FAKE0001")]
    term = ws.start(Phone(phones=phones))
    term.expect_screen(TITLE + menu("ON"))
    # W is offered only where no phone is usable: here it is no answer.
    term.send_line("1")
    screen = fake_device_rows(phones) + lines(ready_line(1), "", START_TIMES_OFFER, PRESS_ENTER)
    term.expect_screen(screen, "the device list, no offer")
    term.send_line("W")
    term.expect_screen(screen + letter_refused("T", START_TIMES_OFFER, "W" if term.echoes_input else None), "the T offer kept, not the pairing screen")
    term.send_line("")
    term.expect_screen(menu("ON"), "the menu after Enter alone")
    with open(os.path.join(ws.record, "connected.txt"), "w") as connected:
        connected.write(f"device,Pixel_7,{CONNECT_ADDRESS}\n")
    term.send_line("2")
    term.expect_screen(device_list_screen([("FAKE0001", "Pixel_7"), (CONNECT_ADDRESS, "Pixel_7")]), "both phones")
    term.send_line("2")
    term.expect_screen(COMPILE_DONE, "the compile on the phone by its address")
    back_to_menu(term)
    # What holds on each phone is asked before the list, all at once.
    compile_by_address = compiled_calls(CONNECT_ADDRESS, holds=False)
    check_equal(ws.adb_calls()[-len(compile_by_address):], compile_by_address,
                "the compile named the phone by its address")
    end_run(term)


# The phone on the network of the test's own, as the stand-in adb knows it:
# its pairing service once the code is scanned (or its code dialog opened),
# and its connect service under the guid the stand-in's adb pair prints.
PHONE_PAIRING = "127.0.0.1:37123"
PHONE_CONNECT = "127.0.0.1:41234"
FAKE_GUID = "adb-FAKE0001-Xy12Ab"


def found_and_connected(pairing_lines):
    """From the screen where the phone was found: adb pair at its pairing
    address, adb connect at its connect service's, the phone listed."""
    return (lines(*pairing_lines, pairing(PHONE_PAIRING), f"Successfully paired to {PHONE_PAIRING} [guid={FAKE_GUID}]",
                  "", PAIRING_DONE, FINDING_PHONE)
            + connected_screen(PHONE_CONNECT))


def phone_on_the_network(responder, pairing_name):
    responder.advertise(PAIRING, pairing_name, 37123)
    responder.advertise(CONNECT, FAKE_GUID, 41234, txt=["v=1"])


@scenario
def qr_code_read_off_the_screen_pairs_and_connects_with_nothing_typed(ws):
    with Responder() as responder:
        term = ws.start(NO_PHONE)
        term.expect_screen(TITLE + menu("ON"))
        # A phone's camera, here zbarimg, reads the code off the screen.
        name, password = open_pairing(ws, term)
        check(name.startswith("kestrova-") and len(password) == 10, f"the QR code's name {name!r}, password")
        phone_on_the_network(responder, name)
        term.expect_screen(found_and_connected([QR_SCANNED]), "paired and connected, nothing typed")
        back_to_menu(term)
        check_equal(ws.adb_calls(), ["devices -l", "version", f"pair {PHONE_PAIRING} {password}",
                                     f"connect {PHONE_CONNECT}", "devices -l",
                                     *holds_calls(PHONE_CONNECT)], "adb calls")
        check(password.encode() not in getattr(term, "transcript", term.screen()), "the QR code's password shown")
        for file_name in os.listdir(ws.work):
            with open(os.path.join(ws.work, file_name), "rb") as written:
                check(password.encode() not in written.read(), f"the QR code's password written to {file_name}")
        # Each W makes a code of its own (the phone unplugged again).
        os.remove(os.path.join(ws.record, "connected.txt"))
        second_name, second_password = open_pairing(ws, term)
        check((second_name, second_password) != (name, password), "the same QR code twice")
        back_to_menu(term)
        end_run(term)


@scenario
def code_dialog_found_on_the_network_asks_only_its_code(ws):
    with Responder("mdnsd") as responder:
        term = ws.start(NO_PHONE)
        term.expect_screen(TITLE + menu("ON"))
        open_pairing(ws, term)
        phone_on_the_network(responder, "adb-FAKE0001-a1b2c3")
        asked = lines(code_dialog_found(PHONE_PAIRING), ASK_FOUND_CODE)
        term.expect_screen(asked, "only the code asked")
        # Typed unseen, as the typed way's code.
        term.send_keys(CODE)
        term.settle()
        check_equal(term.screen(), term.visible(asked), "the screen while the code is typed")
        term.send_line("")
        term.expect_screen(found_and_connected([]), "paired and connected with only the code typed")
        back_to_menu(term)
        check_equal(ws.adb_calls(), ["devices -l", "version", f"pair {PHONE_PAIRING} {CODE}",
                                     f"connect {PHONE_CONNECT}", "devices -l",
                                     *holds_calls(PHONE_CONNECT)], "adb calls")
        end_run(term)


@scenario
def hostile_answers_on_the_network_reach_no_command(ws):
    # Names with shell metacharacters (one like the QR code's name), port
    # 0, public addresses, the phone's own host given a public address.
    with hostile_responder("Android_GA59MQ48.local", "kestrova-") as hostile:
        term = ws.start(NO_PHONE)
        term.expect_screen(TITLE + menu("ON"))
        open_pairing(ws, term)
        term.wait_for(lambda: hostile.asked() >= 3, "the network asked again and again")
        check_equal(ws.adb_calls(), ["devices -l", "version"], "adb calls while hostile answers came")
        # The phone itself beside them: only its own address is taken.
        with Responder() as responder:
            phone_on_the_network(responder, "adb-FAKE0001-a1b2c3")
            term.expect_screen(lines(code_dialog_found(PHONE_PAIRING), ASK_FOUND_CODE), "the phone's own address")
            back_to_menu(term)
        check_equal(ws.adb_calls(), ["devices -l", "version"], "adb calls: nothing paired")
        end_run(term)


@scenario
def ctrl_c_at_the_qr_code_gives_the_title_back(ws):
    term = ws.start(NO_PHONE)
    term.expect_screen(TITLE + menu("ON"))
    open_pairing(ws, term)
    wait_for_title(term, lambda title: title.startswith(WAITING_TITLE_START), "the time waited in the title")
    title = interrupt(ws, term, [INTERRUPTED_WAITING], "at the QR code")
    check_equal(title, WINDOW_TITLE, "the title after Ctrl+C at the QR code")
    check_equal(ws.adb_calls(), ["devices -l", "version"], "adb calls: nothing paired")


# What adb pair says (as adb 33, a newer adb), and the next step below it.
PAIR_ANSWERS = [
    (Phone(pair_code="111111"), "Failed: Wrong password or connection was dropped.", [WRONG_CODE], True),
    (Phone(pair="newer-wrong-code"), "error: Failed: Wrong password or connection was dropped.", [WRONG_CODE], True),
    (Phone(pair="unreachable"), "Failed: Unable to start pairing client.", [PAIRING_ADDRESS_GONE, NO_ANSWER], True),
]


@scenario
def each_answer_of_adb_pair_gets_its_next_step(ws):
    for phone, adb_says, next_steps, again in PAIR_ANSWERS:
        term = ws.start(phone, NO_PHONE)
        term.expect_screen(TITLE + menu("ON"))
        open_pairing(ws, term)
        pair(ws, term)
        offer = [PAIR_AGAIN_OFFER] if again else []
        term.expect_screen(lines(pairing(PAIRING_ADDRESS), adb_says, "", *next_steps, *offer, PRESS_ENTER),
                           f"the next step for {adb_says}")
        if again:
            term.send_line("W")
            qr_screen_shown(ws, term, what=f"the QR code again after {adb_says}")
        back_to_menu(term)
        end_run(term)


# What adb connect says, and the next step below it: only a phone that no
# longer trusts the computer needs a new pairing; after any other failure
# the pairing stands and the connect address is asked again.
def connect_refused(address):
    return f"failed to connect to '{address}': Connection refused"


CONNECT_ANSWERS = [
    ("refused", connect_refused, [CONNECT_ADDRESS_GONE]),
    ("timeout", lambda address: f"failed to connect to '{address}': Connection timed out", [NO_ANSWER]),
    ("windows-refused", lambda address: f"cannot connect to {address}: No connection could be made because the "
                                        "target machine actively refused it. (10061)", [CONNECT_ADDRESS_GONE]),
]
OTHER_CONNECT_ADDRESS = "192.168.1.5:43517"


@scenario
def each_answer_of_adb_connect_gets_its_next_step(ws):
    for answer, adb_says, next_steps in CONNECT_ANSWERS:
        calls_before = len(ws.adb_calls())
        term = ws.start(Phone(connect=answer), NO_PHONE)
        term.expect_screen(TITLE + menu("ON"))
        open_pairing(ws, term)
        pair(ws, term)
        term.expect_screen(paired_screen())
        term.send_line(CONNECT_ADDRESS)
        term.expect_screen(lines(connecting(CONNECT_ADDRESS), adb_says(CONNECT_ADDRESS), "", *next_steps,
                                 ASK_CONNECT_ADDRESS), f"the next step for {answer}, the connect address asked again")
        term.send_line(OTHER_CONNECT_ADDRESS)
        term.expect_screen(lines(connecting(OTHER_CONNECT_ADDRESS), adb_says(OTHER_CONNECT_ADDRESS), "", *next_steps,
                                 ASK_CONNECT_ADDRESS), f"the second address tried after {answer}")
        back_to_menu(term)
        check_equal(ws.adb_calls()[calls_before:],
                    ["devices -l", "version", f"pair {PAIRING_ADDRESS} {CODE}", f"connect {CONNECT_ADDRESS}",
                     f"connect {OTHER_CONNECT_ADDRESS}"], f"adb calls: no new pairing after {answer}")
        end_run(term)
    term = ws.start(Phone(connect="auth"), NO_PHONE)
    term.expect_screen(TITLE + menu("ON"))
    open_pairing(ws, term)
    pair(ws, term)
    term.expect_screen(paired_screen())
    term.send_line(CONNECT_ADDRESS)
    term.expect_screen(lines(connecting(CONNECT_ADDRESS), f"failed to authenticate to {CONNECT_ADDRESS}", "",
                             NOT_TRUSTED, PAIR_AGAIN_OFFER, PRESS_ENTER), "not trusted: a new pairing offered")
    term.send_line("W")
    qr_screen_shown(ws, term, what="the QR code again")
    back_to_menu(term)
    end_run(term)
    term = ws.start(Phone(connect="already"), NO_PHONE)
    term.expect_screen(TITLE + menu("ON"))
    open_pairing(ws, term)
    pair(ws, term)
    term.expect_screen(paired_screen())
    term.send_line(CONNECT_ADDRESS)
    term.expect_screen(connected_screen(already=True), "already connected: the phone listed")
    back_to_menu(term)


# Chinese input methods type full-width forms: the address and the code as
# the phone shows them, typed so (the code in threes), pair and connect as
# their ASCII forms.
@scenario
def full_width_address_and_code_pair_and_connect(ws):
    full_width = str.maketrans("0123456789.:", "\uff10\uff11\uff12\uff13\uff14\uff15\uff16\uff17\uff18\uff19\uff0e\uff1a")
    term = ws.start(Phone(pair_code=CODE), NO_PHONE)
    term.expect_screen(TITLE + menu("ON"))
    open_pairing(ws, term)
    typed_address = "\u3000" + PAIRING_ADDRESS.translate(full_width)
    term.send_line(typed_address)
    expect_code_asked(ws, term, typed_address)
    # In threes, as some phones show it, with an ideographic space between.
    term.send_line((CODE[:3] + "\u3000" + CODE[3:]).translate(full_width))
    term.expect_screen(paired_screen(), "paired, the connect address asked")
    term.send_line(CONNECT_ADDRESS.translate(full_width))
    term.expect_screen(connected_screen(), "connected, the phone listed by its address")
    back_to_menu(term)
    check_equal(ws.adb_calls(), ["devices -l", "version", f"pair {PAIRING_ADDRESS} {CODE}",
                                 f"connect {CONNECT_ADDRESS}", "devices -l", *holds_calls(CONNECT_ADDRESS)],
                "adb calls: the ASCII forms")


# Answers that are no address, or no code: none may reach a command line.
HOSTILE_ADDRESSES = [
    "192.168.1.5:37123; echo pwned", "192.168.1.5:37123 & calc", "192.168.1.5:37123|calc", "\"192.168.1.5:37123\"",
    "'192.168.1.5:37123'", "%COMSPEC%:37123", "192.168.1.5:37^123", "$(echo pwned):37123", "`echo pwned`:37123",
    "192.168.1.5:37123 > out", "192.168.1.5 :37123", "192.168.1.5", "192.168.1.256:37123", "192.168.01.5:37123",
    "localhost:37123", "[fe80::1%eth0]:37123", "192.168.1.5:37123\uff1b echo pwned",
    "\t192.168.1.5:37123", "1" * 5000 + ".1.1.1:37123",
]
# Ports outside 1 to 65535: the form names the range.
PORTS_OUT_OF_RANGE = ["192.168.1.5:65536", "192.168.1.5:0", "127.0.0.1:99999"]
HOSTILE_CODES = ["48291", "4829150", "482 9150", "482915; echo pwned", "482915&calc", "|482915", "\"482915\"", "%PATH%",
                 "48^915", "\uff14\uff18\uff12\uff19\uff11\uff15\uff06calc", "4" * 5000]


@scenario
def hostile_wireless_answers_get_the_form_and_the_same_question_and_run_nothing(ws):
    # An IPv6 address goes to adb whole: a file whose name its brackets
    # would match as a pattern does not take its place.
    ipv6_address = "[fe80::1]:37123"
    ws.write("f:37123", b"")
    term = ws.start(Phone(connect="refused"), NO_PHONE)
    term.expect_screen(TITLE + menu("ON"))
    open_pairing(ws, term)
    refused = lines(*qr_steps(ws.wine)[:-1], PAIRING_ADDRESS_FORM, ASK_WHILE_WAITING)
    for address in filter(term.can_type, HOSTILE_ADDRESSES):
        term.send_line(address)
        qr_screen_shown(ws, term, refused, f"the QR code, the form and the question again after {address[:40]!r}")
    out_of_range = lines(*qr_steps(ws.wine)[:-1], PORT_RANGE, ASK_WHILE_WAITING)
    for address in PORTS_OUT_OF_RANGE:
        term.send_line(address)
        qr_screen_shown(ws, term, out_of_range, f"the QR code, the port's range and the question again after {address!r}")
    term.send_line(ipv6_address)
    wait_for_qr_code(term, out_of_range + lines(*typed(term, ipv6_address), ASK_PAIRING_CODE), "the code asked")
    for code in filter(term.can_type, HOSTILE_CODES):
        term.send_line(code)
        term.expect_screen(code_asked_again(ipv6_address), f"the form and the code asked again after {code[:40]!r}")
    term.send_line(CODE)
    term.expect_screen(paired_screen(ipv6_address))
    for address in filter(term.can_type, HOSTILE_ADDRESSES):
        term.send_line(address)
        term.expect_screen(asked_again(CONNECT_STEPS, CONNECT_ADDRESS_FORM, ASK_CONNECT_ADDRESS),
                           f"the form and the connect address asked again after {address[:40]!r}")
    term.send_line("")
    term.expect_screen(menu("ON"), "back at the menu")
    check_equal(ws.adb_calls(), ["devices -l", "version", f"pair {ipv6_address} {CODE}"], "adb calls")
    check(not os.path.exists(ws.path("out")), "a redirection ran")


@SCENARIOS
def an_adb_that_cannot_pair_gets_no_wireless_offer(ws):
    # Debian's adb 29 (`adb version`): no W, and what would make wireless debugging possible.
    term = ws.start(Phone(phones=[], pair="no-pair"))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("1")
    no_wireless = NO_WIRELESS_IN_ZIP if ws.wine else NO_WIRELESS_ON_PATH
    term.expect_screen(fake_device_rows([]) + lines(HINT_NO_DEVICE, "", no_wireless, PRESS_ENTER),
                       "the empty device list and the adb that would pair")
    term.send_line("W")
    term.expect_screen(menu("ON"), "the menu: W is no answer")
    # The compile's screen where no phone is seen says the same.
    term.send_line("3")
    on_screen = lines("error: no devices/emulators found") if term.shows_stderr else b""
    term.expect_screen(CHECKING + on_screen + nothing_compiled(NO_PHONE_LINES, offer=no_wireless),
                       "nothing compiled, and the adb that would pair")
    term.send_line("W")
    term.expect_screen(menu("ON"), "the menu: W is no answer after the compile either")
    check_equal([call for call in ws.adb_calls() if call.startswith(("version", "pair"))], ["version", "version"],
                "adb calls: no pairing")
    end_run(term)


@scenario
def wireless_debugging_is_offered_wherever_no_phone_is_usable(ws):
    # An empty answer at any question goes back to the menu.
    term = ws.start(NO_PHONE)
    term.expect_screen(TITLE + menu("ON"))
    open_pairing(ws, term)
    back_to_menu(term)
    open_pairing(ws, term)
    term.send_line(PAIRING_ADDRESS)
    expect_code_asked(ws, term, PAIRING_ADDRESS)
    back_to_menu(term)
    term.send_line("2")
    on_screen = lines("error: no devices/emulators found") if term.shows_stderr else b""
    term.expect_screen(CHECKING + on_screen + nothing_compiled(NO_PHONE_LINES, offer=WIRELESS_OFFER))
    term.send_line("W")
    qr_screen_shown(ws, term, what="the QR code from a compile with no phone")
    back_to_menu(term)
    end_run(term)
    phones = [("unauthorized", None, "R58M123ABC"), ("offline", None, "emulator-5556")]
    term = ws.start(Phone(phones=phones))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    # The computer sees these phones: each one's own step, and no wireless debugging offered.
    term.expect_screen(no_usable_phone([(state, serial) for state, _, serial in phones]))
    term.send_line("w")
    term.expect_screen(menu("ON"), "the menu: w is no answer where phones are listed")
    check_equal(ws.adb_calls(), ["devices -l", "version", "devices -l", "version", "devices -l",
                                 "shell -n cmd package list packages", "shell", "version", "devices -l"],
                "adb calls: no pairing")
