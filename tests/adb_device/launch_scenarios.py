#!/usr/bin/env python3
"""How fast the user's own apps start (T), against the real adb client and
the emulated phone, whose apps start cold 30 % faster once compiled in speed
or everything (app_starts.py). Runs one scenario by name (or lists them):
the CTest entry point."""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "e2e")]

from adb_lab import AdbLab, find_adb  # noqa: E402
from app_starts import USER_APPS  # noqa: E402
from checks import Scenarios, check, check_equal, report, runner_arguments  # noqa: E402
from phone import Phone  # noqa: E402
from real_adb_scenarios import add_phones, back_to_menu, start_kestrova  # noqa: E402
from scenarios.common import compile_every_app_again  # noqa: E402
from texts import (APP_LABEL, COMPILE_DONE, PRESS_ENTER, START_TIMES_OFFER, app_label, columns_of,  # noqa: E402
                   label_column, letter_refused, lines, menu)
from workspace import Workspace  # noqa: E402

SCENARIOS = Scenarios()
scenario = SCENARIOS

# The five apps timed from the phone's six (app_starts.py): the everyday ones
# first, then the others in the phone's order; com.example.notes, listed
# before org.example.reader, has no launcher activity.
TIMED = ["com.tencent.mm", "com.taobao.taobao", "tv.danmaku.bili", "com.sina.weibo", "org.example.reader"]
ACTIVITY = {package: activity for package, activity, _ in USER_APPS}
COMPONENTS = [f"{package}/{ACTIVITY[package]}" for package in TIMED]
NO_LAUNCHER = ["以下应用未测速:", "  com.example.notes  没有可以打开的界面"]
START_OR_BACK = "输入 Y 并按 Enter 开始; 直接按 Enter 返回."
RUNS_AND_WAIT = ["", "每个应用会先被关闭再打开, 共 3 次, 全部约需 1 分钟.", "请先解锁手机并保持亮屏, 放在桌上不要操作.",
                 START_OR_BACK]
QUESTION = lines("将在手机上测试以下 5 个应用的启动速度:", *(f"  {app_label(package)}" for package in TIMED), *NO_LAUNCHER,
                 *RUNS_AND_WAIT)
QUESTION_AGAIN = lines("将在手机上测试以下 5 个应用的启动速度:", *(f"  {app_label(package)}" for package in TIMED), *RUNS_AND_WAIT)
UNLOCK_FIRST = lines("手机屏幕已锁定或已熄灭, 这样测到的不是应用的启动速度, 测速已停止.", "请先解锁手机并保持亮屏.",
                     START_TIMES_OFFER, PRESS_ENTER)
FIRST_NEXT_STEP = "结果已记下; 编译完成后输入 T, 即可对比编译前后的启动速度."
WIDTH = max(columns_of(app_label(package)) for package in TIMED)
FIVE_APPS = Phone(user_app_count=5)
FIGURE = re.compile(rf"  {APP_LABEL} +冷启动 (\d+) ms$")
CHANGE = re.compile(rf"  {APP_LABEL} +(\d+) ms → +(\d+) ms  (快 \d+%|慢 \d+%|变化不明显)$")

SHELL = "shell,v2,TERM=xterm,raw:"
START = SHELL + "am start -W -S -n "
HOME = SHELL + "input keyevent KEYCODE_HOME"


def started(phone):
    """The components am was asked to start, in order."""
    return [service.removeprefix(START) for service in phone.services() if service.startswith(START)]


def app_commands(phone):
    """The services that open apps or press keys, in order."""
    return [service for service in phone.services()
            if service.startswith(START) or service.startswith(SHELL + "input")]


def opens_nothing(phone, what):
    check_equal(app_commands(phone), [], f"apps opened or keys pressed {what}")


def offered_on_choice_1(term):
    term.send_line("1")
    term.wait_for(lambda: term.screen().endswith(lines("", START_TIMES_OFFER, PRESS_ENTER)), "T offered on choice 1")


def question(term, expected=QUESTION):
    term.send_line("T")
    term.expect_screen(expected, "the apps named before anything opens")


def screen_lines(term):
    return term.screen().decode().split("\n")


def figures(screen):
    """Each app's median on a screen of one measurement."""
    return {match[1]: int(match[2]) for line in screen if (match := FIGURE.match(line))}


def first_figures(term, not_timed=NO_LAUNCHER):
    """1 → T → Y: the figures screen, checked line by line; the figures."""
    term.send_line("Y")
    term.wait_for(lambda: term.screen().endswith(lines(FIRST_NEXT_STEP, PRESS_ENTER)), "the figures")
    screen = screen_lines(term)
    shown = figures(screen)
    check_equal(screen, ["各应用的冷启动时间 (3 次的中位数):",
                         *(f"  {label_column(package, WIDTH)}  冷启动 {shown.get(package)} ms" for package in shown),
                         *not_timed, "", FIRST_NEXT_STEP, PRESS_ENTER, ""], "the figures screen")
    return shown


def timing_titles(term):
    return [title for title in term.titles if "测速中" in title]


@scenario
def t_on_choice_1_times_five_apps_three_cold_starts_each(ws, lab):
    phone, = add_phones(lab, [FIVE_APPS])
    term = start_kestrova(ws, lab)
    term.timeout = 30
    offered_on_choice_1(term)
    question(term)
    opens_nothing(phone, "before Y")
    shown = first_figures(term)
    check_equal(sorted(shown), sorted(TIMED), "the apps with a figure")
    cold = {package: millis for package, _, millis in USER_APPS}
    for package, millis in shown.items():
        check(abs(millis - cold[package]) <= 10, f"{package}: {millis} ms, the phone took {cold[package]}")
    check_equal(app_commands(phone),
                [service for component in COMPONENTS for service in [START + component] * 3 + [HOME]],
                "three cold starts of each app, then the home screen")
    if term.shows_control_sequences:
        check_equal(timing_titles(term)[:2], [f"测速中 1/5 com.tencent.mm 第 {run} 次 - Kestrova v0.05"
                                              for run in (1, 2)], "the title while it runs")
        check_equal(term.titles[-1], term.titles[0], "the title afterwards")
    back_to_menu(term)


@scenario
def android7_9_reports_its_starts_without_launch_state(ws, lab):
    phone, = add_phones(lab, [FIVE_APPS | Phone(start_form="old")])
    term = start_kestrova(ws, lab)
    term.timeout = 30
    offered_on_choice_1(term)
    question(term)
    check_equal(sorted(first_figures(term)), sorted(TIMED), "the apps with a figure")
    check_equal(len(started(phone)), 15, "cold starts")
    back_to_menu(term)


@scenario
def compile_then_t_shows_before_and_after_the_compiled_apps_faster(ws, lab):
    # The reader's start waits for something else: the compile cannot help it.
    unhelped = "org.example.reader"
    phone, = add_phones(lab, [FIVE_APPS | Phone(start_unhelped=[unhelped])])
    term = start_kestrova(ws, lab)
    term.timeout = 30
    offered_on_choice_1(term)
    question(term)
    before = first_figures(term)
    back_to_menu(term)
    term.send_line("3")
    term.expect_screen(COMPILE_DONE, "the completion screen, T offered")
    question(term, QUESTION_AGAIN)
    term.send_line("Y")
    term.wait_for(lambda: term.screen().endswith(lines("", PRESS_ENTER)) and "编译后" in term.screen().decode(),
                  "before and after")
    screen = screen_lines(term)
    check_equal(screen[0], "各应用的冷启动时间 (编译前 → 编译后):", "the heading")
    rows = [CHANGE.match(line) for line in screen[1:6]]
    check(all(rows), f"a row of before and after for each app: {screen}")
    check_equal([row[1] for row in rows], TIMED, "the apps, as the first time")
    percents = []
    for row in rows:
        check_equal(int(row[2]), before[row[1]], f"{row[1]}: the figure from before")
        if row[1] == unhelped:
            check_equal(row[4], "变化不明显", f"{row[1]}, as slow as before the compile")
            continue
        check(row[4].startswith("快 "), f"{row[1]}: compiled in speed and not faster: {row[0]}")
        percents.append(int(row[4][2:-1]))
        check(28 <= percents[-1] <= 32, f"{row[1]}: {row[4]} for a start 30 % shorter")
    middle = sorted(percents)[1:3]  # of four: the median is the mean of the two middle ones
    check_equal(screen[6:], ["", f"编译后 4 个应用启动变快 (中位数快 {sum(middle) // 2}%), 1 个变化不明显.", PRESS_ENTER, ""],
                "the verdict in plain words")
    check_equal(len(started(phone)), 30, "cold starts, 15 before and 15 after")
    back_to_menu(term)


@scenario
def app_that_will_not_start_is_named_and_left_out(ws, lab):
    phone, = add_phones(lab, [FIVE_APPS | Phone(start_timeout="com.taobao.taobao")])
    term = start_kestrova(ws, lab)
    term.timeout = 30
    offered_on_choice_1(term)
    question(term)
    untimed = [("com.example.notes", "没有可以打开的界面"), ("com.taobao.taobao", "手机很久都没能打开它")]
    reasons_at = max(columns_of(app_label(package)) for package, _ in untimed)
    shown = first_figures(term, not_timed=["以下应用未测速:",
                                           *(f"  {label_column(package, reasons_at)}  {why}" for package, why in untimed)])
    check_equal(sorted(shown), sorted(set(TIMED) - {"com.taobao.taobao"}), "the apps with a figure")
    check_equal(started(phone).count(COMPONENTS[1]), 1, "starts of the app that timed out")
    back_to_menu(term)


@scenario
def locked_phone_is_asked_to_be_unlocked_and_opens_nothing(ws, lab):
    phone, = add_phones(lab, [FIVE_APPS | Phone(locked=True)])
    term = start_kestrova(ws, lab)
    offered_on_choice_1(term)
    question(term)
    term.send_line("Y")
    term.expect_screen(UNLOCK_FIRST, "the unlock step, T again")
    opens_nothing(phone, "on a locked phone")
    question(term, QUESTION)
    term.send_line("Y")
    term.expect_screen(UNLOCK_FIRST, "the unlock step again")
    opens_nothing(phone, "on a locked phone, asked again")
    back_to_menu(term)


@scenario
def lock_only_am_tells_of_stops_the_timing_at_the_first_start(ws, lab):
    phone, = add_phones(lab, [FIVE_APPS | Phone(lock_unsaid=True)])
    term = start_kestrova(ws, lab)
    offered_on_choice_1(term)
    question(term)
    term.send_line("Y")
    term.expect_screen(UNLOCK_FIRST, "the unlock step, T again")
    check_equal(app_commands(phone), [START + COMPONENTS[0], HOME], "one start, not a cold one, then the home screen")
    back_to_menu(term)


@scenario
def enter_at_the_question_opens_nothing(ws, lab):
    phone, = add_phones(lab, [FIVE_APPS])
    term = start_kestrova(ws, lab)
    offered_on_choice_1(term)
    question(term)
    back_to_menu(term)
    term.settle()
    opens_nothing(phone, "after Enter at the question")


@scenario
def compile_and_every_screen_without_t_never_run_am(ws, lab):
    phone, = add_phones(lab, [FIVE_APPS])
    term = start_kestrova(ws, lab)
    offered_on_choice_1(term)
    back_to_menu(term)
    for choice in "23":
        term.send_line(choice)
        if choice == "3":
            compile_every_app_again(term)  # every app holds Everything
        term.expect_screen(COMPILE_DONE, f"the completion screen of choice {choice}")
        back_to_menu(term)
    for typed in ["Y", "t1"]:  # no answer to the offer: it stays, and Enter alone goes back
        offered_on_choice_1(term)
        term.send_line(typed)
        term.wait_for(lambda: term.screen().endswith(letter_refused("T", START_TIMES_OFFER)), f"T kept after {typed!r}")
        term.send_line("")
        term.expect_screen(menu("ON"), f"the menu after {typed!r} and Enter")
    term.settle()
    check_equal([service for service in phone.services() if "am " in service or "input" in service
                 or "resolve-activity" in service or "-3" in service], [], "questions of the timing")


@scenario
def phone_unplugged_while_timing_gets_the_cut_short_words(ws, lab):
    phone, = add_phones(lab, [FIVE_APPS | Phone(vanish_at_start=4)])
    term = start_kestrova(ws, lab)
    term.timeout = 30
    offered_on_choice_1(term)
    question(term)
    term.send_line("Y")
    next_step = "请检查 USB 线是否插好, 然后在主菜单 1 中输入 T 再测一次."
    term.wait_for(lambda: term.screen().endswith(lines(next_step, PRESS_ENTER)), "the cut-short screen")
    screen = screen_lines(term)
    check_equal(screen[0], "手机连接中断, 测速未完成 (已测完 1/5 个应用, 结果已记下).", "the verdict")
    check(FIGURE.match(screen[1]) and screen[1].startswith(f"  {app_label('com.tencent.mm')} "), f"the figure kept: {screen[1]}")
    check_equal(screen[2:], [next_step, PRESS_ENTER, ""], "the next step")
    check_equal(started(phone), [COMPONENTS[0]] * 3 + [COMPONENTS[1]], "cold starts until the phone went")
    back_to_menu(term)


@scenario
def interrupt_while_timing_leaves_the_phone_on_its_home_screen(ws, lab):
    phone, = add_phones(lab, [FIVE_APPS | Phone(start_hang_ms=30000)])
    term = start_kestrova(ws, lab)
    offered_on_choice_1(term)
    question(term)
    term.send_line("Y")
    term.wait_for(lambda: started(phone), "the first cold start")
    term.send_interrupt()
    status = term.wait_exit()
    if ws.interrupt_status() is not None:
        check_equal(status, ws.interrupt_status(), "status after Ctrl+C while an app opens")
    check_equal(app_commands(phone), [START + COMPONENTS[0], HOME], "the app opened, then the home screen")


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
