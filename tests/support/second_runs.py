#!/usr/bin/env python3
"""Passes CTest's output through as it comes and names every test that
passed only on its second run (`ctest --repeat until-pass:2`), so that a
flake shows instead of hiding in a green run. CTest's summary, from its
"N% tests passed" line on, is held back and written after the names: CI
reads the summary as the end of the output.

    ctest ... --repeat until-pass:2 2>&1 | second_runs.py"""

import re
import sys

# CTest's line for one run of a test: "12/40 Test #7: name ....   Passed  1.2 sec";
# a second run is the same line without the count in front.
RESULT = re.compile(r"^\s*(?:\d+/\d+ )?Test\s+#\d+: (\S+) \.+ *(?:\*\*\*)?(\S[^\n]*?)\s+[\d.]+ sec$")
SUMMARY = re.compile(r"^\d+% tests passed, \d+ tests? failed out of \d+")


def second_run_passes(results):
    """The names whose last run passed after an earlier one that did not,
    in the order they first ran; `results` is (name, outcome) per run."""
    runs = {}
    for name, outcome in results:
        runs.setdefault(name, []).append(outcome)
    return [name for name, outcomes in runs.items() if len(outcomes) > 1 and outcomes[-1] == "Passed"]


def named_list(names):
    if not names:
        return ""
    return ("Passed only on their second run (the first run's output is above):\n"
            + "".join(f"  {name}\n" for name in names) + "\n")


def main(lines, out):
    results, summary = [], []
    for line in lines:
        if summary or SUMMARY.match(line):
            summary.append(line)
            continue
        out.write(line)
        out.flush()
        match = RESULT.match(line.rstrip("\n"))
        if match:
            results.append(match.groups())
    out.write(named_list(second_run_passes(results)))
    out.write("".join(summary))
    out.flush()


if __name__ == "__main__":
    main(sys.stdin, sys.stdout)
