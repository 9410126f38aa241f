"""A compile kept: what still holds on the phone, told on choice 1 and
before a compile, and then only what was lost compiled again (R) or every
app (A), as the phone's own record tells it."""

from checks import Scenarios, check_equal
from phone import ART, Phone
from phone_output import FAKE_DEVICES, go_on_script
from texts import (
    COMPILE_DONE, PRESS_ENTER, SPEED_SCRIPT, START_TIMES_OFFER, TITLE, holds_before, holds_line, lines, menu,
    ready_line,
)
from .common import back_to_menu, end_run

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
