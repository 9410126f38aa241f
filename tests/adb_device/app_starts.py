"""The emulated phone's apps as a user opens them: `cmd package list
packages -3` lists the apps the user installed, `cmd package
resolve-activity --brief PKG` names each one's launcher activity, `am start
-W -S -n PKG/CLASS` stops the app and starts it cold, reporting how long it
took, and `input keyevent` presses a key. `dumpsys power` and `dumpsys
window policy` tell whether the screen is on and unlocked.

A cold start takes each app's own time, 30 % less once the app is compiled
in speed or everything (the compiler's state, as a compile left it), with
a few milliseconds of noise; the report takes the form of Android 10 and
later (LaunchState) or, with --start-form old, of Android 7 to 9 (ThisTime).
"""

import random
import time

# The apps a user installed, with how long each takes to start cold while
# it is compiled as an idle-time compile leaves it.
USER_APPS = [
    ("com.tencent.mm", ".ui.LauncherUI", 900),
    ("com.taobao.taobao", "com.taobao.tao.welcome.Welcome", 1200),
    ("tv.danmaku.bili", "tv.danmaku.bili.MainActivityV2", 800),
    ("com.sina.weibo", ".SplashActivity", 1000),
    ("org.example.reader", ".MainActivity", 700),
    ("org.example.puzzle", ".Start", 600),
]
FAST_FILTERS = ("speed", "everything")
NOISE_MS = 8


def add_arguments(parser):
    parser.add_argument("--user-apps", type=int, default=0,
                        help="this many apps the user installed, each with a launcher activity and a start time")
    parser.add_argument("--start-form", choices=["new", "old"], default="new",
                        help="am start -W as Android 10 and later (LaunchState) or 7 to 9 (ThisTime) report it")
    parser.add_argument("--start-times-out", action="append", default=[],
                        help="this app never shows its first frame: am says Status: timeout")
    parser.add_argument("--no-launcher", action="append", default=[],
                        help="this app has no launcher activity")
    parser.add_argument("--locked", action="store_true", help="the lock screen is up")
    parser.add_argument("--lock-unsaid", action="store_true",
                        help="the lock screen is up, but dumpsys does not say so (am still starts apps WARM)")
    parser.add_argument("--vanish-at-start", type=int,
                        help="unplugged when am is asked for this cold start (from 1)")
    parser.add_argument("--start-unhelped", action="append", default=[],
                        help="this app starts as slowly once compiled (its start waits for the network, say)")
    parser.add_argument("--start-hang", type=float, default=0.0,
                        help="seconds each cold start takes before am reports it")


class AppStarts:
    def __init__(self, compiler, args):
        self.compiler = compiler
        self.apps = {package: (activity, millis) for package, activity, millis in USER_APPS[:args.user_apps]}
        self.form = args.start_form
        self.times_out = set(args.start_times_out)
        self.no_launcher = set(args.no_launcher)
        self.locked = args.locked
        self.lock_unsaid = args.lock_unsaid
        self.vanish_at = args.vanish_at_start
        self.hang = args.start_hang
        self.unhelped = set(args.start_unhelped)
        self.starts = 0
        # The user's apps are the phone's packages too: a compile compiles them.
        for package in self.apps:
            compiler.packages.append(package)
            compiler.states[package] = "never"

    def answer(self, words, say_out):
        """The exit status of a command of these; None for any other."""
        if words == ["cmd", "package", "list", "packages", "-3"]:
            user_apps = [package for package in self.compiler.packages if not package.startswith("com.android.")]
            say_out("".join("package:%s\n" % package for package in user_apps))
            return 0
        if words[:4] == ["cmd", "package", "resolve-activity", "--brief"] and len(words) == 5:
            return self.resolve(words[4], say_out)
        if words[:4] == ["am", "start", "-W", "-S"] and words[4:5] == ["-n"] and len(words) == 6:
            return self.start(words[5], say_out)
        if words[:2] == ["input", "keyevent"]:
            return 0
        if words == ["dumpsys", "power"]:
            say_out("POWER MANAGER (dumpsys power)\n\nPower Manager State:\n  mDirty=0x0\n"
                    "  mWakefulness=Awake\n  mWakefulnessChanging=false\n  mIsPowered=true\n")
            return 0
        if words == ["dumpsys", "window", "policy"]:
            say_out("WINDOW MANAGER POLICY STATE (dumpsys window policy)\n"
                    "    mShowingDream=false mDreamingLockscreen=%s\n    KeyguardServiceDelegate\n"
                    "      showing=%s\n      showingAndNotOccluded=%s\n"
                    % (("true",) * 3 if self.locked else ("false",) * 3))
            return 0
        return None

    def resolve(self, package, say_out):
        if package not in self.apps or package in self.no_launcher:
            say_out("No activity found\n")
            return 0
        say_out("priority=0 preferredOrder=0 match=0x108000 specificIndex=-1 isDefault=false\n%s/%s\n"
                % (package, self.apps[package][0]))
        return 0

    def start(self, component, say_out):
        self.starts += 1
        if self.vanish_at is not None and self.starts >= self.vanish_at:
            self.compiler.vanish()
            return 255
        package, _, activity = component.partition("/")
        if package not in self.apps or activity != self.apps[package][0]:
            say_out("Starting: Intent { cmp=%s }\nError type 3\n"
                    "Error: Activity class {%s} does not exist.\n" % (component, component))
            return 1
        say_out("Stopping: %s\nStarting: Intent { cmp=%s }\n" % (package, component))
        time.sleep(self.hang)
        if package in self.times_out:
            say_out("Status: timeout\n%sActivity: %s\nWaitTime: 10008\nComplete\n"
                    % ("LaunchState: UNKNOWN (0)\n" if self.form == "new" else "", component))
            return 0
        millis = self.cold_start(package)
        if self.form == "new":
            say_out("Status: ok\nLaunchState: %s\nActivity: %s\nTotalTime: %d\nWaitTime: %d\nComplete\n"
                    % ("WARM" if self.locked or self.lock_unsaid else "COLD", component, millis, millis + 15))
        else:
            say_out("Status: ok\nActivity: %s\nThisTime: %d\nTotalTime: %d\nWaitTime: %d\nComplete\n"
                    % (component, millis - 40, millis, millis + 15))
        return 0

    def cold_start(self, package):
        with self.compiler.lock:
            filter_ = self.compiler.filter_of(package)
        faster = filter_ in FAST_FILTERS and package not in self.unhelped
        millis = self.apps[package][1] * (0.7 if faster else 1.0)
        return int(millis + random.uniform(-NOISE_MS, NOISE_MS))
