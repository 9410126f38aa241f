"""What Kestrova shows, kept here apart from the program's own copy so a typo
on either side shows up as a failing test."""

RULE = "-" * 45
CLEAR = b"\x1b[H\x1b[2J\x1b[3J"
WINDOW_TITLE = "= Kestrova   v0.05   by Varnholt"
TITLE = b"\x1b]0;" + WINDOW_TITLE.encode() + b"\x07"

PRESS_ENTER = "按 Enter 键以继续."


def lines(*texts):
    return "".join(text + "\n" for text in texts).encode()


def menu(sound):
    return lines(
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


HELP_PAGE = lines(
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
    "",
    PRESS_ENTER,
)

INVALID_CHOICE = lines("输入无效,请重试.", PRESS_ENTER)

COMPILING = lines("编译中, 请耐心等待....")
COMPILE_DONE = lines("", "编译完成!!", PRESS_ENTER)
ADB_MISSING = "未找到 adb, 请安装 Android SDK Platform-Tools 并将其所在目录加入 PATH."
NEEDS_LOCAL_FOLDER = "当前文件夹是网络路径, 请将 Kestrova 放在本地文件夹或已映射的驱动器中运行."


def compile_failed(status):
    return lines("", f"编译未成功 (adb 退出码 {status}), 请查看上方信息.", PRESS_ENTER)


def apps_failed(*packages):
    """Below the phone's output, when apps failed: each named once, in the phone's order."""
    return lines("", f"编译未成功: {len(packages)} 个应用编译失败:", *(f"  {package}" for package in packages),
                 PRESS_ENTER)


# After a compile the phone reported as done: its own record of each app's compile.
RECORD_QUERY = "shell -n dumpsys -t 60 package dexopt"
NOT_COMPILED_NEXT_STEP = '有些系统拒绝 USB 发起的编译: 请在开发者选项中开启 "USB 调试 (安全设置)" 或 "禁止权限监控" 等选项, 然后再试一次.'


def not_compiled_lines(mode, *packages):
    """The phone reported success, its record shows these apps not compiled in `mode`."""
    return [f"编译未生效: 手机报告编译成功, 但仍有 {len(packages)} 个应用未以 {mode} 模式编译:",
            *(f"  {package}" for package in packages), NOT_COMPILED_NEXT_STEP]


def apps_not_compiled(mode, *packages):
    """Below the phone's output, nothing cleared: the apps its record shows not compiled."""
    return lines("", *not_compiled_lines(mode, *packages), PRESS_ENTER)


def script_not_written(name, reason):
    return lines(f"无法写入 {name}: {reason}", PRESS_ENTER)


def settings_not_saved(reason):
    return lines(f"无法保存设置文件 Kestrova-setting: {reason}", PRESS_ENTER)


SETTINGS_ON = b'{"NotificationSound": "ON"}'
SETTINGS_OFF = b'{"NotificationSound": "OFF"}'
EVERYTHING_COMMAND = b"cmd package compile -m everything -f -a"
SPEED_COMMAND = b"cmd package compile -m speed -f -a"

# What the stand-in adb (tests/support/fake_adb.c) prints.
FAKE_DEVICES = lines(
    "List of devices attached",
    "FAKE0001       device usb:1-1 product:panther model:Pixel_7 device:panther transport_id:1",
    "",
)
FAKE_PACKAGES = ["com.android.settings", "com.android.phone", "com.example.notes"]
FAKE_COMPILE_OUTPUT = lines(
    "1/3: com.android.settings", "2/3: com.android.phone", "3/3: com.example.notes", "Success"
)


# --- several phones, and the next step for adb's troubles ------------------------

HINT_NO_DEVICE = "未检测到设备, 请用 USB 数据线连接手机, 并在开发者选项中启用 USB 调试 (方法见主菜单 4)."
HINT_UNAUTHORIZED = '设备未授权, 请解锁手机屏幕, 在手机上弹出的 "允许 USB 调试吗?" 对话框中点 "允许", 然后再试一次.'
HINT_OFFLINE = "设备离线, 请拔下 USB 数据线再重新插上, 然后再试一次."
HINT_MORE_THAN_ONE = "连接了多台设备, 请重新选择菜单 2 或 3, 在设备列表中选择要编译的手机."


def compile_failed_with_hint(status, hint):
    """A failed compile whose adb message names a trouble: its next step above the prompt."""
    return lines("", f"编译未成功 (adb 退出码 {status}), 请查看上方信息.", hint, PRESS_ENTER)


def device_list_screen(phones):
    """The pick between ready phones, each (serial, model or None)."""
    rows = [f" {number}. {serial}" + (f"  {model}" if model else "") for number, (serial, model) in
            enumerate(phones, 1)]
    numbers = " / ".join(str(number) for number in range(1, len(phones) + 1))
    return lines(f"检测到 {len(phones)} 台已连接的设备:", "", *rows, "", " A. 全部设备", "", f"( {numbers} / A )")


def failed_apps_lines(*packages):
    return [f"编译未成功: {len(packages)} 个应用编译失败:", *(f"  {package}" for package in packages)]


def phones_failed(failures):
    """Below all phones' output: each failed phone, (number, serial, its failure lines), then the prompt."""
    return b"".join(lines("", f"[{number}] {serial}:", *failure) for number, serial, failure in failures) + \
        lines(PRESS_ENTER)


def fake_device_rows(phones):
    """The rows the stand-in adb lists for FAKE_ADB_PHONES entries (state, model, serial), as adb 29 lays them out."""
    rows = []
    for number, (state, model, serial) in enumerate(phones, 1):
        fields = f" product:p{number - 1} model:{model} device:d{number - 1}" if model else ""
        rows.append(f"{serial:<22} {state}{fields} transport_id:{number}")
    return lines("List of devices attached", *rows, "")


def fake_phones(phones):
    """The value of FAKE_ADB_PHONES for (state, model, serial) entries."""
    return ";".join(f"{state},{model or ''},{serial}" for state, model, serial in phones)
