#!/usr/bin/env python3
"""Builds the release package with CPack and checks what a user unpacks: one
folder named after the package, holding the program, the user guide and its
reference, and the default completion sound; a Windows program also carries
its version information and manifest, and in the Windows zip Google's adb
lies beside the program, exactly as verified."""

import argparse
import hashlib
import os
import subprocess
import sys
import tarfile
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

from pe_resources import PeError, manifest, version_numbers, version_strings

WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
CHINESE, ENGLISH = "080404b0", "040904b0"  # Simplified Chinese and US English, in UTF-16


# Platform-Tools 33.0.3's adb.exe, the one the verified npm tarball holds.
ADB_EXE_SHA256 = "bce1f6f6f6532266837b66d719bfbd177d406d6d7d8d5adfd5e7c59fcde651a5"
BUNDLED_ADB = ["adb.exe", "AdbWinApi.dll", "AdbWinUsbApi.dll", "NOTICE.txt", "source.properties"]


def archive_members(path):
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as archive:
            return {name: archive.read(name) for name in archive.namelist() if not name.endswith("/")}
    with tarfile.open(path) as archive:
        return {member.name: archive.extractfile(member).read() for member in archive.getmembers() if member.isfile()}


def version_failures(program, name, version):
    """What is wrong with the version information of the Windows program
    `program` (bytes) named `name`, of the given version."""
    failures = []
    major, minor = (int(part) for part in version.split("."))
    numbers = version_numbers(program)
    if numbers != ((major, minor, 0, 0), (major, minor, 0, 0)):
        failures.append(f"fixed file and product version {numbers}, expected {major}.{minor}.0.0")
    tables = version_strings(program)
    if set(tables) != {CHINESE, ENGLISH}:
        failures.append(f"version strings in {sorted(tables)}, expected {CHINESE} and {ENGLISH}")
    expected = {"ProductName": "Kestrova", "ProductVersion": version, "FileVersion": version,
                "OriginalFilename": name}
    for language, strings in tables.items():
        for key, value in expected.items():
            if strings.get(key) != value:
                failures.append(f"{language} {key} is {strings.get(key)!r}, expected {value!r}")
        if not strings.get("FileDescription", "").startswith("Kestrova"):
            failures.append(f"{language} FileDescription is {strings.get('FileDescription')!r}")
    descriptions = [tables.get(language, {}).get("FileDescription", "") for language in (CHINESE, ENGLISH)]
    if not any("\u4e00" <= c <= "\u9fff" for c in descriptions[0]) or not descriptions[1].isascii():
        failures.append(f"descriptions {descriptions}, expected a Chinese one and an English one")
    return failures


def manifest_failures(program):
    """What is wrong with the application manifest of a Windows program (bytes)."""
    text = manifest(program)
    if text is None:
        return ["no application manifest"]
    root = ElementTree.fromstring(text)
    found = {element.tag.split("}")[-1]: element for element in root.iter()}
    failures = []
    level = found.get("requestedExecutionLevel")
    if level is None or level.get("level") != "asInvoker":
        failures.append("the manifest does not ask to run asInvoker")
    systems = [element.get("Id") for element in root.iter() if element.tag.endswith("}supportedOS")]
    if systems != [WINDOWS_10_AND_11]:
        failures.append(f"supported systems {systems}, expected Windows 10 and 11 alone")
    code_page = found.get("activeCodePage")
    if code_page is None or code_page.text != "UTF-8":
        failures.append("the manifest does not set the UTF-8 active code page")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the build folder, holding CPackConfig.cmake")
    parser.add_argument("--package", required=True, help="the package's file name")
    parser.add_argument("--program", required=True, help="the program's file name")
    parser.add_argument("--documents", nargs="+", required=True,
                        help="the project's documents that the package must hold as they are, by file name")
    parser.add_argument("--version", help="the Windows program's version, read back out of it")
    parser.add_argument("--bundled-adb", help="the folder of the verified adb files that the package must hold")
    parser.add_argument("--bundled", nargs="*", default=[], metavar="NAME=PATH",
                        help="other files the package must hold under NAME, as PATH holds them (licenses)")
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
    bundled = BUNDLED_ADB if args.bundled_adb else []
    # Beside the program, in the one folder: cmd.exe finds adb.exe there.
    documents = {os.path.basename(path): path for path in args.documents}
    others = dict(entry.split("=", 1) for entry in args.bundled)
    expected = {top + name for name in [args.program, *documents, "NotificationSound.mp3", *bundled, *others]}
    if set(members) != expected:
        failures.append(f"files {sorted(members)}, expected {sorted(expected)}")
    else:
        for name, path in documents.items():
            with open(path, "rb") as document:
                if members[top + name] != document.read():
                    failures.append(f"{name} differs from the project's")
        sound = members[top + "NotificationSound.mp3"]
        # An ID3 tag or an MPEG audio frame header: an MP3 file.
        if not (sound.startswith(b"ID3") or (len(sound) > 1 and sound[0] == 0xFF and sound[1] & 0xE0 == 0xE0)):
            failures.append(f"NotificationSound.mp3 is not an MP3 file (starts {sound[:4]!r})")
        if args.version:
            try:
                program = members[top + args.program]
                failures += version_failures(program, args.program, args.version) + manifest_failures(program)
            except (PeError, ElementTree.ParseError) as error:
                failures.append(f"{args.program} cannot be read: {error}")
        for name, path in others.items():
            with open(path, "rb") as original:
                if members[top + name] != original.read():
                    failures.append(f"{name} differs from {path}")
        for name in bundled:
            with open(os.path.join(args.bundled_adb, name), "rb") as verified:
                if members[top + name] != verified.read():
                    failures.append(f"{name} differs from the verified one")
        if bundled and hashlib.sha256(members[top + "adb.exe"]).hexdigest() != ADB_EXE_SHA256:
            failures.append("adb.exe is not Platform-Tools 33.0.3's")
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print(f"passed: {args.package} holds {', '.join(sorted(members))}")
        if args.version:
            print(f"passed: {args.program} carries version {args.version} and its manifest")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
