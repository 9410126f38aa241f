#!/usr/bin/env python3
"""Runs one hardening case by name (or lists them): the CTest entry point.
Exit status 77 means the case cannot run on this machine (CTest: skipped)."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "e2e")]

from checks import report, runner_arguments  # noqa: E402
from hostile import CASES, CannotRunHere  # noqa: E402
from workspace import Workspace  # noqa: E402


def main():
    args = runner_arguments(CASES)
    workspace = Workspace(args.kestrova, args.adb_dir, args.tone)
    try:
        return report(args.name, lambda: CASES[args.name](workspace), workspace.stand_in_refusals)
    except CannotRunHere as reason:
        print(f"skipped {args.name}: {reason}")
        return 77
    finally:
        workspace.close()


if __name__ == "__main__":
    sys.exit(main())
