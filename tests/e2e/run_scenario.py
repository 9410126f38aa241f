#!/usr/bin/env python3
"""Runs one end-to-end scenario by name (or lists them): the CTest entry point."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from checks import report, runner_arguments  # noqa: E402
from scenarios import SCENARIOS  # noqa: E402
from workspace import Workspace  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "adb_device"))
from mdns_responder import loopback_takes_multicast as network_of_its_own  # noqa: E402


def main():
    args = runner_arguments(
        SCENARIOS,
        lambda parser: parser.add_argument(
            "--wine", nargs=2, metavar=("WINE_RUN", "FOLDER"), help="run the Windows build under Wine"),
    )
    network = args.name in SCENARIOS.network
    if network and not network_of_its_own():
        print(f"FAILED {args.name}: it asks the network for the phone, and runs only in a network of its own "
              "(tests/support/in_mdns_netns)")
        return 1
    # Under Wine the sockets are made by Wine's server: one of this network's
    # own, started here and ended after the scenario.
    own_wine_server = network and args.wine
    if own_wine_server:
        subprocess.run([*args.wine, "--stop"], check=True, timeout=120)
        subprocess.run([*args.wine, "--start"], check=True, timeout=300)
    workspace = Workspace(args.kestrova, args.adb_dir, args.tone, args.wine)
    try:
        return report(args.name, lambda: SCENARIOS[args.name](workspace), workspace.stand_in_refusals)
    finally:
        workspace.close()
        if own_wine_server:
            subprocess.run([*args.wine, "--stop"], timeout=120)


if __name__ == "__main__":
    sys.exit(main())
