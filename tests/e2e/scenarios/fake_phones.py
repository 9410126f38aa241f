"""The fake phones' vocabulary fails loudly: a misspelt setting, a value
outside a setting's choices, or one the fake phone at hand does not have
stops the test, in the description and in the stand-in adb itself."""

import contextlib
import io
import subprocess

from checks import Scenarios, check, check_equal, report
from phone import Phone, UnknownSetting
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
