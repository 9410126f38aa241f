#!/usr/bin/env python3
"""Runs one end-to-end scenario by name (or lists them): the CTest entry point."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from checks import report  # noqa: E402
from scenarios import SCENARIOS  # noqa: E402
from workspace import Workspace  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", nargs="?")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--kestrova")
    parser.add_argument("--adb-dir")
    parser.add_argument("--tone")
    parser.add_argument("--wine", nargs=2, metavar=("WINE_RUN", "FOLDER"), help="run the Windows build under Wine")
    args = parser.parse_args()
    if args.list:
        print("\n".join(SCENARIOS))
        return 0
    workspace = Workspace(args.kestrova, args.adb_dir, args.tone, args.wine)
    try:
        return report(args.scenario, lambda: SCENARIOS[args.scenario](workspace))
    finally:
        workspace.close()


if __name__ == "__main__":
    sys.exit(main())
