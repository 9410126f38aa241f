"""Output no phone would send: megabytes of random bytes, lines of 4 MiB,
characters cut between writes; it reaches the console unchanged and the
verdict stays right."""

import random

from checks import Scenarios, check, check_same_bytes
from phone import ART, Phone, failing
from phone_output import art_lines
from texts import CLEAR, TITLE, apps_failed, lines, menu
from .common import back_to_menu, end_run, verdict_screen

SCENARIOS = Scenarios()
scenario = SCENARIOS


MIB = 1024 * 1024


def without_clears(data):
    return data.replace(CLEAR, b"")


def hostile_output():
    """50 MB that no phone would send: random bytes (NUL and invalid UTF-8
    among them, lines of every length), 4 MiB lines without a line end that
    end in what looks like a verdict, and one real verdict line between them.
    The last line has no line end."""
    rng = random.Random(8)
    long_line = without_clears(rng.randbytes(4 * MIB)).replace(b"\n", b"\x00")
    return b"".join([
        without_clears(rng.randbytes(20 * MIB)),
        b"\x00" * 70000 + b"\n",
        b"\xff\xfe\xc3\x28\xe2\x82\xf0\x9f\x98\n",
        long_line + b"[com.fake.long] Failure\n",
        b"[com.hostile.real] Failure\r\n",
        without_clears(rng.randbytes(22 * MIB)),
        b"\n",
        long_line + b"[com.fake.unended] Failure",
    ])


def hostile_compile(ws, data):
    """Starts a compile on one app that fails, followed by `data`; the
    terminal, the phone's whole output and the apps that failed."""
    first_line = b"[com.example.app1] Failure\n"
    term = ws.start(ART, Phone(package_count=1), failing("com.example.app1"), ws.output_file(data))
    term.expect_screen(TITLE + menu("ON"))
    term.timeout = 60  # a few seconds for 50 MB, on a machine that may be busy
    return term, first_line + data, ["com.example.app1", "com.hostile.real"]


@scenario
def hostile_output_reaches_the_terminal_byte_for_byte(ws):
    term, output, failed_apps = hostile_compile(ws, hostile_output())
    term.send_line("2")
    expected = verdict_screen(output, failed_apps)
    if not ws.console_passes_any_byte():
        # A Windows console carries text, not bytes: the pipe reader and the
        # verdict after 50 MB are what it can show.
        term.wait_for(lambda: term.screen_ends_with(apps_failed(*failed_apps)), "the verdict after 50 MB")
        back_to_menu(term)
        return
    term.wait_for(lambda: term.screen_ends_with(expected[-200:]), "the verdict after 50 MB")
    term.settle()
    check_same_bytes(term.screen(), expected, "the screen")
    back_to_menu(term)


@scenario
def hostile_output_keeps_memory_flat(ws):
    data = hostile_output()
    # The first MiB, for a baseline, holds no failure of its own; cut off
    # there, an escape sequence would swallow the verdict on a console that
    # interprets it (Wine's), so the baseline has none.
    baseline = data[:MIB].replace(b"\x1b", b".")
    term, _, failed_apps = hostile_compile(ws, baseline)
    peaks = []
    # The baseline twice: a compile keeps what the one before it left to be
    # freed later (under Wine, an ended thread's stack is freed only once the
    # next thread ends), so the second one's peak is the steady one.
    for output, named in [(baseline, failed_apps[:1]), (baseline, failed_apps[:1]), (data, failed_apps)]:
        size = len(output)
        ws.output_file(output)
        term.send_line("2")
        term.wait_for(lambda: term.screen_ends_with(apps_failed(*named)), f"the verdict after {size} bytes")
        peaks.append(ws.peak_memory_kib(term))
        back_to_menu(term)
    # The program keeps at most a line's first 64 KiB: the 4 MiB lines and
    # the 50 MB must leave no trace in its peak.
    baseline_peak, peak = peaks[1:]
    check(peak - baseline_peak < 2048, f"peak memory {baseline_peak} KiB after 1 MiB of output, {peak} KiB after 50 MB")
    print(f"peak memory (VmHWM): {peaks[0]} and {baseline_peak} KiB after 1 MiB of output, {peak} KiB after"
          f" {len(data)} bytes")


def split_text(ws):
    """Two-, three- and four-byte characters, to be cut between the
    stand-in's writes. Wine's console shows a character beyond the BMP (a
    UTF-16 surrogate pair) as two replacement characters however it
    arrives: there the text keeps to the BMP."""
    beyond_the_bmp = " 😀 𝄞" if ws.console_passes_any_byte() else ""
    return f"进度 编译应用 ✓ 完成 — ünïcödé{beyond_the_bmp}\n".encode()


@scenario
def split_utf8_and_a_4_mib_line_reach_the_console_whole(ws):
    text = split_text(ws)
    long_line = b"x" * (4 * MIB) + b"\n"
    for data, phone, what in [
        (text, Phone(chunk_bytes=2, delay_ms=20), "the text cut into 2-byte writes"),
        (long_line + text, Phone(), "a 4 MiB line"),
    ]:
        term = ws.start(ART, failing("com.android.phone"), phone, ws.output_file(data))
        term.expect_screen(TITLE + menu("ON"))
        term.send_line("2")
        phone_lines = art_lines(["com.android.phone"])
        output = lines(phone_lines[0]) + data + lines(*phone_lines[1:])
        tail = text + lines(*phone_lines[1:]) + apps_failed("com.android.phone")
        term.wait_for(lambda: term.screen_ends_with(tail), f"the text whole and the verdict after {what}")
        if term.shows_control_sequences:
            check_same_bytes(term.screen(), verdict_screen(output, ["com.android.phone"]), f"the screen after {what}")
        else:
            check("\ufffd" not in term.screen().decode(), f"no character was cut after {what}")
        back_to_menu(term)
        end_run(term)


# Bytes a console cannot show as they are: the phone's lines after them, and
# the verdict, still arrive right.
NOT_TEXT = (b"\x00\x00nul\x00\n\xff\xfe\xc3\x28 \xe2\x82 \xf0\x9f\x98\n\x80\x81\xbf\xc0\xc1\xf5\n"
            b"[com.hostile.real] Failure\n")


@scenario
def nul_and_invalid_utf8_leave_the_verdict_right(ws):
    term = ws.start(ART, failing("com.example.notes"), ws.output_file(NOT_TEXT))
    term.expect_screen(TITLE + menu("ON"))
    term.send_line("2")
    phone_lines = art_lines(["com.example.notes"])
    failed_apps = ["com.hostile.real", "com.example.notes"]
    tail = lines(*phone_lines[1:]) + apps_failed(*failed_apps)
    term.wait_for(lambda: term.screen_ends_with(tail), "the phone's last lines and the verdict")
    if ws.console_passes_any_byte():
        output = lines(phone_lines[0]) + NOT_TEXT + lines(*phone_lines[1:])
        term.expect_screen(verdict_screen(output, failed_apps), "every byte unchanged")
