#!/usr/bin/env python3
"""Runs one end-to-end scenario by name (or lists them): the CTest entry point."""

import os
import sys

if "--wine" in sys.argv:
    os.environ["KESTROVA_E2E_COLUMNS"] = "120"  # Wine's console is the tmux pane's width (tmux_terminal.WIDTH)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from checks import report, runner_arguments  # noqa: E402
from scenarios import SCENARIOS  # noqa: E402
from own_network import NotInItsOwnNetwork, network_for  # noqa: E402
from workspace import Workspace  # noqa: E402


def main():
    args = runner_arguments(
        SCENARIOS,
        lambda parser: parser.add_argument(
            "--wine", nargs=2, metavar=("WINE_RUN", "FOLDER"), help="run the Windows build under Wine"),
    )
    try:
        with network_for(args.name, SCENARIOS, args.wine):
            workspace = Workspace(args.kestrova, args.adb_dir, args.tone, args.wine)
            try:
                return report(args.name, lambda: SCENARIOS[args.name](workspace), workspace.stand_in_refusals)
            finally:
                workspace.close()
    except NotInItsOwnNetwork as refused:
        print(f"FAILED {refused}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
