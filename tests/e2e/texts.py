"""What Kestrova shows, kept here apart from the program's own copy so a typo
on either side shows up as a failing test."""

import os
import re

RULE = "-" * 45
CLEAR = b"\x1b[H\x1b[2J\x1b[3J"
WINDOW_TITLE = "= Kestrova   v0.05   by Varnholt"
TITLE = b"\x1b]0;" + WINDOW_TITLE.encode() + b"\x07"
PROGRAM_TITLE_START = b"\x1b]0;" + WINDOW_TITLE.encode()
TASKBAR_START = b"\x1b]9;4;"
# While a compile runs, the work first and the program's name last:
# "编译中 37/212 (17%)  已用 6 分 12 秒 - Kestrova v0.05", the count alone when the
# total is not known; several phones each as "[1] 37/212 (17%)"; a count that
# has reached its total as "212/212 正在确认结果".
PROGRESS_TITLE_START = "编译中 "
PROGRESS_TITLE_SEQUENCE_START = b"\x1b]0;" + PROGRESS_TITLE_START.encode()
# While the user's apps are timed (T).
TIMING_TITLE_SEQUENCE_START = b"\x1b]0;" + "测速中 ".encode()
# While a compile is undone.
UNDO_TITLE_SEQUENCE_START = b"\x1b]0;" + "撤销中 ".encode()
# The title while a QR code waits to be scanned.
WAITING_TITLE_START = "等待手机扫码, 已等 "
WAITING_TITLE_SEQUENCE_START = b"\x1b]0;" + WAITING_TITLE_START.encode()
# The time taken, then the time to go and the battery once they are known.
PROGRESS_TITLE_ELAPSED = re.compile(
    r"  已用 (\d+) 分 ([0-5]?\d) 秒(?:  预计还需 (\d+) 分)?(?:  电量 (\d+)%( 充电中)?)? - Kestrova v0\.05$")


def progress_count(reported, total):
    """One count in the title: "37/212 (17%)", never above the total nor
    at 100 % ("212/212 正在确认结果" at the total), or "37" alone when the
    total is not known."""
    if total is None:
        return str(reported)
    shown = min(reported, total)
    if shown == total:
        return f"{shown}/{total} 正在确认结果"
    return f"{shown}/{total} ({min(99, shown * 100 // total)}%)"


def progress_counts(title):
    """The counts of a title shown while a compile runs (all between
    "编译中 " and the time taken), or None for any other title."""
    elapsed = PROGRESS_TITLE_ELAPSED.search(title or "")
    if not elapsed or not title.startswith(PROGRESS_TITLE_START):
        return None
    return title[len(PROGRESS_TITLE_START):elapsed.start()]

# The last lines when Ctrl+C ends the program while a compile runs: the
# verdict, then the next step for the phone.
PHONE_MAY_GO_ON = "Kestrova 已中断, 但手机可能仍在继续编译."
COMPILE_INTERRUPTED = [PHONE_MAY_GO_ON, "请让手机保持连接, 直到它编译完; 或者重启手机, 停止编译.",
                       "之后选择主菜单 1 可以查看哪些应用已经编译."]
# ... and while apps are timed, once the phone is sent to its home screen.
TIMING_INTERRUPTED = ["Kestrova 已中断测速, 已让手机回到桌面."]
# Below those in a window of the program's own (Windows): it stays open.
PRESS_A_KEY_TO_CLOSE = "按任意键关闭窗口."

PRESS_ENTER = "按 Enter 键以继续."


# --- lines of Kestrova's own, laid out for the console's width -------------------

# The columns the program's console has in a scenario, unless it sets them: a
# pseudo-terminal without a size is taken as 80 columns; Wine's console is as
# wide as its tmux pane (the runner says so in KESTROVA_E2E_COLUMNS).
COLUMNS = int(os.environ.get("KESTROVA_E2E_COLUMNS", "80"))
_CLAUSE_ENDS = ".;:?!。；：？！"
_PHRASE_ENDS = ",.;:?!，。；：？！、"
_FULL_WIDTH_PHRASE_ENDS = "，。；：？！、"
_CLOSING = "，。；：？！、）」』》”’…"
_OPENING = "（「『《“‘"
_AFTER_CLAUSE, _AFTER_PHRASE, _AT_BLANK, _BETWEEN_CHINESE = range(4)


def _kind_after(char):
    return _AFTER_CLAUSE if char in _CLAUSE_ENDS else _AFTER_PHRASE if char in _PHRASE_ENDS else _AT_BLANK


def char_columns(char):
    """From U+1100 on two columns, as a Chinese console draws them; one below."""
    return 2 if ord(char) >= 0x1100 else 1


def columns_of(text):
    return sum(map(char_columns, text))


def _number_before(line, end):
    """Whether the word that ends before `end` is a number ("38", "1.5", "3/5", "26%"): it keeps its unit."""
    word = line[:end].rsplit(" ", 1)[-1]
    return bool(word) and "0" <= word[0] <= "9" and all("0" <= char <= "9" or char in "./%" for char in word)


def _breaks(line, indent):
    """Where a row may end: (first character left out, first of the next row, kind)."""
    breaks, quoted, at = [], False, indent
    while at < len(line):
        char, after_text = line[at], at > indent
        if char == " ":
            following = at
            while following < len(line) and line[following] == " ":
                following += 1
            if not quoted and after_text and following < len(line) and not _number_before(line, at):
                breaks.append((at, following, _kind_after(line[at - 1])))
            at = following
            continue
        if not quoted and after_text:
            before = line[at - 1]
            if before in _FULL_WIDTH_PHRASE_ENDS:
                if char not in _CLOSING:
                    breaks.append((at, at, _kind_after(before)))
            elif (char_columns(before) == 2 and char_columns(char) == 2 and char not in _CLOSING
                  and before not in _OPENING):
                breaks.append((at, at, _BETWEEN_CHINESE))
        if char == '"':
            quoted = not quoted
        elif char == "“":
            quoted = True
        elif char == "”":
            quoted = False
        at += 1
    return breaks


def _row_end(breaks, before, start, room):
    def last(good):
        found = None
        for each in breaks:
            if each[0] <= start:
                continue
            fill = before[each[0]] - before[start]
            if fill > room:
                break
            if good(each[2], 2 * fill >= room):
                found = each
        return found

    for worst in (_AFTER_CLAUSE, _AFTER_PHRASE, _AT_BLANK, _BETWEEN_CHINESE):
        if found := last(lambda kind, half: kind <= worst and half):
            return found
    return last(lambda kind, half: True)


def _lay_out_one(line, columns):
    room = max(columns, 2) - 1  # a row that reached the edge would take one more on the classic console
    if columns_of(line) <= room:
        return [line]
    blanks = len(line) - len(line.lstrip(" "))
    indent = blanks if 2 * blanks < room else 0
    breaks = _breaks(line, blanks)
    before = [0]
    for char in line:
        before.append(before[-1] + char_columns(char))
    rows, start, lead = [], 0, ""
    while True:
        row_room = room - len(lead)
        if before[-1] - before[start] <= row_room:
            return rows + [lead + line[start:]]
        end = _row_end(breaks, before, start, row_room)
        if end is None:
            to = start + 1
            while to < len(line) and before[to + 1] - before[start] <= row_room:
                to += 1
            end = (to, to, _BETWEEN_CHINESE)
        rows.append(lead + line[start:end[0]])
        start, lead = end[1], " " * indent


def laid_out(line, columns=None):
    """The rows a line of Kestrova's own is written as on a console `columns` wide (COLUMNS unless told):
    broken after a clause, else a phrase, else at a blank, else between Chinese characters; never inside quotes or between
    a number and its unit; each row short of the edge, later rows keeping the indent."""
    return [row for part in line.split("\n") for row in _lay_out_one(part, columns or COLUMNS)]


def lines(*texts, columns=None):
    """Lines as they are written, each row followed by a line end: Kestrova's own (each holds Chinese) laid
    out; ASCII ones (adb's, a script's) as they are."""
    return "".join("".join(row + "\n" for row in (laid_out(text, columns) if columns_of(text) > len(text) else [text]))
                   for text in texts).encode()


def ours(*texts, columns=None):
    """Lines of Kestrova's own with no Chinese in them (a table's rows) among others of its own: all laid out."""
    return "".join("".join(row + "\n" for row in laid_out(text, columns)) for text in texts).encode()


def verbatim(*texts):
    """Lines written as they are (the program's fixed texts, adb's), each followed by a line end."""
    return "".join(text + "\n" for text in texts).encode()


def menu(sound):
    return verbatim(
        RULE,
        " 借助ADB对安卓手机的APP进行本地编译优化",
        "",
        " 适用于安卓版本高于Android 7的安卓智能手机",
        "",
        " 使用前先进入 开发者选项 启用 USB调试",
        RULE,
        " 1. 检查连接状态",
        "",
        " 2. 对所有应用进行 Everything 编译",
        "",
        " 3. 对所有应用进行 Speed 编译",
        "",
        " 4. 如何在设备上启用 adb 调试",
        "",
        " 5. 提示音 : " + sound,
        RULE,
        "( 1 / 2 / 3 / 4 / 5 )",
    )


HELP_PAGE = verbatim(
    "",
    "在设备上启用 adb 调试 :",
    "",
    "要在通过 USB 连接的设备上使用 adb\uff0c您必须在设备的系统设置中启用 USB 调试\uff08位于开发者选项下\uff09\u3002",
    "",
    "在搭载 Android 4.2 及更高版本的设备上\uff0c\u201c开发者选项\u201d屏幕默认情况下处于隐藏状态\u3002",
    "如需将其显示出来\uff0c请依次转到设置 > 关于手机\uff0c然后点按版本号七次\u3002返回上一屏幕\uff0c在底部可以找到开发者选项\u3002",
    "",
    "在某些设备上\uff0c\u201c开发者选项\u201d屏幕所在的位置或命名方式可能有所不同\u3002",
    "",
    "现在\uff0c您已经可以通过 USB 连接设备\u3002您可以在主菜单选项 \"1. 检查连接状态\"\uff0c验证设备是否已连接\u3002",
    "如果已连接\uff0c您将看到设备名称以\u201c设备\u201d形式列出\u3002",
    "\t\t",
) + lines(
    # Below the text: what it words otherwise than adb, and what it leaves out.
    '在 "1. 检查连接状态" 列出的设备中, 手机显示为 device (不是 "设备").',
    '连接后请解锁手机, 在弹出的 "允许 USB 调试吗?" 对话框中点 "允许".',
    "请用能传输数据的 USB 线连接手机; 只能充电的线, 电脑认不出手机.",
    '如果手机问这次 USB 连接的用途, 请选择 "传输文件".',
) + verbatim(
    "",
    PRESS_ENTER,
)

def letter_refused(letter, offer, echoed=None):
    """Below a screen whose offer got an answer that is neither its letter nor Enter alone (`echoed` where the
    console shows it): what the screen takes, then the same question."""
    shown = verbatim(echoed) if echoed is not None else b""
    return shown + lines(f"没有这个选项: 请输入 {letter} 并按 Enter, 或直接按 Enter 继续.", offer, PRESS_ENTER)


INVALID_CHOICE = verbatim("输入无效,请重试.", PRESS_ENTER)

COMPILING = verbatim("编译中, 请耐心等待....")
# While the checks before a compile run; a compile that runs starts on a
# screen of its own, under COMPILING.
CHECKING = lines("正在检查手机....")
UNDOING = lines("正在撤销编译, 请耐心等待....")
DONE_LINE = "编译完成!!"

# The payoff under "编译完成!!" names the time the compile took, which the
# machine decides: screens hold a mark where it stands (TOOK, or ANY_PAYOFF
# for the whole line where a scenario is not about it), which
# screen_matches reads as a pattern.
TOOK = "\x00took\x00"
ANY_PAYOFF = "\x00payoff\x00"
_MARKS = {
    TOOK.encode(): "用时 (?:\\d+ 分 \\d+ 秒|\\d+ 小时 \\d+ 分)".encode(),
    ANY_PAYOFF.encode(): "已按 (?:Everything|Speed) 模式[^\\n]*编译[^\\n]*, 用时 [^\\n]+\\.".encode(),
}
_MARK = re.compile(b"(" + b"|".join(map(re.escape, _MARKS)) + b")")


def screen_pattern(expected):
    """`expected` as a pattern: each mark its own, the rest as it is."""
    return re.compile(b"".join(_MARKS.get(piece, re.escape(piece)) for piece in _MARK.split(expected)), re.S)


def screen_matches(expected, shown):
    """Whether `shown` is exactly `expected`, each mark matching what it stands for."""
    if b"\x00" not in expected:
        return shown == expected
    return screen_pattern(expected).fullmatch(shown) is not None


def screen_ends_with(expected, shown):
    """Whether `shown` ends with `expected`, each mark matching what it stands for."""
    if b"\x00" not in expected:
        return shown.endswith(expected)
    return re.compile(screen_pattern(expected).pattern + rb"\Z", re.S).search(shown) is not None


def payoff(mode, apps=None, space=None):
    """Under "编译完成!!" on one phone: the mode, the apps the phone reported, the time, the space taken."""
    what = f" {apps} 个应用" if apps else "全部应用"
    return f"已按 {mode} 模式编译{what}, {TOOK}" + (f", 占用 {space} 存储空间" if space else "") + "."


def payoff_after_going_on(mode, phone_apps, apps):
    """Under "编译完成!!" after R: the whole phone, and the apps this run compiled."""
    return f"已按 {mode} 模式: 全部 {phone_apps} 个应用都已编译 (本次 {apps} 个), {TOOK}."


def all_phones_payoff(mode, phones, apps=None):
    """Under "编译完成!!" on all phones: `apps` summed when each phone counted its own."""
    what = f"在 {phones} 台手机上编译 {apps} 个应用" if apps else f"编译 {phones} 台手机的全部应用"
    return f"已按 {mode} 模式{what}, {TOOK}."


# Where a completion screen starts: each compile that succeeded ends on one.
DONE_START = lines("", DONE_LINE, ANY_PAYOFF)
# Offered where one phone is ready (choice 1) or has just compiled.
START_TIMES_OFFER = "输入 T 并按 Enter, 测一测常用应用的启动速度 (会在手机上逐个打开几个应用)."
COMPILE_DONE = DONE_START + lines(START_TIMES_OFFER, PRESS_ENTER)

# The names users know everyday apps by: T shows them with the package beside.
EVERYDAY_NAMES = {
    "com.tencent.mm": "微信", "com.eg.android.AlipayGphone": "支付宝", "com.ss.android.ugc.aweme": "抖音",
    "com.taobao.taobao": "淘宝", "com.tencent.mobileqq": "QQ", "com.sankuai.meituan": "美团",
    "com.xunmeng.pinduoduo": "拼多多", "tv.danmaku.bili": "哔哩哔哩", "com.sina.weibo": "微博",
    "com.autonavi.minimap": "高德地图", "com.jingdong.app.mall": "京东", "com.xingin.xhs": "小红书",
    "com.smile.gifmaker": "快手", "com.baidu.searchbox": "百度",
}
# An app's label on T's screens, as a pattern: the package is its group.
APP_LABEL = r"(?:[^ (]+ \()?([A-Za-z0-9_.]+)\)?"


def app_label(package):
    """"微信 (com.tencent.mm)"; any other app by its package."""
    name = EVERYDAY_NAMES.get(package)
    return f"{name} ({package})" if name else package


def label_column(package, width):
    """The app's label padded to `width` columns."""
    label = app_label(package)
    return label + " " * (width - columns_of(label))


# --- what holds of a compile -----------------------------------------------------

BACK_TO_MENU = "直接按 Enter 返回主菜单."
CAUSES = {"updated": "应用更新", "system-updated": "系统更新", "low-storage": "存储空间不足", "undone": "撤销编译"}


def lost_words(causes):
    """"因应用更新或系统更新已恢复默认" for the causes, in the screens' order."""
    named = [CAUSES[cause] for cause in CAUSES if cause in causes]
    return "因" + "或".join(named) + "已恢复默认" if named else "已恢复默认"


def holds_line(held, lost, causes, mode="Speed"):
    """Choice 1's line for a phone whose last compile left `held` apps
    holding `mode` and `lost` apps set back by `causes`."""
    if not lost:
        return f"上次编译的 {held} 个应用都仍保持 {mode} 编译."
    return (f"上次编译的 {held + lost} 个应用中, {held} 个仍保持 {mode} 编译; {lost} 个"
            f"{lost_words(causes)}.")


def holds_before(held, why, left, total, times, mode="Speed", timing=False, phones=1, known_pace=False, failing=()):
    """The screen before a compile where `held` apps hold `mode` already:
    `why` the lines (count, cause) of those that do not, `failing` the apps
    left out, `left` the apps R compiles, `total` every app A compiles,
    `times` the estimates of R (when offered) and A."""
    where = f"{phones} 台手机上" if phones > 1 else "这台手机上"
    on = f"在 {phones} 台手机上" if phones > 1 else ""
    not_holding = sum(count for count, _ in why)
    screen = ([f"{where} {held} 个应用仍保持 {mode} 编译, {not_holding} 个应用没有:",
               *(f"  {count} 个{words}" for count, words in why)] if not_holding else
              [f"{where}的 {held} 个应用都仍保持 {mode} 编译, 无需重新编译."])
    if failing:
        screen += [f"{len(failing)} 个应用在这台手机上两次编译失败, 不再编译:", *(f"  {app}" for app in failing)]
    screen += ["", "用时按手机上次编译的速度估算:" if known_pace else "用时为粗略估计, 实际取决于手机:"]
    if left:
        screen.append(f"输入 R 并按 Enter, {on}只编译没有保持的 {left} 个应用 ({times[0]}).")
    screen.append(f"输入 A 并按 Enter, {on}重新编译全部 {total} 个应用 ({times[-1]}).")
    if timing:
        screen.append("输入 T 并按 Enter, 先测一测常用应用的启动速度, 编译后即可对比.")
    return lines(*screen, BACK_TO_MENU)


def holds_count(held, total):
    """A phone's count in the list of phones."""
    return f"{held}/{total} 已编译"



def done_screen(payoff_line):
    """One phone's completion screen with its payoff, T offered below it."""
    return lines("", DONE_LINE, payoff_line, START_TIMES_OFFER, PRESS_ENTER)
# adb not found: where sh looks on the PATH only, and where cmd.exe looks in
# the working folder first (adb.exe comes beside kestrova.exe in the zip),
# started from an unpacked folder or from inside the zip (the temp folder).
ADB_MISSING = ["未找到 adb.", "请安装 Android SDK Platform-Tools 并将其所在目录加入 PATH."]
UNZIP_WHOLE = "请先解压 zip 中的全部文件, 再在解压出的文件夹中启动 kestrova.exe (与 adb.exe 同一文件夹)."
ADB_MISSING_HERE = ["当前文件夹中没有 adb.exe.", UNZIP_WHOLE]
ADB_MISSING_IN_ZIP = ["Kestrova 是在 zip 压缩包内直接启动的, 找不到 adb.", UNZIP_WHOLE]
# The same on a compile's result: the cause, that nothing was compiled, the step.
NOTHING_COMPILED = ", 没有编译任何应用."
UNZIP_STEP = UNZIP_WHOLE
COMPILE_ADB_MISSING = ["未找到 adb" + NOTHING_COMPILED, "请安装 Android SDK Platform-Tools 并将其所在目录加入 PATH."]
COMPILE_ADB_MISSING_HERE = ["当前文件夹中没有 adb.exe" + NOTHING_COMPILED, UNZIP_STEP]
COMPILE_ADB_MISSING_IN_ZIP = ["Kestrova 是在 zip 压缩包内直接启动的, 找不到 adb" + NOTHING_COMPILED, UNZIP_STEP]
NEEDS_LOCAL_FOLDER = "当前文件夹是网络路径, 请将 Kestrova 放在本地文件夹或已映射的驱动器中运行."


def compile_failed(status):
    return lines("", f"编译未成功 (adb 退出码 {status}), 请查看上方信息.", PRESS_ENTER)


def apps_gone(count):
    return f"{count} 个应用已不在手机上, 未编译."


def done_with_apps_gone(count):
    """Going on found apps gone from the phone: no failure, counted apart."""
    return DONE_START + lines("", apps_gone(count), START_TIMES_OFFER, PRESS_ENTER)


# The apps a stand-in phone has, unless a scenario gives it others.
STAND_IN_APPS = 3


def apps_failed_line(failed, of=STAND_IN_APPS, compiled=None):
    """Of the `of` apps the phone went through, `failed` failed (`compiled` the others unless told: a failed
    one may be none of the phone's): what was compiled first, if any was."""
    compiled = max(of - failed, 0) if compiled is None else compiled
    return (f"{compiled} 个应用已编译, " if compiled else "编译未成功: ") + f"{failed} 个应用编译失败:"


def apps_failed(*packages, of=STAND_IN_APPS, compiled=None):
    """Below the phone's output, when apps failed: the apps compiled of the `of` the phone went through, each
    failed one named once, in the phone's order, and the offer to compile them again."""
    return lines("", apps_failed_line(len(packages), of, compiled), *(f"  {package}" for package in packages),
                 go_on_offer(len(packages), "failed"), PRESS_ENTER)


# --- a compile cut short -----------------------------------------------------------

def cut_short_steps(go_on=True, all_phones=False):
    """After a cut: what the phone may do meanwhile, then what to do, in order, up to R (or the menu)."""
    phone = "连接中断的手机" if all_phones else "手机"
    meanwhile = f"{phone}可能会在断开期间自行编译完一部分应用" + (", 输入 R 时会跳过这些应用." if go_on else ".")
    reconnect = "重新插好连接中断的手机并保持屏幕解锁" if all_phones else "重新插好 USB 线并保持手机屏幕解锁"
    last = ", 再输入 R." if go_on else ", 再重新选择主菜单 2 或 3."
    return [meanwhile, f"请先{reconnect}, 稍等几秒让电脑重新识别{'' if all_phones else '手机'}{last}"]


def cut_short_line(apps, total=None):
    """How far the phone got: its last N/M (Android 7 to 13), or the apps it reported (14 and later)."""
    if total is not None:
        how_far = f"手机编译到第 {apps}/{total} 个应用时中断"
    elif apps:
        how_far = f"手机已报告 {apps} 个应用的编译结果"
    else:
        how_far = "手机尚未报告任何应用"
    return f"{CUT_START}, 编译未完成 ({how_far})."


CUT_START = "手机连接中断"


def cut_short_row(apps, total=None):
    """A cut phone's lines in its row among all: how far; the steps follow below all rows."""
    return [cut_short_line(apps, total)]


def cut_short_lines(apps, total=None, go_on=True):
    """One phone's cut: how far, then the steps."""
    return [cut_short_line(apps, total), *cut_short_steps(go_on)]


def go_on_offer(left, kind="cut"):
    """Above "按 Enter 键以继续.": R goes on with the apps left."""
    what = {"cut": "只编译剩下的 ", "failed": "重新编译失败的 ", "not_compiled": "重新编译未生效的 "}[kind]
    after = " (请先按上面的提示修改手机设置)" if kind == "not_compiled" else ""
    return f"输入 R 并按 Enter, {what}{left} 个应用{after}."


def go_on_offer_all_phones(phones, left, kind="mixed"):
    what = {"cut": "只编译剩下的 ", "failed": "重新编译失败的 ", "mixed": "继续编译剩下的 "}[kind]
    return f"输入 R 并按 Enter, 在 {phones} 台手机上{what}{left} 个应用."


def compile_cut_short(apps, total=None, left=None):
    """Below the phone's lines, which stay: no sound, nothing cleared; the
    offer to go on with the `left` apps when some are known left."""
    return lines("", *cut_short_lines(apps, total, bool(left)), *([go_on_offer(left)] if left else []), PRESS_ENTER)


NEEDS_WRITABLE_FOLDER = "请将 Kestrova 文件夹放到可写的位置 (如桌面) 再运行"


# After a compile the phone reported as done: its own record of each app's compile.
RECORD_QUERY = "shell -n dumpsys -t 60 package dexopt"
NOT_COMPILED_NEXT_STEP = '有些系统拒绝 USB 发起的编译: 请在开发者选项中开启 "USB 调试 (安全设置)" 或 "禁止权限监控" 等选项, 然后再试一次.'


def not_compiled_lines(mode, *packages, of=STAND_IN_APPS):
    """The phone reported success, its record shows these apps not compiled in `mode` (the filter, named as the
    menu does); all `of` the phone's apps said as such, without the list."""
    name = {"everything": "Everything", "speed": "Speed"}[mode]
    if len(packages) >= of:
        return [f"编译未生效: 手机报告编译成功, 但全部 {len(packages)} 个应用都未以 {name} 模式编译.",
                NOT_COMPILED_NEXT_STEP]
    return [f"编译未生效: 手机报告编译成功, 但仍有 {len(packages)} 个应用未以 {name} 模式编译:",
            *(f"  {package}" for package in packages), NOT_COMPILED_NEXT_STEP]


def apps_not_compiled(mode, *packages, of=STAND_IN_APPS):
    """Below the phone's output, nothing cleared: the apps its record shows not compiled, and the offer to
    compile them again."""
    return lines("", *not_compiled_lines(mode, *packages, of=of), go_on_offer(len(packages), "not_compiled"),
                 PRESS_ENTER)


def script_not_written(name, reason):
    return lines(f"无法写入 {name}: {reason}", NEEDS_WRITABLE_FOLDER, PRESS_ENTER)


def settings_not_saved(reason):
    return lines(f"无法保存设置文件 Kestrova-setting: {reason}", NEEDS_WRITABLE_FOLDER, PRESS_ENTER)


SETTINGS_ON = b'{"NotificationSound": "ON"}'
SETTINGS_OFF = b'{"NotificationSound": "OFF"}'
# The script's one line: the device command unchanged, then the end marker's
# echo, without a line end.
END_MARKER_ECHO = b"; echo kestrova-end:$?"
EVERYTHING_SCRIPT = b"cmd package compile -m everything -f -a" + END_MARKER_ECHO
SPEED_SCRIPT = b"cmd package compile -m speed -f -a" + END_MARKER_ECHO

# The adb calls a compile makes: the phone's health asked first, the package
# count, then the compile, each with the phone named, if it is.
HEALTH_QUERY = "shell -n df -k /data; echo ==battery==; dumpsys battery; echo ==thermal==; dumpsys thermalservice"
SPACE_QUERY = "shell -n df -k /data"


PACKAGES_QUERY = "shell -n cmd package list packages"


def holds_calls(serial=None):
    """The adb calls that read what holds on a phone: its packages, its record."""
    named = f"ANDROID_SERIAL={serial} " if serial is not None else ""
    return [named + PACKAGES_QUERY, named + RECORD_QUERY]


def compile_calls(serial=None, checked=True, record=False, holds=True):
    """The adb calls of a compile; `checked`: a phone from adb's list is
    asked for its space, battery and heat and what holds on it (unless
    `holds` is false: with several phones that was asked before the list)
    before, and its space after; `record`: the phone reported success, and
    its record is read."""
    named = f"ANDROID_SERIAL={serial} " if serial is not None else ""
    return ([named + HEALTH_QUERY] * checked + holds_calls(serial) * (checked and holds)
            + [named + PACKAGES_QUERY, named + "shell"]
            + [named + RECORD_QUERY] * record + [named + SPACE_QUERY] * checked)


def compiled_calls(serial=None, checked=True, holds=True):
    """The adb calls of a compile the phone reported as successful: then its record is read."""
    return compile_calls(serial, checked, record=True, holds=holds)


# --- several phones, and the next step for adb's troubles ------------------------

UNAUTHORIZED_STEP = '请解锁手机, 在弹出的 "允许 USB 调试吗?" 对话框中点 "允许", 然后再试一次.'
RECONNECT_STEP = "请拔下 USB 线再重新插上, 然后再试一次."
HINT_NO_DEVICE = ("未检测到手机, 请用能传输数据的 USB 线 (不是仅能充电的线) 连接手机, 并在开发者选项中启用 USB 调试"
                  " (方法见主菜单 4).")
HINT_UNAUTHORIZED = "手机尚未允许这台电脑进行 USB 调试, " + UNAUTHORIZED_STEP
HINT_OFFLINE = "手机已连接, 但没有响应, " + RECONNECT_STEP
HINT_MORE_THAN_ONE = "连接了多台手机, 请重新选择主菜单 2 或 3, 在列表中选择要编译的手机."
OTHER_ADB = "电脑上的其他 adb 程序 (常见于手机助手) 在争用连接"
HINT_OTHER_ADB = OTHER_ADB + ", 请关闭所有手机助手类程序, 然后再试一次."

# On a compile's result, where adb named why nothing was compiled: the cause, then the step.
DATA_CABLE_STEP = "请用能传输数据的 USB 线 (不是仅能充电的线) 连接手机, 并在开发者选项中启用 USB 调试 (方法见主菜单 4)."
NO_PHONE = ["未检测到手机" + NOTHING_COMPILED, DATA_CABLE_STEP]
NOT_ALLOWED = ["手机尚未允许这台电脑进行 USB 调试" + NOTHING_COMPILED, UNAUTHORIZED_STEP]
NOT_RESPONDING = ["手机已连接, 但没有响应" + NOTHING_COMPILED, RECONNECT_STEP]
SEVERAL_PHONES = ["连接了多台手机" + NOTHING_COMPILED, "请重新选择主菜单 2 或 3, 在列表中选择要编译的手机."]
CLOSE_HELPERS_STEP = "请关闭所有手机助手类程序, 然后再试一次."


def fought_over(cause):
    """Another adb beside the cause: named with it, and its step instead."""
    return [f"{cause}, 且{OTHER_ADB}" + NOTHING_COMPILED, CLOSE_HELPERS_STEP]


def nothing_compiled(cause_lines, offer=None):
    """A compile's result where nothing was compiled for a known cause, below adb's output."""
    return lines("", *cause_lines, *([offer] if offer else []), PRESS_ENTER)


def ready_line(count):
    """Choice 1's verdict below adb's list: the phones ready to compile."""
    more = "; 选 2 或 3 后可以选一台或全部" if count > 1 else ""
    return f"已连接 {count} 台手机 (列表中显示为 device), 可以编译{more}."


# A phone adb lists but cannot use: its state in Chinese, its next step.
# --- wireless debugging ---------------------------------------------------------

# Above the prompt wherever the computer sees no phone: nothing listed.
WIRELESS_OFFER = "没有数据线或电脑认不出手机? Android 11 及以上可以用无线调试: 输入 W 并按 Enter."
PAIR_AGAIN_OFFER = "输入 W 并按 Enter, 重新配对."
PAIRING_STEPS = [
    "无线调试 (Android 11 及以上, 不需要数据线):",
    "",
    " 1. 让手机和电脑连接同一个 WLAN.",
    ' 2. 在手机的 "开发者选项" 中点 "无线调试", 在打开的界面上开启无线调试.',
    ' 3. 点 "使用配对码配对设备". 手机会弹出一个对话框, 显示 6 位配对码,',
    "    配对码下面是手机的 IP 地址和端口.",
    "",
]
ASK_PAIRING_ADDRESS = "请输入配对码下面的 IP 地址和端口 (如 192.168.1.5:37123), 直接按 Enter 回主菜单:"
ASK_PAIRING_CODE = "请输入 6 位配对码 (输入时不显示), 直接按 Enter 回主菜单:"
PAIRING_DONE = "配对成功."
CONNECT_STEPS = [
    PAIRING_DONE,
    "",
    ' 4. 关闭配对码对话框 (如果还开着), 回到 "无线调试" 界面.',
    '    界面上方也有 "IP 地址和端口", 但端口与配对时的不同.',
    "",
]
ASK_CONNECT_ADDRESS = '请输入 "无线调试" 界面上的 IP 地址和端口 (如 192.168.1.5:41234), 直接按 Enter 回主菜单:'
# A refused answer: the form expected, above the same question again.
PAIRING_ADDRESS_FORM = "格式不对: 请输入 IP 地址和端口, 中间用冒号隔开, 例如 192.168.1.5:37123."
CONNECT_ADDRESS_FORM = "格式不对: 请输入 IP 地址和端口, 中间用冒号隔开, 例如 192.168.1.5:41234."
CODE_FORM = "格式不对: 配对码是手机上显示的 6 位数字."
PORT_RANGE = "端口不对: 端口是 1 到 65535 之间的数字, 请对照手机上显示的再输入一次."
# Once connected, as choice 1 ends: the verdict for the one phone, its next step.
CONNECTED = [ready_line(1), "", START_TIMES_OFFER, PRESS_ENTER]
WRONG_CODE = '配对失败: 配对码不对, 或连接中断了. 请在手机上重新点 "使用配对码配对设备", 用新的配对码再配对一次.'
PAIRING_ADDRESS_GONE = ('无法连接到这个地址: 配对码对话框已关闭, 或端口已变. 请在手机上重新点 "使用配对码配对设备", '
                        "输入新的 IP 地址和端口.")
CONNECT_ADDRESS_GONE = ('无法连接到这个地址: 端口已变, 或输入的是配对时的端口. 请重新查看手机 "无线调试" 界面上的 IP '
                        "地址和端口.")
NO_ANSWER = "手机没有回应: 请确认手机和电脑连接的是同一个 WLAN (不是访客网络), 并在电脑的防火墙中允许 adb 访问网络."
NOT_TRUSTED = "手机拒绝了这台电脑: 这台电脑尚未配对, 或配对已在手机上被取消. 请重新配对."
NO_PAIR_IN_ZIP = ("这个 adb 版本太旧, 不能无线配对 (adb pair): "
                  "请使用 zip 中自带的 adb, 在 adb.exe 所在的文件夹中启动 kestrova.exe.")
NO_PAIR_ON_PATH = ("这个 adb 版本太旧, 不能无线配对 (adb pair): "
                   "请安装 Android SDK Platform-Tools 30 或更高版本的 adb, 代替这台电脑上的 adb.")
# In place of WIRELESS_OFFER where the adb in use cannot pair.
NO_WIRELESS_IN_ZIP = ("没有数据线或电脑认不出手机? 无线调试需要较新的 adb: "
                      "请使用 zip 中自带的 adb, 在 adb.exe 所在的文件夹中启动 kestrova.exe.")
NO_WIRELESS_ON_PATH = ("没有数据线或电脑认不出手机? 无线调试需要较新的 adb: "
                       "请安装 Android SDK Platform-Tools 30 或更高版本的 adb, 代替这台电脑上的 adb.")


def pairing_screen():
    """The steps and the first question."""
    return lines(*PAIRING_STEPS, ASK_PAIRING_ADDRESS)


# Below the QR code that W shows; Windows names its firewall.
SCAN_STEP = '用手机扫码: 在 "开发者选项" > "无线调试" 中点 "使用二维码配对设备".'
CODE_DIALOG_STEP = '或点 "使用配对码配对设备": 电脑找到手机后, 在这里输入手机上的 6 位配对码.'
FIREWALL_STEP = 'Windows 防火墙询问时, 请允许 kestrova.exe 访问 "专用网络", 电脑才能找到手机.'
ASK_WHILE_WAITING = "正在等待手机. 也可以输入配对码下面的 IP 地址和端口, 直接按 Enter 回主菜单:"
QR_SCANNED = "手机已扫码."
ASK_FOUND_CODE = "请输入手机上显示的 6 位配对码 (输入时不显示), 直接按 Enter 回主菜单:"
FINDING_PHONE = "正在网络上查找手机的无线调试端口...."
PHONE_NOT_FOUND = "没有在网络上找到手机的无线调试端口, 请按下面的步骤输入."
INTERRUPTED_WAITING = "Kestrova 已中断, 没有配对手机."


def qr_steps(wine):
    """The lines under the QR code, the question last."""
    return [SCAN_STEP, CODE_DIALOG_STEP, *([FIREWALL_STEP] if wine else []), ASK_WHILE_WAITING]


def code_dialog_found(address):
    return f"已找到手机的配对码对话框 ({address})."


def pairing(address):
    return f"正在与 {address} 配对...."


def connecting(address):
    return f"正在连接 {address}...."


UNUSABLE = {"unauthorized": ("未授权", UNAUTHORIZED_STEP), "offline": ("离线", RECONNECT_STEP)}
PHONE_DONE = "编译完成"
HOW_TO_ANSWER = "请输入手机编号; 输入 A 编译全部手机; 直接按 Enter 返回主菜单."


def _columns(ready, unusable=()):
    """Widths of the number, serial and model columns of a table of phones, each (serial, model or None)."""
    serials = [serial for serial, _ in ready] + [serial for _, serial in unusable]
    return (len(str(max(len(ready), 1))), max(map(len, serials), default=0),
            max((len(model or "") for _, model in ready), default=0))


def unusable_block(heading, unusable, ready=()):
    """The phones adb cannot use, each (state, serial), under a heading; aligned with the ready ones."""
    number, serial_width, _ = _columns(ready, unusable)
    rows = [heading]
    for state, serial in unusable:
        name, step = UNUSABLE[state]
        rows += [" " * number + "-  " + serial.ljust(serial_width) + "  " + name, " " * (number + 3) + step]
    return rows


def phone_number_form(count):
    """Above how to answer the list again, after an answer that named no phone on it."""
    numbers = "1 或 2" if count == 2 else f"1 到 {count}"
    return f"没有这个编号: 请输入上面列出的编号 {numbers}, 或输入 A."


def device_list_screen(phones, unusable=(), refused=False, held=()):
    """The pick between ready phones, each (serial, model or None), and the others, each (state, serial);
    `refused`: shown again after an answer that named none; `held`: each ready phone's count of apps holding
    a compile ("" or none: nothing)."""
    number, serial_width, model_width = _columns(phones, unusable)

    def row(n, serial, model):
        count = held[n - 1] if n <= len(held) else ""
        start = f"{n:>{number + 1}}. "
        if not count:
            return start + (serial.ljust(serial_width) + "  " + model if model else serial)
        return start + serial.ljust(serial_width) + "  " + ((model or "").ljust(model_width) + "  " if model_width
                                                             else "") + count

    rows = [row(n, serial, model) for n, (serial, model) in enumerate(phones, 1)]
    numbers = " / ".join(str(n) for n in range(1, len(phones) + 1))
    left_out = [*unusable_block("以下手机暂时无法使用, 不能选择:", unusable, phones), ""] if unusable else []
    form = [phone_number_form(len(phones))] if refused else []
    return ours(f"检测到 {len(phones)} 台可用的手机:", "", *rows, "", " " * number + "A. 全部手机", "", *left_out,
                *form, HOW_TO_ANSWER, f"( {numbers} / A )")


def left_out_below(unusable, ready=()):
    """Below a compile's result: the phones that were not compiled."""
    return ["", *unusable_block("以下手机无法使用, 未编译:", unusable, ready)] if unusable else []


def no_usable_phone(unusable):
    """Several phones, none ready: each one's trouble, and nothing run."""
    return lines(*unusable_block("没有可用的手机, 未编译:", unusable), PRESS_ENTER)


def compile_done_beside(unusable):
    return DONE_START + lines(*left_out_below(unusable), START_TIMES_OFFER, PRESS_ENTER)


def failed_apps_lines(*packages, of=STAND_IN_APPS):
    return [apps_failed_line(len(packages), of), *(f"  {package}" for package in packages)]


def phone_results(phones, endings, unusable=()):
    """Each phone of all, (serial, model or None), by its number with how it ended (a list of lines, empty: done)."""
    number, serial_width, model_width = _columns(phones, unusable)
    rows = []
    for n, ((serial, model), ending) in enumerate(zip(phones, endings), 1):
        first, *rest = ending or [PHONE_DONE]
        model_column = (model or "").ljust(model_width) + "  " if model_width else ""
        rows.append(f"{n:>{number + 1}}. " + serial.ljust(serial_width) + "  " + model_column + first)
        rows += [" " * (number + 3) + line for line in rest]
    return rows


def all_phones_done(phones, unusable=(), endings=None):
    """`endings`: what each phone's row says besides "编译完成" (default: nothing). The payoff's line is any."""
    return DONE_START + lines("", *phone_results(phones, endings or [[]] * len(phones), unusable),
                 *left_out_below(unusable, phones), PRESS_ENTER)


def all_phones_failed(phones, endings, unusable=(), left=None):
    """Below all phones' output, when one of them did not succeed; `left`: (phones, apps[, kind]) that going on
    would compile, offered above the prompt. A phone cut short (its ending cut_short_row) brings the steps
    after a cut once, below the rows."""
    offer = [go_on_offer_all_phones(*left)] if left else []
    cut = any(ending and ending[0].startswith(CUT_START) for ending in endings)
    steps = ["", *cut_short_steps(bool(left), all_phones=True)] if cut else []
    return lines("", *phone_results(phones, endings, unusable), *steps, *left_out_below(unusable, phones), *offer,
                 PRESS_ENTER)


# Wine's cmd.exe under LANG=zh_CN.UTF-8, when it finds no adb (it writes this
# in the console's code page, GBK).
WINE_CMD_NOT_FOUND_ZH = "无法将 \"adb devices -l\" 识别为内部或外部命令，或者批处理脚本。"


# --- a phone at risk before its compile ------------------------------------------

FREE_SPACE_STEP = "请先删除不用的应用或文件, 释放空间."
COOL_DOWN_STEP = "请让手机冷却, 并取下手机壳."
COMPILE_ANYWAY = "输入 Y 并按 Enter 仍然编译; 直接按 Enter 返回主菜单."


def low_space(size):
    return f"存储空间仅剩 {size}, 编译全部应用要写入数 GB 数据: {FREE_SPACE_STEP}"


def space_too_low(size):
    return f"存储空间仅剩 {size}, 已低于 Android 的最低可用空间, 编译很可能会失败: {FREE_SPACE_STEP}"


def low_battery(percent):
    return f"电量仅剩 {percent}%, 且未在充电: 请先连接充电器."


def too_hot(degrees):
    return f"手机发热 (温度 {degrees}°C): {COOL_DOWN_STEP}"


def thermal_status():
    """Hot by the phone's own thermal status: no figure a user could read."""
    return f"手机发热: {COOL_DOWN_STEP}"


def health_warning(phones):
    """The warning before a compile: each phone at risk, (number in the list,
    serial, model or None, its risk lines)."""
    number = max(len(str(n)) for n, *_ in phones)
    serial_width = max(len(serial) for _, serial, _, _ in phones)
    out = ["编译前检查发现以下风险:", ""]
    for n, serial, model, risks in phones:
        out.append(f"{n:>{number + 1}}. " + (serial.ljust(serial_width) + "  " + model if model else serial))
        out += [" " * (number + 3) + risk for risk in risks]
    return lines(*out, "", COMPILE_ANYWAY)


UNDO_OFFER = "输入 U 并按 Enter 撤销编译, 释放空间: 全部应用 (包括以前编译过的) 都恢复为手机默认的编译方式."
RESET_SCRIPT = b"cmd package compile --reset -a; echo kestrova-end:$?"


def space_left(left):
    """Below a payoff or a row that names the space taken already."""
    return f"手机仅剩 {left} 存储空间."


def done_short_of_space(took, left, mode="Speed", apps=None):
    """The completion screen of a compile on one phone that left it short of space."""
    return lines("", DONE_LINE, payoff(mode, apps, took), "", space_left(left), UNDO_OFFER, PRESS_ENTER)


def phone_done_took(took):
    """A phone's row among all, when its compile left it short of space."""
    return f"{PHONE_DONE}, 占用 {took} 存储空间"


UNDONE = lines("", "已撤销编译.", PRESS_ENTER)


def undone(freed):
    """After an undo that gave the phone `freed` back."""
    return lines("", "已撤销编译.", f"手机收回了 {freed} 存储空间.", PRESS_ENTER)

# Going on asked for while the phone that was cut short is not back yet.
NOT_BACK_YET = "手机尚未重新连接, 还没有继续编译:"
# Compiled again, apps failed again: the phone's own trouble, offered no more.
FAILS_ON_THE_PHONE = "这些应用在这台手机上本身无法编译, 再试也不会成功; 手机上的其他应用不受影响."


def failed_again_lines(*packages):
    return [f"编译未成功: {len(packages)} 个应用再次编译失败:", *(f"  {package}" for package in packages),
            FAILS_ON_THE_PHONE]


def title_battery(percent):
    """The battery at the end of a compile's title, while it charges."""
    return f"  电量 {percent}% 充电中"


TITLE_TIME_TO_GO = "预计还需"
