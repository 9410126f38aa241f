"""The fake phones' one vocabulary: a scenario describes the phone it wants
once, as a Phone, and the description becomes the stand-in adb's
environment (tests/support/fake_adb, stand_in_env) or the emulated phone's
flags (tests/adb_device/adb_device.py, device_flags).

A setting neither fake phone knows, a value outside a setting's choices, or
a setting the fake phone at hand does not have stops the test with an
error: misspelt and ignored, it would let a test pass without the behaviour
it names."""

from dexopt_states import ANDROIDS, STATES as APP_STATES

MIB = 1 << 10  # space is given in KiB
GIB = 1 << 20


class UnknownSetting(AssertionError):
    """A phone asked for a behaviour no fake phone, or not this one, has."""


def _count(value):
    if isinstance(value, bool) or not isinstance(value, int) or value < 0:
        raise UnknownSetting(f"a count, not {value!r}")
    return str(value)


def _text(value):
    if not isinstance(value, str):
        raise UnknownSetting(f"a text, not {value!r}")
    return value


def _names(value):
    """Package names: a list, so that one name is never taken for its letters."""
    if isinstance(value, str) or not all(isinstance(name, str) for name in value):
        raise UnknownSetting(f"a list of names, not {value!r}")
    return list(value)


def _yes(value):
    if value is not True:
        raise UnknownSetting(f"True, or the setting left out, not {value!r}")
    return "1"


def _one_of(*choices):
    def read(value):
        if value not in choices:
            raise UnknownSetting(f"one of {', '.join(choices)}, not {value!r}")
        return value
    return read


def _android(value):
    if value not in ANDROIDS:
        raise UnknownSetting(f"an Android of 7 to 16, not {value!r}")
    return str(value)


def _held(value):
    """{MODE: COUNT}: in the phone's order, the first apps hold a compile with MODE."""
    if not isinstance(value, dict) or not value or any(mode not in ("speed", "everything") for mode in value):
        raise UnknownSetting(f"{{'speed' or 'everything': a count}}, not {value!r}")
    return [f"{mode}:{_count(count)}" for mode, count in value.items()]


def _app_states(value):
    """{PKG: STATE}: each app's state itself."""
    if not isinstance(value, dict) or any(state not in APP_STATES for state in value.values()):
        raise UnknownSetting(f"{{package: one of {', '.join(APP_STATES)}}}, not {value!r}")
    return [f"{package}={state}" for package, state in value.items()]


def _phones(value):
    """(state, model or None, serial) entries, as FAKE_ADB_PHONES lists them."""
    return ";".join(f"{state},{model or ''},{serial}" for state, model, serial in value)


def _whole_mib(kib):
    if kib % MIB:
        raise UnknownSetting(f"the emulated phone counts space in whole MiB, not {kib} KiB")
    return str(kib // MIB)


def _seconds(ms):
    return str(int(ms) / 1000)


def _each(flag):
    return lambda names: [word for name in names for word in (flag, name)]


def _flag(flag, written=str):
    return lambda value: [flag, written(value)]


def _switch(flag):
    return lambda value: [flag]


def _stand_in_health_form(form):
    if form not in ("android10", "none"):
        raise UnknownSetting(f"the stand-in adb answers as Android 10 and later or not at all, not as {form}")
    return {"FAKE_ADB_NO_HEALTH": "1"} if form == "none" else {}


class Setting:
    """How one setting's value is checked, then written for each fake phone
    (None: that fake phone does not have it)."""

    def __init__(self, read, stand_in=None, device=None):
        self.read, self.stand_in, self.device = read, stand_in, device

    def stand_in_env(self, value):
        if callable(self.stand_in):
            return self.stand_in(value)
        written = value if isinstance(value, str) else ",".join(value) if isinstance(value, list) else value
        return {self.stand_in: written}


# The phone's compile, as both fake phones have it.
SETTINGS = {
    # "pm": Android 7 to 13, a progress line before each app, one verdict
    # line; "art": Android 14 and later, a verdict line after each app.
    "form": Setting(_one_of("pm", "art"), "FAKE_ADB_FORM", _flag("--form")),
    "fail": Setting(_names, "FAKE_ADB_FAIL", _each("--fail-package")),
    # The link breaks once the lines of this many apps are out.
    "cut_after": Setting(_count, "FAKE_ADB_STOP_AFTER", _flag("--vanish-after")),
    # Before each line of output.
    "delay_ms": Setting(_count, "FAKE_ADB_DELAY_MS", _flag("--line-delay", _seconds)),
    # Output let through one write at a time: write k (from 2) waits for the file k here.
    "step_dir": Setting(_text, "FAKE_ADB_STEP_DIR", _flag("--step-dir")),
    # The space, battery and heat the phone reports before a compile.
    "free_kib": Setting(_count, "FAKE_ADB_FREE_KIB", _flag("--free-mib", _whole_mib)),
    "total_kib": Setting(_count, "FAKE_ADB_TOTAL_KIB", _flag("--total-mib", _whole_mib)),
    "battery": Setting(_text, "FAKE_ADB_BATTERY", _flag("--battery")),  # "LEVEL,STATUS,TEMPERATURE"
    "thermal": Setting(_count, "FAKE_ADB_THERMAL", _flag("--thermal-status")),
    "health_hang_ms": Setting(_count, "FAKE_ADB_HEALTH_HANG_MS", _flag("--health-hang", _seconds)),
    # How it answers them: as Android 10 and later, 9, 6, or a shell without them.
    "health_form": Setting(_one_of("android10", "android9", "android6", "none"), _stand_in_health_form,
                           _flag("--health-form")),
    # How many apps the phone has, made up (com.example.app1, ...), instead
    # of its own few; the launcher (com.android.launcher3) as its last app.
    "package_count": Setting(_count, "FAKE_ADB_PACKAGE_COUNT", _flag("--package-count")),
    "launcher": Setting(_yes, "FAKE_ADB_LAUNCHER", _switch("--launcher")),
    # Each app's compile state and the record that tells it: whose Android's
    # form (7 to 13 compile in the "pm" form, 14 and later in "art"); in the
    # phone's order, the apps that hold a compile ({"speed": 4}), then those
    # updated since, set back by a system update, downgraded for room, and
    # undone by --reset; the rest as the phone compiled them at rest. `apps`
    # names an app's state itself ({"com.example.notes": "updated"}). A
    # compile then changes them as the phone does.
    "android": Setting(_android, "FAKE_ADB_ANDROID", _flag("--android")),
    "held": Setting(_held, "FAKE_ADB_HELD", lambda held: [word for mode, count in held.items()
                                                          for word in ("--held", f"{mode}:{count}")]),
    "updated": Setting(_count, "FAKE_ADB_UPDATED", _flag("--updated")),
    "system_updated": Setting(_count, "FAKE_ADB_SYSTEM_UPDATED", _flag("--system-updated")),
    "low_storage": Setting(_count, "FAKE_ADB_LOW_STORAGE", _flag("--low-storage")),
    "undone": Setting(_count, "FAKE_ADB_UNDONE", _flag("--undone")),
    "apps": Setting(_app_states, "FAKE_ADB_APP_STATES", lambda apps: [word for package, state in apps.items()
                                                                      for word in ("--app-state", f"{package}={state}")]),
    # --- only the stand-in adb ---------------------------------------------------
    "adb_exit": Setting(_count, "FAKE_ADB_EXIT"),
    "adb_error": Setting(_text, "FAKE_ADB_ERROR"),  # on stderr, instead of the answer
    "adb_note": Setting(_text, "FAKE_ADB_NOTE"),  # on stderr, before the answer
    "leave_behind_ms": Setting(_count, "FAKE_ADB_LEAVE_BEHIND_MS"),
    "stamp_names": Setting(_yes, "FAKE_ADB_STAMP_NAMES"),
    "output_file": Setting(_text, "FAKE_ADB_OUTPUT_FILE"),  # its bytes after the first app's line
    "chunk_bytes": Setting(_count, "FAKE_ADB_CHUNK_BYTES"),
    "crlf": Setting(_yes, "FAKE_ADB_CRLF"),
    "no_last_line_end": Setting(_yes, "FAKE_ADB_NO_LAST_LINE_END"),
    "cut_serial": Setting(_text, "FAKE_ADB_STOP_SERIAL"),
    "not_found": Setting(_names, "FAKE_ADB_NOT_FOUND"),
    "healed_after": Setting(_count, "FAKE_ADB_HEALED_AFTER"),
    "no_package_list": Setting(_yes, "FAKE_ADB_NO_PACKAGE_LIST"),
    "dexopt_dir": Setting(_text, "FAKE_ADB_DEXOPT_DIR"),
    "dexopt_exit": Setting(_count, "FAKE_ADB_DEXOPT_EXIT"),
    "free_after_kib": Setting(_count, "FAKE_ADB_FREE_AFTER_KIB"),
    "health_serial": Setting(_text, "FAKE_ADB_HEALTH_SERIAL"),
    "phones": Setting(_phones, "FAKE_ADB_PHONES"),
    "fail_serial": Setting(_text, "FAKE_ADB_FAIL_SERIAL"),
    "drop_serial": Setting(_text, "FAKE_ADB_DROP_SERIAL"),
    "pair": Setting(_one_of("paired", "wrong-code", "unreachable", "newer-wrong-code", "no-pair"), "FAKE_ADB_PAIR"),
    "pair_code": Setting(_text, "FAKE_ADB_PAIR_CODE"),
    "connect": Setting(_one_of("connected", "already", "auth", "refused", "timeout", "windows-refused"),
                       "FAKE_ADB_CONNECT"),
    # --- only the emulated phone -------------------------------------------------
    "unauthorized": Setting(_yes, device=_switch("--unauthorized")),
    "model": Setting(_text, device=_flag("--model")),
    "skip_compile": Setting(_yes, device=_switch("--skip-compile")),
    "debuggable": Setting(_names, device=_each("--debuggable")),
    "uninstall_on_replug": Setting(_names, device=_each("--uninstall-on-replug")),
    "vanish_again": Setting(_yes, device=_switch("--vanish-again")),
    "app_kib": Setting(_count, device=_flag("--app-mib", _whole_mib)),
    # The user's apps, listed, resolved and started cold (timing how fast
    # they start): the stand-in takes their names, the emulated phone how
    # many of its own list it has.
    "user_apps": Setting(_names, "FAKE_ADB_USER_APPS"),
    "user_app_count": Setting(_count, device=_flag("--user-apps")),
    "start_form": Setting(_one_of("new", "old"), "FAKE_ADB_START_FORM", _flag("--start-form")),
    "start_timeout": Setting(_text, "FAKE_ADB_START_TIMEOUT", _flag("--start-times-out")),
    "start_hang_ms": Setting(_count, "FAKE_ADB_START_HANG_MS", _flag("--start-hang", _seconds)),
    "locked": Setting(_yes, "FAKE_ADB_LOCKED", _switch("--locked")),
    "lock_unsaid": Setting(_yes, device=_switch("--lock-unsaid")),
    "no_launcher": Setting(_names, device=_each("--no-launcher")),
    "vanish_at_start": Setting(_count, device=_flag("--vanish-at-start")),
    "start_unhelped": Setting(_names, device=_each("--start-unhelped")),
}

def _setting(name):
    if name not in SETTINGS:
        raise UnknownSetting(f"no fake phone has the setting {name!r}")
    return SETTINGS[name]


class Phone:
    """One phone as a scenario wants it; a | b has the settings of both, b's where both set one."""

    def __init__(self, **settings):
        self.values = {}
        for name, value in settings.items():
            try:
                self.values[name] = _setting(name).read(value)
            except UnknownSetting as wrong:
                raise UnknownSetting(f"{name}: {wrong}" if name in SETTINGS else str(wrong)) from None
        self.settings = settings
        android = settings.get("android")
        if android is not None and (android >= 14) != (settings.get("form", "pm") == "art"):
            raise UnknownSetting(f"Android {android} compiles in the {'art' if android >= 14 else 'pm'} form: {self!r}")
        if android == 7 and settings.get("low_storage"):
            raise UnknownSetting(f"Android 7 never downgrades an app: {self!r}")

    def __or__(self, other):
        return Phone(**{**self.settings, **other.settings})

    def __repr__(self):
        return "Phone(" + ", ".join(f"{name}={value!r}" for name, value in self.settings.items()) + ")"

    def get(self, name, default=None):
        _setting(name)
        return self.settings.get(name, default)

    def stand_in_env(self):
        """The stand-in adb's environment for this phone."""
        env = {}
        for name, value in self.values.items():
            if SETTINGS[name].stand_in is None:
                raise UnknownSetting(f"the stand-in adb has no setting {name!r}: {self!r}")
            env.update(SETTINGS[name].stand_in_env(value))
        return env

    def device_flags(self):
        """adb_device.py's flags for this phone."""
        flags = []
        for name, value in self.settings.items():
            if SETTINGS[name].device is None:
                raise UnknownSetting(f"the emulated phone has no setting {name!r}: {self!r}")
            flags += SETTINGS[name].device(value)
        return flags


ART = Phone(form="art")  # Android 14 and later


def failing(*packages):
    return Phone(fail=list(packages))
