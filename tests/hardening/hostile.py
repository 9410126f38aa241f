"""Kestrova fed what no user means to feed it: hostile console input and a
hostile working directory, through the real binary. Each case checks the
screens, the exit status and every file left in the working directory."""

import os
import random
import shutil
import stat

from checks import Scenarios, check, check_equal
from phone import Phone
from phone_output import FAKE_COMPILE_OUTPUT, FAKE_DEVICES
from piped import PipedRun
from texts import (
    CLEAR, COMPILE_DONE, COMPILING, EVERYTHING_SCRIPT, HELP_PAGE, INVALID_CHOICE, PRESS_ENTER, SETTINGS_ON,
    SPEED_SCRIPT, START_TIMES_OFFER, compile_failed, compiled_calls, lines, menu, ready_line, screen_ends_with,
    holds_calls, screen_pattern, script_not_written,
    settings_not_saved,
)

CASES = Scenarios()
case = CASES  # registers a case: @case
MIB = 1 << 20


class CannotRunHere(Exception):
    pass


def check_output(actual, expected, what):
    """check_equal for outputs of megabytes: a failure shows both ends."""
    def summary(data):
        return f"{len(data)} bytes: {bytes(data[:300])!r} ... {bytes(data[-300:])!r}"
    check(actual == expected, f"{what}: expected {summary(expected)}, got {summary(actual)}")


def start(ws, **kwargs):
    run = PipedRun(ws, **kwargs)
    ws.terminals.append(run)  # ended with the workspace
    return run


def last_screen(run):
    return bytes(run.output.split(CLEAR)[-1])


def snapshot(folder):
    """Every entry below `folder`: a file's bytes, None for a folder, and
    what a link points to or what kind of special file it is."""
    found = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            mode = os.lstat(path).st_mode
            if stat.S_ISLNK(mode):
                entry = ("link", os.readlink(path))
            elif stat.S_ISDIR(mode):
                entry = None
            elif stat.S_ISREG(mode):
                with open(path, "rb") as file:
                    entry = file.read()
            else:
                entry = ("special", stat.S_IFMT(mode))
            found[os.path.relpath(path, folder)] = entry
    return found


def check_files(ws, before, changed, what):
    """The working directory is `before` with only the entries of `changed`
    added or replaced."""
    check_equal(snapshot(ws.work), {**before, **changed}, f"files after {what}")


# --- hostile console input -------------------------------------------------------

CHOICES = {b"1", b"2", b"3", b"4", b"5"}

# Pieces that have upset console programs: invalid and overlong UTF-8, a
# lone surrogate, NUL and other control bytes, terminal escape sequences,
# CR without LF, byte order marks, full-width digits, and the choices
# themselves next to something that makes them invalid.
PIECES = [
    b"\xff", b"\xfe\xff", b"\xc3\x28", b"\xe2\x82", b"\xf0\x9f\x98", b"\xed\xa0\x80", b"\xc0\x80", b"\xf8\x88\x80\x80\x80",
    b"\x00", b"\x01", b"\x04", b"\x07", b"\x08", b"\x0b", b"\x0c", b"\x1a", b"\x7f", b"\t",
    b"\x1b[2J", b"\x1b[H", b"\x1b]0;pwned\x07", b"\x1bc", b"\x1b[6n", b"\x1b[?1049h", b"\x9b31m",
    b"\r", b"\r\r", b" ", b"   ", "\uff13".encode(), "\ufeff".encode(), "编译".encode(),
    b"1", b"2", b"3", b"4", b"5", b"0", b"-", b".",
]


def chooses_something(line):
    """Whether the program would take `line` as a menu choice: one CR before
    the line end belongs to the line end, blanks around do not count."""
    if line.endswith(b"\r"):
        line = line[:-1]
    return line.strip(b" ") in CHOICES


def random_line(rng):
    if rng.random() < 0.5:
        line = b"".join(rng.choice(PIECES) for _ in range(rng.choice([1, 2, 3, 5, 12, 60])))
    else:
        line = rng.randbytes(rng.choice([0, 1, 2, 7, 80, 4000])).replace(b"\n", b"")
    return line


def random_invalid_line(rng):
    while chooses_something(line := random_line(rng)):
        pass
    return line


def invalid_passes(count):
    """What `count` passes with an invalid choice line write, after the first menu."""
    return (CLEAR + INVALID_CHOICE + CLEAR + menu("ON")) * count


@case
def random_lines_each_get_the_invalid_choice_screen(ws):
    seed = random.randrange(1 << 32)
    rng = random.Random(seed)
    count = 3000
    # Each choice line is followed by the line that answers "press Enter",
    # which is discarded whatever it holds.
    typed = b"".join(random_invalid_line(rng) + b"\n" + random_line(rng) + b"\n" for _ in range(count))
    run = start(ws)
    run.send_in_background(typed).join()
    run.end_input()
    check_equal(run.wait_exit(), 0, f"exit status (seed {seed})")
    check_output(bytes(run.output), menu("ON") + invalid_passes(count), f"screens (seed {seed})")
    check_equal(ws.read("Kestrova-setting"), SETTINGS_ON, "settings file")
    check_equal(ws.adb_calls(), [], "adb calls")


def odd_lines():
    """Choice lines no terminal would pass on unchanged, each with its Enter line."""
    return [
        (os.urandom(6 * MIB).replace(b"\n", b"\xff"), b""),
        (b"\r" * (6 * MIB), b"\r" * (3 * MIB)),
        (b"\x00" * (6 * MIB), b"\x00" * (6 * MIB)),
        (b"4" * (4 * MIB), b" " * (4 * MIB)),
        (b"4\r\r", b"\r"),
        (b"\r4", b""),
        (b"1\r2\r3\r4\r5", b"5\r5\r5"),
    ]


@case
def lines_of_megabytes_and_lone_carriage_returns_are_invalid_choices(ws):
    lines_sent = odd_lines()
    run = start(ws)
    run.send_in_background(b"".join(line + b"\n" + enter + b"\n" for line, enter in lines_sent)).join()
    # The last line has only CRs and no LF before the input ends.
    run.send(b"2\r3\r")
    run.end_input()
    check_equal(run.wait_exit(), 0, "exit status")
    check_output(bytes(run.output), menu("ON") + invalid_passes(len(lines_sent)) + CLEAR + INVALID_CHOICE, "screens")
    check_equal(ws.adb_calls(), [], "adb calls")


def make_folder(name):
    return lambda ws: os.mkdir(ws.path(name))


# Where the input may end: (what, preparation, environment, input, the
# screen that must be the last thing written).
END_OF_INPUT_AT = [
    ("the first menu", None, {}, b"", menu("ON")),
    ("the first menu, after a partial line", None, {}, b"x\nEnter without line end", menu("ON")),
    ("the invalid-choice screen", None, {}, b"x\n", INVALID_CHOICE),
    ("the help page, chosen on a last line without line end", None, {}, b"4", HELP_PAGE),
    ("the connection check", None, {}, b"1\n", FAKE_DEVICES + lines(ready_line(1), "", START_TIMES_OFFER, PRESS_ENTER)),
    ("the completion screen, sound playing", lambda ws: ws.add_sound_file(), {}, b"2\n", COMPILE_DONE),
    ("a failed compile", None, Phone(adb_exit=1).stand_in_env(), b"3\n",
     COMPILING + FAKE_COMPILE_OUTPUT + compile_failed(1)),
    ("a script that cannot be written", make_folder("Speed.txt"), {}, b"3\n",
     script_not_written("Speed.txt", "Is a directory")),
    ("settings that cannot be saved", make_folder("Kestrova-setting"), {}, b"5\n",
     settings_not_saved("Is a directory")),
    ("the menu after a toggle", None, {}, b"5\n", menu("OFF")),
]


@case
def end_of_input_on_any_screen_ends_with_status_zero(ws):
    for what, prepare, env, typed, screen in END_OF_INPUT_AT:
        shutil.rmtree(ws.work)
        os.mkdir(ws.work)
        if prepare:
            prepare(ws)
        run = start(ws, **env)
        run.send(typed)
        run.end_input()
        check_equal(run.wait_exit(), 0, f"exit status at end of input on {what}")
        check_equal(last_screen(run), screen, f"last screen, on {what}")


def passes_of_every_kind(count, rng):
    """Menu passes that run no command: help, toggle and invalid choices."""
    kinds = [b"4\n\n", b"5\n", b"x\n\n", b"\x1b[2J\x00\xff\n\r\n"]
    return b"".join(rng.choice(kinds) for _ in range(count))


def peak_memory_after(ws, passes):
    run = start(ws, keep_output=False)
    run.send_in_background(passes_of_every_kind(passes, random.Random(passes)))
    run.wait_for_menus(passes + 1)
    peak = run.peak_resident_kib()
    run.end_input()
    check_equal(run.wait_exit(), 0, f"exit status after {passes} passes")
    return peak


@case
def memory_does_not_grow_with_the_number_of_passes(ws):
    few = peak_memory_after(ws, 2000)
    many = peak_memory_after(ws, 20000)
    # Generous: each pass allocates and frees; only what is kept could grow.
    check(many <= few + 2048, f"peak memory {few} KiB after 2000 passes, {many} KiB after 20000")


# --- hostile working directory -----------------------------------------------------


def passes(run, count, typed):
    """Types `typed` and waits until `count` menus have been drawn in all."""
    run.send(typed)
    run.wait_for_menus(count)


@case
def settings_file_as_a_folder_gives_defaults_and_a_clear_error(ws):
    os.mkdir(ws.path("Kestrova-setting"))
    ws.write("Kestrova-setting/mine.txt", b"keep")
    before = snapshot(ws.work)
    run = start(ws)
    passes(run, 1, b"")
    check_equal(last_screen(run), menu("ON"), "menu with the defaults")
    run.send(b"5\n")
    passes(run, 2, b"\n")
    check_equal(run.output.split(CLEAR)[-2], settings_not_saved("Is a directory"), "the error")
    check_equal(last_screen(run), menu("ON"), "menu after the failed toggle")
    run.end_input()
    check_equal(run.wait_exit(), 0, "exit status")
    check_files(ws, before, {}, "a toggle that could not save")


# Names that open but never end: (what, how it is made).
ENDLESS_SETTINGS = [
    ("a FIFO nobody writes to", lambda path: os.mkfifo(path)),
    ("a link to /dev/zero", lambda path: os.symlink("/dev/zero", path)),
]


@case
def settings_file_without_an_end_gives_defaults_and_stays(ws):
    for what, make in ENDLESS_SETTINGS:
        shutil.rmtree(ws.work)
        os.mkdir(ws.work)
        make(ws.path("Kestrova-setting"))
        before = snapshot(ws.work)
        run = start(ws, timeout=15)
        passes(run, 2, b"4\n\n")
        check_equal(last_screen(run), menu("ON"), f"menu with the settings name on {what}")
        run.send(b"5\n")
        passes(run, 3, b"\n")
        check_equal(run.output.split(CLEAR)[-2], settings_not_saved("Not a regular file"), f"toggle on {what}")
        run.end_input()
        check_equal(run.wait_exit(), 0, "exit status")
        check_files(ws, before, {}, f"a run with the settings name on {what}")


@case
def script_file_as_a_fifo_is_reported_and_adb_not_run(ws):
    os.mkfifo(ws.path("Everything.txt"))
    run = start(ws, timeout=15)
    passes(run, 2, b"2\n\n")
    check_equal(run.output.split(CLEAR)[-2], script_not_written("Everything.txt", "Not a regular file"), "the error")
    check_equal(ws.adb_calls(), [], "adb calls")
    run.end_input()
    check_equal(run.wait_exit(), 0, "exit status")


SCRIPTS = [("2", "Everything.txt", EVERYTHING_SCRIPT, "3", "Speed.txt", SPEED_SCRIPT),
           ("3", "Speed.txt", SPEED_SCRIPT, "2", "Everything.txt", EVERYTHING_SCRIPT)]


@case
def script_file_as_a_folder_is_reported_and_adb_not_run(ws):
    for blocked_choice, blocked, _, other_choice, other, other_command in SCRIPTS:
        shutil.rmtree(ws.work)
        os.mkdir(ws.work)
        os.mkdir(ws.path(blocked))
        ws.write(f"{blocked}/mine.txt", b"keep")
        open(os.path.join(ws.record, "calls.txt"), "w").close()
        before = snapshot(ws.work)
        run = start(ws)
        passes(run, 2, blocked_choice.encode() + b"\n\n")
        check_equal(run.output.split(CLEAR)[-2], script_not_written(blocked, "Is a directory"), f"the error for {blocked}")
        check_equal(ws.adb_calls(), [], f"adb calls with {blocked} blocked")
        passes(run, 3, other_choice.encode() + b"\n\n")
        check_equal(ws.adb_calls(), ["devices -l"] + compiled_calls(),
                    f"adb calls after choosing {other_choice}")
        run.end_input()
        check_equal(run.wait_exit(), 0, "exit status")
        check_files(ws, before, {"Kestrova-setting": SETTINGS_ON, other: other_command}, f"{blocked} as a folder")


def read_only_run(ws, **kwargs):
    """Kestrova with its working directory mounted read-only, in a mount
    namespace of its own: nothing outside sees the mount."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        raise CannotRunHere("needs root and unshare for a private read-only mount")
    script = 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0" && cd "$0" && exec "$1"'
    return start(ws, argv=["unshare", "--mount", "--", "/bin/sh", "-c", script, ws.work, ws.kestrova], **kwargs)


@case
def read_only_working_directory_with_nothing_in_it(ws):
    run = read_only_run(ws)
    passes(run, 1, b"")
    check_equal(bytes(run.output), menu("ON"), "first menu, on the defaults")
    passes(run, 2, b"5\n\n")
    check_equal(run.output.split(CLEAR)[-2], settings_not_saved("Read-only file system"), "toggle error")
    passes(run, 3, b"2\n\n")
    check_equal(run.output.split(CLEAR)[-2], script_not_written("Everything.txt", "Read-only file system"),
                "compile error")
    passes(run, 4, b"1\n\n")
    check_equal(run.output.split(CLEAR)[-2], FAKE_DEVICES + lines(ready_line(1), "", START_TIMES_OFFER, PRESS_ENTER), "connection check")
    check_equal(last_screen(run), menu("ON"), "menu at the end")
    run.end_input()
    check_equal(run.wait_exit(), 0, "exit status")
    check_equal(ws.adb_calls(), ["devices -l", *holds_calls("FAKE0001")], "adb calls")
    check_files(ws, {}, {}, "a run in a read-only folder")


@case
def read_only_working_directory_keeps_its_files(ws):
    ws.write("Kestrova-setting", b'{"NotificationSound":"OFF"}')
    ws.write("Speed.txt", b"an old script\n")
    before = snapshot(ws.work)
    run = read_only_run(ws)
    passes(run, 2, b"5\n\n")
    check_equal(run.output.split(CLEAR)[-2], settings_not_saved("Read-only file system"), "toggle error")
    check_equal(last_screen(run), menu("OFF"), "menu still on the file's value")
    passes(run, 3, b"3\n\n")
    check_equal(run.output.split(CLEAR)[-2], script_not_written("Speed.txt", "Read-only file system"),
                "compile error")
    run.end_input()
    check_equal(run.wait_exit(), 0, "exit status")
    check_equal(ws.adb_calls(), [], "adb calls")
    ws.write("Kestrova-setting", b"not json")
    before_broken = snapshot(ws.work)
    run = read_only_run(ws)
    passes(run, 1, b"")
    check_equal(last_screen(run), menu("ON"), "defaults for a damaged file that cannot be repaired")
    run.end_input()
    check_equal(run.wait_exit(), 0, "exit status")
    check_files(ws, before_broken, {}, "a damaged file in a read-only folder")
    check_equal(before_broken, {**before, "Kestrova-setting": b"not json"}, "files between the runs")


def replace_with(content):
    """Swaps in a new file under the settings name, as editors and sync
    tools do: written elsewhere, then renamed over it."""
    def replace(ws):
        ws.write("replacement", content)
        if os.path.isdir(ws.path("Kestrova-setting")):
            shutil.rmtree(ws.path("Kestrova-setting"))
        os.replace(ws.path("replacement"), ws.path("Kestrova-setting"))
    return replace


def replace_with_folder(ws):
    os.remove(ws.path("Kestrova-setting"))
    os.mkdir(ws.path("Kestrova-setting"))


# (replacement made while the program waits, menu value shown next, what
# the settings name holds afterwards: bytes, or None for a folder)
REPLACEMENTS = [
    (replace_with(b'{"NotificationSound":"OFF"}'), "OFF", b'{"NotificationSound":"OFF"}'),
    (replace_with(b""), "ON", SETTINGS_ON),
    (replace_with(b'{"NotificationSound": "OFF"'), "ON", SETTINGS_ON),
    (replace_with_folder, "ON", None),
    (replace_with(b'\xef\xbb\xbf{"NotificationSound": "ZZ"}'), "ZZ", b'\xef\xbb\xbf{"NotificationSound": "ZZ"}'),
    (lambda ws: os.remove(ws.path("Kestrova-setting")), "ON", SETTINGS_ON),
]


@case
def settings_file_replaced_between_two_passes(ws):
    run = start(ws)
    passes(run, 1, b"")
    menus = 1
    for replace, shown, stored in REPLACEMENTS:
        replace(ws)
        menus += 1
        passes(run, menus, b"4\n\n")
        check_equal(last_screen(run), menu(shown), f"menu after the settings file became {stored!r}")
        check_equal(ws.read("Kestrova-setting") if stored is not None else os.path.isdir(ws.path("Kestrova-setting")),
                    stored if stored is not None else True, "the settings file")
    # Replaced while a compile waits for Enter: the next menu has the new value.
    run.send(b"2\n")
    run.wait_until(lambda: screen_ends_with(COMPILE_DONE, bytes(run.output)), "the completion screen")
    replace_with(b'{"NotificationSound": "OFF"}')(ws)
    passes(run, menus + 1, b"\n")
    check_equal(last_screen(run), menu("OFF"), "menu after a replacement during a compile")
    run.end_input()
    check_equal(run.wait_exit(), 0, "exit status")


def nested(opening, closing, depth, inner=b"1"):
    return opening * depth + inner + closing * depth


def large_settings():
    """Settings files of several megabytes: (what, content, value shown, kept as is)."""
    return [
        ("a long value", b'{"NotificationSound": "' + b"ON" * (3 * MIB) + b'"}', "ON" * (3 * MIB), True),
        ("blank padding", b" \n\t\r" * MIB + b'{"NotificationSound":"OFF"}' + b"\n" * (2 * MIB), "OFF", True),
        ("random bytes", os.urandom(6 * MIB), "ON", False),
        ("deeply nested arrays", nested(b"[", b"]", 2 * MIB, b""), "ON", False),
        ("a deeply nested value", b'{"NotificationSound":' + nested(b'{"a":', b"}", MIB) + b"}", "ON", False),
        ("many entries", b'{"NotificationSound": "OFF"' + b"".join(b', "k%d": %d' % (i, i) for i in range(400000)) + b"}",
         "ON", False),
    ]


@case
def settings_file_of_several_megabytes(ws):
    for what, content, shown, kept in large_settings():
        ws.write("Kestrova-setting", content)
        run = start(ws)
        passes(run, 2, b"4\n\n")
        run.end_input()
        check_equal(run.wait_exit(), 0, f"exit status with {what}")
        check_output(last_screen(run), menu(shown), f"menu with {what}")
        check_output(ws.read("Kestrova-setting"), content if kept else SETTINGS_ON, f"settings file with {what}")


# --- many compiles -----------------------------------------------------------------


@case
def thousand_compiles_leave_no_threads_memory_or_files_behind(ws):
    """The real binary with its default sound output (here ALSA's default
    device, which the workspace points at a file)."""
    ws.add_sound_file()
    # Each compile starts two adb calls (the phone list, then the compile):
    # 900 of them want more than the usual minute on a busy machine.
    run = start(ws, timeout=300.0)
    passes(run, 1, b"")
    # Watched after a warm-up, once every notification thread has ended.
    passes(run, 101, b"2\n\n3\n\n" * 50)
    check_equal(run.threads_once_sounds_end(), 1, "threads after 100 compiles")
    files, resident = run.open_files(), run.resident_kib()
    passes(run, 1001, b"2\n\n3\n\n" * 450)
    check_equal(run.threads_once_sounds_end(), 1, "threads after 1000 compiles")
    check_equal(run.open_files(), files, "open files after 1000 compiles, as after 100")
    grown = run.resident_kib() - resident
    check(grown < 2048, f"VmRSS grew by {grown} KiB from {resident} KiB between compile 100 and 1000")
    run.end_input()
    check_equal(run.wait_exit(), 0, "exit status")
    check_equal(len(screen_pattern(COMPILE_DONE).findall(bytes(run.output))), 1000, "completion screens")
    check(os.path.getsize(ws.played) > 0, "the sound was played")
