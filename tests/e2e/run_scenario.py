#!/usr/bin/env python3
"""Runs one end-to-end scenario by name (or lists them): the CTest entry point."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from checks import report, runner_arguments  # noqa: E402
from scenarios import SCENARIOS  # noqa: E402
from start_time_scenarios import SCENARIOS as START_TIME_SCENARIOS  # noqa: E402
from workspace import Workspace  # noqa: E402


def main():
    SCENARIOS.update(START_TIME_SCENARIOS)
    args = runner_arguments(
        SCENARIOS,
        lambda parser: parser.add_argument(
            "--wine", nargs=2, metavar=("WINE_RUN", "FOLDER"), help="run the Windows build under Wine"),
    )
    workspace = Workspace(args.kestrova, args.adb_dir, args.tone, args.wine)
    try:
        return report(args.name, lambda: SCENARIOS[args.name](workspace))
    finally:
        workspace.close()


if __name__ == "__main__":
    sys.exit(main())
