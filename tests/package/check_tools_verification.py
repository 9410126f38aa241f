#!/usr/bin/env python3
"""The Platform-Tools tarball is used only as verified: a tarball in the cache
that is not the pinned one stops the configure step and is moved aside; the
pinned one is used from the cache with no npm at all, as offline."""

import argparse
import os
import subprocess
import sys
import tempfile

TARBALL = "android-tools-bin-2.0.1.tgz"
SCRIPT = """list(APPEND CMAKE_MODULE_PATH "{modules}")
include(PlatformTools)
kestrova_tools_tarball(tarball)
message(STATUS "using ${{tarball}}")
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--modules", required=True, help="the project's cmake/ folder")
    parser.add_argument("--verified", required=True, help="the cached, verified tarball")
    args = parser.parse_args()

    with open(args.verified, "rb") as verified:
        good = verified.read()
    # name: (the cached file's bytes, exit status, what the output holds, files left in the cache)
    cases = {
        "another file": (b"not the package", 1, "does not match its pinned SHA-512", [TARBALL + ".rejected"]),
        "one byte changed": (good[:-1] + bytes([good[-1] ^ 1]), 1, "does not match its pinned SHA-512",
                             [TARBALL + ".rejected"]),
        "the pinned tarball": (good, 0, "using ", [TARBALL]),
    }
    failures = []
    for name, (content, status, says, left) in cases.items():
        with tempfile.TemporaryDirectory() as scratch:
            cache = os.path.join(scratch, "cache")
            os.mkdir(cache)
            with open(os.path.join(cache, TARBALL), "wb") as cached:
                cached.write(content)
            script = os.path.join(scratch, "use.cmake")
            with open(script, "w") as out:
                out.write(SCRIPT.format(modules=args.modules))
            # No npm on PATH: a fetch would fail, so a pass proves none was tried.
            result = subprocess.run([args.cmake, f"-DKESTROVA_DOWNLOAD_CACHE={cache}", "-P", script],
                                    env={"PATH": os.path.join(scratch, "no-bin"), "HOME": scratch},
                                    capture_output=True, text=True, timeout=120)
            output = result.stdout + result.stderr
            got = (min(result.returncode, 1), says in output, sorted(os.listdir(cache)))
            if got != (status, True, left):
                failures.append(f"{name}: expected exit {status}, {says!r} and {left}, got {got}:\n{output}")
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print(f"passed: {', '.join(cases)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
