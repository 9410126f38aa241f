"""Scenarios whose Kestrova asks the network for the phone (W) run only in a
network of the test's own (tests/support/in_mdns_netns), where the phones'
responders answer and from which no question reaches a real network. Under
Wine the sockets are made by Wine's server: such a scenario starts one of
its own, inside its network, for a prefix only these scenarios use, and
ends it after the scenario."""

import contextlib
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "adb_device"))
from mdns_responder import loopback_takes_multicast  # noqa: E402


class NotInItsOwnNetwork(Exception):
    pass


@contextlib.contextmanager
def network_for(name, scenarios, wine):
    """Around scenario `name` of `scenarios`: refuses a network scenario
    outside a network of its own, and gives it its own Wine server."""
    network = name in scenarios.network
    if network and not loopback_takes_multicast():
        raise NotInItsOwnNetwork(f"{name} asks the network for the phone, and runs only in a network of its own "
                                 "(tests/support/in_mdns_netns)")
    own_wine_server = network and wine
    if own_wine_server:
        subprocess.run([*wine, "--stop"], check=True, timeout=120)
        subprocess.run([*wine, "--start"], check=True, timeout=300)
    try:
        yield
    finally:
        if own_wine_server:
            subprocess.run([*wine, "--stop"], timeout=120)
