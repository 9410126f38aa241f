"""A compile cut short: the link breaks, the phone's lines stay, and the
program says how far it got."""

from checks import Scenarios, check_equal, check_never_done
from phone import ART, Phone, failing
from phone_output import art_lines, phone_bytes, pm_lines
from texts import COMPILING, TITLE, compile_cut_short, menu
from .common import back_to_menu, check_no_sound, end_run

SCENARIOS = Scenarios()
scenario = SCENARIOS


# The link breaks after some apps: the output stops, the phone's shell never
# prints the end marker, and adb exits as its version does (29 and 33: 0,
# newer: 255), or with 1 and a message that names no cause.
# The offer counts the apps left of the phone's three: on Android 7 to 13
# the app announced last is not done; a failed app is left too. With
# adb_exit every call fails, the package list too: no apps are known
# left, and nothing is offered.
# name: (the phone, the phone's lines that came, how far it
#        got and the apps left)
CUTS = {
    "android7_13_after_2_of_3_apps": (Phone(cut_after=2), pm_lines([])[:2], (2, 3, 2)),
    "android14_after_1_app": (ART | Phone(cut_after=1), art_lines([])[:1], (1, None, 2)),
    "android14_with_a_failed_app_and_exit_255": (
        ART | failing("com.android.settings") | Phone(cut_after=2, adb_exit=255),
        art_lines(["com.android.settings"])[:2], (2, None, None)),
    "before_any_app_with_exit_1": (Phone(cut_after=0, adb_exit=1), [], (0, None, None)),
    "android7_13_crlf_after_3_of_3": (Phone(cut_after=3, crlf=True), pm_lines([])[:3],
                                      (3, 3, 1)),
}


@scenario
def cut_short_compile_keeps_the_phones_lines_and_says_how_far(ws):
    ws.add_sound_file()
    for name, (phone, phone_lines, how_far) in CUTS.items():
        term = ws.start(phone)
        term.expect_screen(TITLE + menu("ON"), f"the menu before {name}")
        term.send_line("2")
        expected = COMPILING + phone_bytes(phone_lines, phone) + compile_cut_short(*how_far)
        term.expect_screen(expected, f"the phone's lines and the cut: {name}")
        term.settle()
        term.expect_screen(expected, f"the same screen a while later: {name}")
        if term.shows_control_sequences:
            # The menu, the checks before the compile, the compile.
            check_equal(len(term.screens()), 3, f"screens cleared after the compile started: {name}")
            check_never_done(term, f": {name}")
        check_no_sound(ws, term)
        back_to_menu(term)
        end_run(term)
