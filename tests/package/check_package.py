#!/usr/bin/env python3
"""Builds the release package with CPack and checks what a user unpacks: one
folder named after the package, holding the program, the README and the
default completion sound."""

import argparse
import os
import subprocess
import sys
import tarfile
import tempfile
import zipfile


def archive_members(path):
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as archive:
            return {name: archive.read(name) for name in archive.namelist() if not name.endswith("/")}
    with tarfile.open(path) as archive:
        return {member.name: archive.extractfile(member).read() for member in archive.getmembers() if member.isfile()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the build folder, holding CPackConfig.cmake")
    parser.add_argument("--package", required=True, help="the package's file name")
    parser.add_argument("--program", required=True, help="the program's file name")
    parser.add_argument("--readme", required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["cpack", "--config", os.path.join(args.build, "CPackConfig.cmake"), "-B", out],
                       check=True, capture_output=True)
        packages = [name for name in os.listdir(out) if name.endswith((".zip", ".tar.gz"))]
        if packages != [args.package]:
            print(f"FAILED: expected the package {args.package}, got {packages}")
            return 1
        members = archive_members(os.path.join(out, args.package))

    failures = []
    top = args.package.removesuffix(".zip").removesuffix(".tar.gz") + "/"
    expected = {top + args.program, top + "README.md", top + "NotificationSound.mp3"}
    if set(members) != expected:
        failures.append(f"files {sorted(members)}, expected {sorted(expected)}")
    else:
        with open(args.readme, "rb") as readme:
            if members[top + "README.md"] != readme.read():
                failures.append("README.md differs from the project's")
        sound = members[top + "NotificationSound.mp3"]
        # An ID3 tag or an MPEG audio frame header: an MP3 file.
        if not (sound.startswith(b"ID3") or (len(sound) > 1 and sound[0] == 0xFF and sound[1] & 0xE0 == 0xE0)):
            failures.append(f"NotificationSound.mp3 is not an MP3 file (starts {sound[:4]!r})")
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print(f"passed: {args.package} holds {', '.join(sorted(members))}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
