"""Each app's compile state, in the words the fake phones share
(phone.py), and the lines the phone's record prints for it in the form of
each Android: the emulated phone prints them (tests/adb_device), the
stand-in adb the same (tests/support/fake_adb/holds.c).

A state is one of the events that set an app's code:
  "speed", "everything"  compiled from the shell with that mode, and kept
  "updated"        the app was updated since: the install filter
  "system-updated" a system or ART update set it back
  "low-storage"    the phone downgraded it, unused, to free room
  "undone"         `cmd package compile --reset` put the install filter back
  "never"          as the phone compiled it itself, at rest
or "shell:FILTER": compiled from the shell and left with FILTER by the
phone's own rule (a debuggable app: verify; Android 14's launcher and
System UI: speed-profile).

The record's forms: Android 7 prints the oat file's filter and status per
instruction set, 8 per code path and ABI, neither a reason; 9 to 13 print
"[status=FILTER] [reason=REASON]" under "Dexopt state:", 7 to 12 cutting
lines at 120 columns; 14 and later (ART Service) mark the primary ABI and
the artifacts' location, and print one app alone for `pm art dump PKG`.
"""

STATES = ("speed", "everything", "updated", "system-updated", "low-storage", "undone", "never")
ANDROIDS = tuple(range(7, 17))
UP_TO_DATE = "kOatUpToDate"
WRAP = 120  # Android 7 to 12 cut longer lines here
HOME_APPS = ("com.android.systemui", "com.android.launcher3")


def check(android, state):
    """None, or why this Android has no such state."""
    if android not in ANDROIDS:
        return "Android %s is none of 7 to 16" % android
    if state not in STATES and not state.startswith("shell:"):
        return "no state %r (one of %s)" % (state, ", ".join(STATES))
    if state == "low-storage" and android == 7:
        return "Android 7 never downgrades an app"
    return None


def compiled(android, package, mode, debuggable):
    """The state a compile from the shell with `mode` leaves."""
    if debuggable:
        return "shell:" + ("interpret-only" if android == 7 else "quicken" if android == 8 else "verify")
    if android == 14 and package in HOME_APPS:
        return "shell:speed-profile"
    return "shell:" + mode if mode not in ("speed", "everything") else mode


def entry(android, state):
    """(filter, reason) as the record prints it; on 7 and 8 (filter, oat status)."""
    if state in ("speed", "everything"):
        return state, UP_TO_DATE if android <= 8 else "cmdline"
    if state.startswith("shell:"):
        return state[len("shell:"):], UP_TO_DATE if android <= 8 else "cmdline"
    if android <= 8:
        install = "interpret-only" if android == 7 else "quicken"
        return {
            "updated": (install, UP_TO_DATE),
            "system-updated": ("speed", "kOatOutOfDate" if android == 7 else "kOatBootImageOutOfDate"),
            "low-storage": ("quicken", UP_TO_DATE),
            "undone": (install, UP_TO_DATE),
            "never": ("speed-profile", UP_TO_DATE),
        }[state]
    if state == "updated":
        return "speed-profile", "install" if android <= 13 else "install-dm"
    if state == "system-updated":
        if android <= 11:
            return "run-from-apk-fallback", "cmdline"
        return {15: ("speed-profile", "ab-ota"), 16: ("verify", "vdex-dm")}.get(android, ("verify", "vdex"))
    if state == "low-storage":
        return "verify", "inactive"
    if state == "undone":
        if android <= 13:
            return "speed-profile", "cmdline"
        return ("verify", "install") if android == 16 else ("speed-profile", "install")
    return "speed-profile", "bg-dexopt"


def wrapped(line, android):
    """The line as the phone prints it: Android 7 to 12 go on past 120
    columns on the next line, at the same indent."""
    if android > 12:
        return [line]
    indent = " " * (len(line) - len(line.lstrip(" ")))
    out = []
    while len(line) > WRAP:
        out.append(line[:WRAP])
        line = indent + line[WRAP:]
    return out + [line]


def app_lines(android, package, state, indent=""):
    """One app's lines in the record."""
    filter_, second = entry(android, state)
    apk = "/data/app/%s-1/base.apk" % package if android <= 8 else "/data/app/~~Kq2w==/%s-Hx1z==/base.apk" % package
    odex = apk.replace("base.apk", "oat/arm64/base.odex")
    if android == 7:
        lines = ["  [%s]" % package, "    Instruction Set: arm64", "      path: " + apk,
                 "      status: %s [compilation_filter=%s, status=%s]" % (odex, filter_, second)]
    elif android == 8:
        lines = ["  [%s]" % package, "    path: " + apk,
                 "      arm64: %s[status=%s, compilation_filter=%s]" % (odex, second, filter_)]
    elif android <= 13:
        lines = ["  [%s]" % package, "    path: " + apk, "      arm64: [status=%s] [reason=%s]" % (filter_, second)]
    else:
        lines = [indent + "[%s]" % package, indent + "  path: " + apk,
                 indent + "    arm64: [status=%s] [reason=%s] [primary-abi]" % (filter_, second),
                 indent + "      [location is %s]" % odex]
    return [piece for line in lines for piece in wrapped(line, android)]


def record(android, states):
    """`dumpsys package dexopt` for the apps' states, in their order: 9 to
    13 after a blank line, 16 naming the runtime's collector after them."""
    body = [line for package, state in states for line in app_lines(android, package, state, "  ")]
    head = ["", "Dexopt state:"] if 9 <= android <= 13 else ["Dexopt state:"]
    tail = ["", "Current GC: CollectorTypeCMC"] if android == 16 else []
    return "".join(line + "\n" for line in head + body + tail)


def art_dump(android, package, state):
    """`pm art dump PKG` (Android 14 and later): the one app, unindented."""
    return "".join(line + "\n" for line in app_lines(android, package, state))
