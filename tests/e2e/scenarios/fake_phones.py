"""The fake phones' vocabulary fails loudly: a misspelt setting, a value
outside a setting's choices, or one the fake phone at hand does not have
stops the test, in the description and in the stand-in adb itself."""

import contextlib
import io
import os
import subprocess

import dexopt_states
from checks import Scenarios, check, check_equal, report
from phone import ANDROIDS, Phone, UnknownSetting
from texts import PRESS_ENTER, TITLE, menu

SCENARIOS = Scenarios()
scenario = SCENARIOS

# Descriptions no fake phone can be: what the error names.
WRONG_DESCRIPTIONS = [
    (lambda: Phone(fial=["com.android.phone"]), "'fial'"),
    (lambda: Phone(form="arts"), "arts"),
    (lambda: Phone(fail="com.android.phone"), "a list of names"),
    (lambda: Phone(cut_after="2"), "a count"),
    (lambda: Phone(crlf=1), "True"),
    (lambda: Phone(connect="refuse"), "refuse"),
    (lambda: Phone(unauthorized=True).stand_in_env(), "the stand-in adb has no setting 'unauthorized'"),
    (lambda: Phone(health_form="android9").stand_in_env(), "android9"),
    (lambda: Phone(crlf=True).device_flags(), "the emulated phone has no setting 'crlf'"),
]

# Set past any description, each a setting the stand-in does not have, or
# a value it has no answer for.
WRONG_VARIABLES = [("FAKE_ADB_FIAL", "com.android.phone"), ("FAKE_ADB_FORM", "arts"), ("FAKE_ADB_CONNECT", "refuse")]


def refused(description):
    try:
        description()
    except UnknownSetting as error:
        return str(error)
    return None


@scenario
def misspelt_phone_setting_fails_the_test(ws):
    for description, named in WRONG_DESCRIPTIONS:
        error = refused(description)
        check(error is not None and named in error, f"the error names {named}: {error!r}")
    error = refused(lambda: ws.start(FAKE_ADB_FAIL="com.android.phone"))
    check(error is not None and "FAKE_ADB_FAIL" in error, f"the stand-in's settings by hand: {error!r}")
    for name, value in WRONG_VARIABLES:
        called = subprocess.run([*ws.stand_in(), "devices", "-l"], env={**ws.env, name: value}, capture_output=True,
                                timeout=60)
        check_equal(called.returncode, 86, f"the stand-in's exit status with {name}={value}")
        check(name.encode() in called.stderr, f"the stand-in names {name} on stderr: {called.stderr!r}")
        check(called.stdout == b"", f"the stand-in answered all the same: {called.stdout!r}")
    check_equal(len(ws.stand_in_refusals()), len(WRONG_VARIABLES), "the refusals the stand-in recorded")
    # Through Kestrova, which only sees adb fail: the run that made such a
    # call fails, whatever the screens it saw.
    ws.env["FAKE_ADB_FIAL"] = "com.android.phone"
    term = ws.start()
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("1")
    term.wait_for(lambda: term.screen().endswith(PRESS_ENTER.encode() + b"\n"), "the connection check's prompt")
    with contextlib.redirect_stdout(io.StringIO()) as said:
        status = report("a_passing_scenario", lambda: None, ws.stand_in_refusals)
    check_equal(status, 1, f"the status of a scenario that passed with a refused setting: {said.getvalue()!r}")
    check("FAKE_ADB_FIAL" in said.getvalue(), f"the failure names the setting: {said.getvalue()!r}")
    ws.forget_refusals()  # this scenario's own, which it meant


# --- each app's compile state ---------------------------------------------------

def stand_in_says(ws, phone, *words, stdin=b""):
    called = subprocess.run([*ws.stand_in(), "shell", *words], input=stdin, env={**ws.env, **phone.stand_in_env()},
                            capture_output=True, timeout=60)
    return called.stdout, called.returncode


@scenario
def stand_in_tells_each_state_as_the_emulated_phone_does(ws):
    """The record, before and after a compile, on each Android: the same
    bytes as the emulated phone's table (dexopt_states.py) gives."""
    record = ("-n", "dumpsys", "-t", "60", "package", "dexopt")
    for android in ANDROIDS:
        events = dict(updated=1, system_updated=1, undone=1) | ({} if android == 7 else dict(low_storage=1))
        phone = Phone(package_count=5, launcher=True, android=android, form="art" if android >= 14 else "pm",
                      held={"speed": 1, "everything": 1}, **events)
        apps = [f"com.example.app{n}" for n in range(1, 6)] + ["com.android.launcher3"]
        states = ["speed", "everything", "updated", "system-updated"] + (["low-storage"] if android > 7 else [])
        states += ["undone", "never", "never"][:len(apps) - len(states)]
        kept = os.path.join(ws.record, "app-states.txt")
        if os.path.exists(kept):
            os.remove(kept)
        check_equal(stand_in_says(ws, phone, *record), (dexopt_states.record(android, list(zip(apps, states))).encode(),
                                                        0), f"the record of Android {android}")
        stand_in_says(ws, phone, stdin=b"cmd package compile -m everything -f -a; echo kestrova-end:$?\n")
        compiled = ["everything"] * 5 + ["shell:speed-profile" if android == 14 else "everything"]
        check_equal(stand_in_says(ws, phone, *record),
                    (dexopt_states.record(android, list(zip(apps, compiled))).encode(), 0),
                    f"the record of Android {android} once compiled")
        stand_in_says(ws, phone, stdin=b"cmd package compile -m speed -f com.example.app2; echo kestrova-end:$?\n")
        answer = (dexopt_states.art_dump(android, "com.example.app2", "speed").encode(), 0) if android >= 14 else (
            b"Unknown command: art\n", 255)
        check_equal(stand_in_says(ws, phone, "-n", "pm", "art", "dump", "com.example.app2"), answer,
                    f"pm art dump on Android {android}, the app compiled alone")


@scenario
def stand_in_refuses_states_its_phone_cannot_have(ws):
    wrong = [({"FAKE_ADB_HELD": "speed:4"}, "of the phone's 3"),
             ({"FAKE_ADB_APP_STATES": "com.example.gone=updated"}, "no app com.example.gone"),
             ({"FAKE_ADB_APP_STATES": "com.example.notes=compiled"}, "no app state compiled"),
             ({"FAKE_ADB_ANDROID": "14"}, "FAKE_ADB_ANDROID"),
             ({"FAKE_ADB_ANDROID": "7", "FAKE_ADB_LOW_STORAGE": "1"}, "Android 7 never downgrades")]
    for env, named in wrong:
        called = subprocess.run([*ws.stand_in(), "shell", "-n", "dumpsys", "package", "dexopt"], env={**ws.env, **env},
                                capture_output=True, timeout=60)
        check_equal(called.returncode, 86, f"the stand-in's exit status with {env}")
        check(named.encode() in called.stderr, f"the stand-in names {named} on stderr: {called.stderr!r}")
    check_equal(len(ws.stand_in_refusals()), len(wrong), "the refusals the stand-in recorded")
    ws.forget_refusals()
