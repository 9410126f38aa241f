"""A compile kept: what still holds on the phone, told on choice 1 and
before a compile, and then only what was lost compiled again (R) or every
app (A), as the phone's own record tells it."""

from checks import Scenarios, check_equal
from phone import ART, Phone
from phone_output import FAKE_DEVICES, go_on_script
from texts import (
    BACK_TO_MENU, COMPILE_DONE, PRESS_ENTER, SPEED_SCRIPT, START_TIMES_OFFER, TITLE, all_phones_done,
    device_list_screen, failed_again_lines, go_on_offer, holds_before, holds_count, holds_line, lines, menu,
    ready_line,
)
from .common import TWO_PHONES, back_to_menu, end_run
from .start_times import COMPARED, FIRST, QUESTION, USER_APPS

SCENARIOS = Scenarios()
scenario = SCENARIOS

# Six apps: four hold Speed, one was updated since, one set back by a system update.
KEPT = Phone(package_count=6, held={"speed": 4}, updated=1, system_updated=1)
APPS = [f"com.example.app{n}" for n in range(1, 7)]
LOST = APPS[4:]
# Before the first compile here the pace is a rough one; after it, the phone's own.
FIRST_SCREEN = holds_before(4, [(1, "因应用更新已恢复默认"), (1, "因系统更新已恢复默认")], 2, 6,
                            ["不到 1 分钟", "约 1 分钟"], timing=True)
ALL_HELD_SCREEN = holds_before(6, [], 0, 6, ["不到 1 分钟"], timing=True, known_pace=True)


def kept_compile_scenario(phone):
    def run(ws):
        term = ws.start(phone)
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("1")
        term.expect_screen(FAKE_DEVICES + lines(ready_line(1), holds_line(4, 2, ["updated", "system-updated"]), "",
                                                START_TIMES_OFFER, PRESS_ENTER), "choice 1 names the 4 and the 2")
        back_to_menu(term)
        term.send_line("3")
        term.expect_screen(FIRST_SCREEN, "what holds, before the compile")
        term.send_line("r")
        term.expect_screen(COMPILE_DONE, "only the two compiled")
        check_equal(ws.adb_stdin(), go_on_script("speed", *LOST), "the script of the two apps lost")
        back_to_menu(term)
        term.send_line("3")
        term.expect_screen(ALL_HELD_SCREEN, "every app holds now: only A")
        term.send_line("A")
        term.expect_screen(COMPILE_DONE, "every app again")
        check_equal(ws.adb_stdin(), SPEED_SCRIPT, "the profile's one line, fed to adb shell")
        back_to_menu(term)
        end_run(term)
    return run


for name, form in {"android7_13": KEPT, "android14": KEPT | ART}.items():
    SCENARIOS[f"kept_compile_{name}_compiles_only_what_was_lost"] = kept_compile_scenario(form)


# --- R is never lost: the phone's record keeps what was left -----------------------

# Six apps, none compiled yet (the phone keeps each one's state).
FRESH = Phone(android=12, package_count=6)
# Apps the record tells no cause for: compiled at rest, or never from the shell.
AT_THE_PHONES_DEFAULT = "为手机默认的编译方式"


@scenario
def cut_short_then_enter_the_next_compile_offers_the_rest(ws):
    term = ws.start(FRESH | Phone(cut_after=2, healed_after=1))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    # A first compile: nothing holds, so it starts as ever.
    term.wait_for(lambda: term.screen().endswith(lines(go_on_offer(5), PRESS_ENTER)), "the cut and its R")
    back_to_menu(term)  # Enter: the offer is gone from the screen, not from the phone
    term.send_line("3")
    # The phone finished the second app as the link broke: four are left.
    term.expect_screen(holds_before(2, [(4, AT_THE_PHONES_DEFAULT)], 4, 6, ["不到 1 分钟", "不到 1 分钟"], timing=True,
                                    known_pace=True), "the rest offered from the phone's record")
    term.send_line("R")
    term.expect_screen(COMPILE_DONE, "the rest compiled")
    check_equal(ws.adb_stdin(), go_on_script("speed", *APPS[2:]), "the script of the four apps left")
    back_to_menu(term)
    end_run(term)


@scenario
def a_typo_at_the_screen_of_what_holds_keeps_its_offers(ws):
    term = ws.start(KEPT)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.expect_screen(FIRST_SCREEN, "what holds")
    for typo in ["e", "RA", "3"]:
        term.send_line(typo)
        term.expect_screen(FIRST_SCREEN[:-len(lines(BACK_TO_MENU))] + lines("请输入 R, A 或 T; 直接按 Enter 返回主菜单."),
                           f"the same offers after {typo!r}, and what the screen takes")
    back_to_menu(term)
    check_equal([call for call in ws.adb_calls() if call.endswith(" shell") or call == "shell"], [],
                "nothing compiled")
    end_run(term)


@scenario
def an_app_that_failed_twice_is_named_and_left_out(ws):
    broken = APPS[2]
    term = ws.start(FRESH | Phone(fail=[broken]))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.wait_for(lambda: term.screen().endswith(lines(go_on_offer(1, "failed"), PRESS_ENTER)), "the failure and R")
    back_to_menu(term)
    term.send_line("3")
    # Failed once, it is tried again with what was left.
    term.expect_screen(holds_before(5, [(1, AT_THE_PHONES_DEFAULT)], 1, 6, ["不到 1 分钟", "不到 1 分钟"], timing=True,
                                    known_pace=True), "the failed app left")
    term.send_line("R")
    term.wait_for(lambda: term.screen().endswith(lines(*failed_again_lines(broken), PRESS_ENTER)), "failed again")
    back_to_menu(term)
    term.send_line("3")
    term.expect_screen(holds_before(5, [(1, AT_THE_PHONES_DEFAULT)], 0, 6, ["不到 1 分钟"], timing=True,
                                    known_pace=True, failing=[broken]), "failed twice: named and left out, no R")
    back_to_menu(term)
    end_run(term)


# --- several phones: each one's own remainder -----------------------------------------

@scenario
def all_phones_each_compile_their_own_remainder(ws):
    phones = KEPT | Phone(phones=TWO_PHONES)
    term = ws.start(phones)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    listed = [("FAKE0001", "Pixel_7"), ("FAKE0002", None)]
    term.expect_screen(device_list_screen(listed, held=[holds_count(4, 6)] * 2), "each phone's count in the list")
    term.send_line("A")
    term.expect_screen(holds_before(8, [(2, "因应用更新已恢复默认"), (2, "因系统更新已恢复默认")], 4, 12,
                                    ["不到 1 分钟", "约 1 分钟"], phones=2), "what holds on both phones")
    term.send_line("R")
    term.expect_screen(all_phones_done(listed), "each phone compiled its own two")
    back_to_menu(term)
    shells = sorted(call for call in ws.adb_calls() if call.endswith(" shell"))
    check_equal(shells, ["ANDROID_SERIAL=FAKE0001 shell", "ANDROID_SERIAL=FAKE0002 shell"], "one shell per phone")
    term.send_line("3")
    term.expect_screen(device_list_screen(listed, held=[holds_count(6, 6)] * 2), "every app holds on both")
    back_to_menu(term)
    end_run(term)


@scenario
def t_before_the_compile_measures_first_and_comes_back(ws):
    term = ws.start(KEPT | USER_APPS)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("3")
    term.expect_screen(FIRST_SCREEN, "what holds, T offered")
    term.send_line("T")
    term.expect_screen(QUESTION, "the apps named before anything opens")
    term.send_line("Y")
    term.expect_screen(FIRST, "the figures before the compile")
    term.send_line("")
    term.expect_screen(FIRST_SCREEN, "the same screen again")
    term.send_line("R")
    term.expect_screen(COMPILE_DONE, "only the two compiled")
    term.send_line("T")
    term.expect_screen(QUESTION, "the same apps")
    term.send_line("Y")
    term.expect_screen(COMPARED, "before and after the compile")
    back_to_menu(term)
    end_run(term)
