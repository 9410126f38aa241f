#!/usr/bin/env python3
"""Runs one hardening case by name (or lists them): the CTest entry point.
Exit status 77 means the case cannot run on this machine (CTest: skipped)."""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "e2e")]

from checks import report  # noqa: E402
from hostile import CASES, CannotRunHere  # noqa: E402
from workspace import Workspace  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", nargs="?")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--kestrova")
    parser.add_argument("--adb-dir")
    parser.add_argument("--tone")
    args = parser.parse_args()
    if args.list:
        print("\n".join(CASES))
        return 0
    workspace = Workspace(args.kestrova, args.adb_dir, args.tone)
    try:
        return report(args.case, lambda: CASES[args.case](workspace))
    except CannotRunHere as reason:
        print(f"skipped {args.case}: {reason}")
        return 77
    finally:
        workspace.close()


if __name__ == "__main__":
    sys.exit(main())
