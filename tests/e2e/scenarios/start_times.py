"""How fast the user's apps start (T), with the stand-in adb: its apps start
cold 30 % faster once a compile has run (tests/support/fake_adb/launch.c).
Run beside the other scenarios, natively and under Wine."""

import time

from checks import Scenarios, check, check_equal
from phone import Phone
from phone_output import FAKE_DEVICES
from texts import (
    COMPILE_DONE, PRESS_ENTER, START_TIMES_OFFER, TIMING_INTERRUPTED, TITLE, WINDOW_TITLE, app_label, columns_of,
    label_column, lines, menu, ready_line,
)
from .common import back_to_menu, end_run, interrupt

SCENARIOS = Scenarios()
scenario = SCENARIOS

APPS = ["com.tencent.mm", "tv.danmaku.bili", "org.example.reader"]
USER_APPS = Phone(user_apps=APPS)
# The k-th app takes 800 + 100 k ms, 30 % less once compiled.
BEFORE = [800, 900, 1000]
AFTER = [560, 630, 700]
WIDTH = max(columns_of(app_label(app)) for app in APPS)
QUESTION = lines("将在手机上测试以下 3 个应用的启动速度:", *(f"  {app_label(app)}" for app in APPS), "",
                 "每个应用会先被关闭再打开, 共 3 次, 全部约需 1 分钟.", "请先解锁手机并保持亮屏, 放在桌上不要操作.",
                 "输入 Y 并按 Enter 开始; 直接按 Enter 返回.")
FIRST = lines("各应用的冷启动时间 (3 次的中位数):",
              *(f"  {label_column(app, WIDTH)}  冷启动 {millis} ms" for app, millis in zip(APPS, BEFORE)), "",
              "结果已记下; 编译完成后输入 T, 即可对比编译前后的启动速度.", PRESS_ENTER)
COMPARED = lines("各应用的冷启动时间 (编译前 → 编译后):",
                 *(f"  {label_column(app, WIDTH)}  {before:4} ms →  {after:3} ms  快 30%"
                   for app, before, after in zip(APPS, BEFORE, AFTER)), "",
                 "编译后 3 个应用启动变快 (中位数快 30%).", PRESS_ENTER)
PHONE = "ANDROID_SERIAL=FAKE0001 shell -n "


def app_calls(ws):
    return [call.removeprefix(PHONE) for call in ws.adb_calls()
            if call.startswith(PHONE + "am ") or call.startswith(PHONE + "input ")]


def timed(term):
    term.send_line("T")
    term.expect_screen(QUESTION, "the apps named before anything opens")
    term.send_line("Y")


@scenario
def start_times_before_and_after_a_compile(ws):
    term = ws.start(USER_APPS)
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("1")
    term.expect_screen(FAKE_DEVICES + lines(ready_line(1), "", START_TIMES_OFFER, PRESS_ENTER), "the device list, T offered")
    timed(term)
    term.expect_screen(FIRST, "the figures")
    check_equal(app_calls(ws), [call for app in APPS for call in
                                [f"am start -W -S -n {app}/.MainActivity"] * 3 + ["input keyevent KEYCODE_HOME"]],
                "three cold starts of each app, then the home screen")
    back_to_menu(term)
    term.send_line("3")
    term.expect_screen(COMPILE_DONE, "the completion screen, T offered")
    timed(term)
    term.expect_screen(COMPARED, "before and after")
    back_to_menu(term)
    end_run(term)


@scenario
def start_times_only_when_t_and_y_are_typed(ws):
    term = ws.start(USER_APPS)
    term.expect_screen(TITLE + menu("ON"))
    for choice in "23":
        term.send_line(choice)
        term.expect_screen(COMPILE_DONE, f"the completion screen of choice {choice}")
        back_to_menu(term)
    term.send_line("1")
    term.expect_screen(FAKE_DEVICES + lines(ready_line(1), "", START_TIMES_OFFER, PRESS_ENTER), "the device list, T offered")
    term.send_line("T")
    term.expect_screen(QUESTION, "the question")
    back_to_menu(term)
    check_equal(app_calls(ws), [], "apps opened or keys pressed")
    end_run(term)


@scenario
def start_times_interrupted_leave_the_phone_on_its_home_screen(ws):
    term = ws.start(USER_APPS | Phone(start_hang_ms=20000))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("1")
    term.expect_screen(FAKE_DEVICES + lines(ready_line(1), "", START_TIMES_OFFER, PRESS_ENTER), "the device list, T offered")
    timed(term)
    term.wait_for(lambda: app_calls(ws), "the first cold start")
    started = time.monotonic()
    title = interrupt(ws, term, TIMING_INTERRUPTED, "while an app opens")
    check(time.monotonic() - started < 10, "the program waited for the app to open")
    check_equal(app_calls(ws), [f"am start -W -S -n {APPS[0]}/.MainActivity", "input keyevent KEYCODE_HOME"],
                "the app opened, then the home screen")
    check_equal(title, WINDOW_TITLE, "the title after Ctrl+C")
