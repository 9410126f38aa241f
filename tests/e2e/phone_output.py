"""What a phone prints, in each of its forms: the compile's lines on Android
7 to 13 and on 14 and later, the answer to going on, the record of each
app's compile. Both fake phones print these, for their own apps: the
stand-in adb (tests/support/fake_adb) its three, FAKE_PACKAGES, the
emulated phone (tests/adb_device/adb_device.py) its five."""

from texts import lines

# The stand-in adb's own: its one ready phone, and its apps.
FAKE_DEVICES = lines(
    "List of devices attached",
    "FAKE0001       device usb:1-1 product:panther model:Pixel_7 device:panther transport_id:1",
    "",
)
FAKE_PACKAGES = ["com.android.settings", "com.android.phone", "com.example.notes"]


def art_lines(failed, packages=FAKE_PACKAGES):
    """Android 14 and later: one verdict line after each app."""
    return [f"[{package}] {'Failure' if package in failed else 'Success'}" for package in packages]


def progress_lines(packages=FAKE_PACKAGES):
    """Android 7 to 13: the line before each app."""
    return [f"{index}/{len(packages)}: {package}" for index, package in enumerate(packages, 1)]


def pm_verdict(failed, packages=FAKE_PACKAGES):
    """Android 7 to 13: the one verdict line after all apps, the failed ones in the phone's order."""
    named = [package for package in packages if package in failed]
    if not named:
        return "Success"
    if len(named) == 1:
        return f"Failure: package {named[0]} could not be compiled"
    return "Failure: the following packages could not be compiled: " + ", ".join(named)


def pm_lines(failed, packages=FAKE_PACKAGES):
    """Android 7 to 13: a progress line before each app, then one verdict line."""
    return progress_lines(packages) + [pm_verdict(failed, packages)]


FAKE_COMPILE_OUTPUT = lines(*pm_lines([]))


def go_on_script(mode, *packages):
    """The script of going on: each app announced, then compiled alone; the end marker last."""
    count = len(packages)
    return lines(*(f"echo {n}/{count}: {package}; cmd package compile -m {mode} -f {package}"
                   for n, package in enumerate(packages, 1)), "echo kestrova-end:0")


def going_on(*apps, total=None):
    """The phone's answer to the script of going on: each app, (package,
    verdict), announced out of `total` (all of them), then its verdict
    (None: the link broke before it came)."""
    count = total or len(apps)
    return [line for n, (package, verdict) in enumerate(apps, 1)
            for line in [f"{n}/{count}: {package}", *([verdict] if verdict is not None else [])]]


def phone_bytes(phone_lines, phone):
    """What the stand-in writes for a Phone: its lines with its line ends."""
    end = b"\r\n" if phone.get("crlf") else b"\n"
    text = b"".join(line.encode() + end for line in phone_lines)
    return text[: -len(end)] if phone.get("no_last_line_end") else text


def dexopt_record(form, states):
    """What `dumpsys package dexopt` prints for (package, status, reason)
    entries: "pm" as Android 9 to 13, "art" as Android 14 and later."""
    if form == "art":
        return lines(*(line for package, status, reason in states for line in (
            f"[{package}]", f"  path: /data/app/~~Yq2w==/{package}-Hx1z==/base.apk",
            f"    arm64: [status={status}] [reason={reason}] [primary-abi]",
            f"      [location is /data/app/~~Yq2w==/{package}-Hx1z==/oat/arm64/base.odex]")))
    return lines("", "Dexopt state:", *(line for package, status, reason in states for line in (
        f"  [{package}]", f"    path: /data/app/{package}-1/base.apk",
        f"      arm64: [status={status}] [reason={reason}]",
        f"      arm: [status={status}] [reason={reason}]")))


def compiled(mode, *skipped, lower=()):
    """Each of the stand-in's apps as a compile in `mode` leaves it: those
    skipped as the idle-time compile left them, those lower by the phone's own
    rule compiled as verify."""
    def state(package):
        if package in skipped:
            return (package, "speed-profile", "bg-dexopt")
        return (package, "verify" if package in lower else mode, "cmdline")
    return [state(package) for package in FAKE_PACKAGES]


def fake_device_rows(phones):
    """The rows the stand-in adb lists for its `phones` entries (state, model, serial), as adb 29 lays them out."""
    rows = []
    for number, (state, model, serial) in enumerate(phones, 1):
        fields = f" product:p{number - 1} model:{model} device:d{number - 1}" if model else ""
        rows.append(f"{serial:<22} {state}{fields} transport_id:{number}")
    return lines("List of devices attached", *rows, "")
