"""What every scenario module shares: a registry of scenarios by name, the
checks they make, and running one of them for CTest."""

import argparse
import sys

from texts import COMPILING, DONE_LINE, screen_matches


class Scenarios(dict):
    """Scenarios by name; used as a decorator, it registers the function."""

    def __init__(self):
        super().__init__()
        # Scenarios whose Kestrova asks the network for the phone (W): run
        # only in a network of the test's own (tests/support/in_mdns_netns).
        self.network = set()

    def __call__(self, function):
        self[function.__name__] = function
        return function

    def on_the_network(self, function):
        self.network.add(function.__name__)
        return self(function)

    def update(self, other):
        super().update(other)
        self.network |= getattr(other, "network", set())


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_equal(actual, expected, what):
    """`expected` may hold the marks of texts.py (a payoff's time)."""
    same = screen_matches(expected, actual) if isinstance(expected, bytes) and isinstance(actual, bytes) else (
        actual == expected)
    check(same, f"{what}: expected {expected!r}, got {actual!r}")


def output_by_phone(screen, count):
    """The lines each of `count` phones printed under the waiting line, its "[N] " taken off."""
    check(screen.startswith(COMPILING), "the waiting line first")
    by_phone = [[] for _ in range(count)]
    for line in screen[len(COMPILING):].decode().splitlines():
        number, _, text = line.partition("] ")
        by_phone[int(number.lstrip("[")) - 1].append(text)
    return by_phone


def check_never_done(term, what=""):
    """The completion line was never written, cleared or not."""
    check(DONE_LINE.encode() not in term.transcript, f"the completion line appeared{what}")


# More than the least time between two changes of the window title (a
# quarter second): a line let through after it shows in the title.
TITLE_PACE = 0.4


def wait_for_title(term, matches, what):
    """Waits until the window has shown a title for which `matches` holds:
    the title it shows now, or (in a terminal that keeps them all) any title
    set since."""
    first = max(0, len(term.titles) - 1) if term.shows_control_sequences else 0

    def shown():
        titles = term.titles[first:] if term.shows_control_sequences else [term.title()]
        return any(matches(title) for title in titles)

    term.wait_for(shown, what)


class NotOnThisSystem(Exception):
    """A scenario that cannot be checked on this system; the reason why."""


# The exit status for CTest's SKIP_RETURN_CODE.
SKIPPED = 77


def check_same_bytes(actual, expected, what):
    """check_equal for outputs of megabytes: names the first difference
    instead of printing both."""
    if actual == expected:
        return
    at, end = 0, min(len(actual), len(expected))
    while at < end:  # bisect for the first difference: bytes [0, at) agree
        middle = (at + end) // 2
        if actual[at:middle + 1] == expected[at:middle + 1]:
            at = middle + 1
        else:
            end = middle
    raise AssertionError(f"{what}: {len(actual)} bytes instead of {len(expected)}, first difference at byte {at}:"
                         f" expected {bytes(expected[at:at + 60])!r}, got {bytes(actual[at:at + 60])!r}")


def report(name, run, refusals=lambda: []):
    """Runs `run()` for the scenario `name`; the process exit status.
    `refusals()`: what a fake phone refused meanwhile (a setting it does not
    have), which fails the scenario whatever it saw."""
    try:
        run()
        outcome, status = f"passed {name}", 0
    except AssertionError as failure:
        outcome, status = f"FAILED {name}: {failure}", 1
    except NotOnThisSystem as reason:
        outcome, status = f"skipped {name}: {reason}", SKIPPED
    refused = refusals()
    if refused:
        seen = f" (and then: {outcome})" if status == 1 else ""
        outcome, status = f"FAILED {name}: the fake phone refused its settings: {'; '.join(refused)}{seen}", 1
    print(outcome)
    return status


def runner_arguments(names, add_options=lambda parser: None):
    """The command line of a CTest entry point: a name to run, the program
    and fixtures it needs; with --list, prints `names` and exits."""
    parser = argparse.ArgumentParser()
    parser.add_argument("name", nargs="?")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--without-network", action="store_true", help="with --list: leave out network scenarios")
    parser.add_argument("--list-network", action="store_true", help="lists the network scenarios")
    parser.add_argument("--kestrova")
    parser.add_argument("--adb-dir")
    parser.add_argument("--tone")
    add_options(parser)
    args = parser.parse_args()
    network = getattr(names, "network", set())
    if args.list or args.list_network:
        listed = [name for name in names if (name in network) == args.list_network or
                  (args.list and not args.without_network)]
        print("\n".join(listed))
        sys.exit(0)
    return args
