"""The QR code on Kestrova's screen, read back as a phone's camera would:
the screen's characters (each two modules, one above the other: "▀", "▄",
"█" or a blank, drawn dark on light) made into a picture and decoded by a
real QR reader, zbar's zbarimg."""

import os
import re
import subprocess
import tempfile

# Colour sequences (the pseudo-terminal keeps them; a tmux pane shows none).
COLOURS = re.compile(rb"\x1b\[[0-9;]*m")
MODULES = {" ": (0, 0), "\u2580": (1, 0), "\u2584": (0, 1), "\u2588": (1, 1)}
BLOCKS = "\u2580\u2584\u2588"
# Pixels a module, and the light margin added around the drawing (the
# screen's own quiet zone is blanks a terminal may not keep at a line's end).
SCALE = 4
MARGIN = 4
PAIRING_TEXT = re.compile(r"WIFI:T:ADB;S:([^;]+);P:([^;]+);;")


def drawing(screen):
    """The lines of the code on a screen (bytes): from the first that holds a
    block to the last, each as long as the longest."""
    rows = COLOURS.sub(b"", screen).decode().split("\n")
    drawn = [at for at, row in enumerate(rows) if any(block in row for block in BLOCKS)]
    if not drawn:
        return []
    code = [row.rstrip("\r") for row in rows[drawn[0]:drawn[-1] + 1]]
    width = max(len(row) for row in code)
    return [row.ljust(width) for row in code]


def picture(code):
    """A plain PBM of the drawing, light margin around it."""
    modules = []
    for row in code:
        pairs = [MODULES.get(character, (0, 0)) for character in row]
        modules += [[upper for upper, _ in pairs], [lower for _, lower in pairs]]
    width = len(modules[0]) + 2 * MARGIN
    light = [0] * width
    modules = [light] * MARGIN + [[0] * MARGIN + row + [0] * MARGIN for row in modules] + [light] * MARGIN
    text = [f"P1\n{width * SCALE} {len(modules) * SCALE}\n"]
    for row in modules:
        text += [" ".join(str(module) for module in row for _ in range(SCALE)) + "\n"] * SCALE
    return "".join(text)


def read_qr(screen):
    """What zbarimg reads in the code on `screen`, or None."""
    code = drawing(screen)
    if not code:
        return None
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "screen.pbm")
        with open(path, "w") as image:
            image.write(picture(code))
        read = subprocess.run(["zbarimg", "--quiet", "--raw", path], capture_output=True, timeout=30)
    return read.stdout.decode().strip() or None


def pairing_name_and_password(screen):
    """The QR code's name and password, as a phone scanning it gets them."""
    text = read_qr(screen)
    found = PAIRING_TEXT.fullmatch(text or "")
    if not found:
        raise AssertionError(f"the screen's QR code reads {text!r}, not a wireless debugging pairing")
    return found[1], found[2]


def wait_for_qr_code(term, tail, what="the QR code and its steps"):
    """Waits for a QR code on the screen with `tail` (bytes: its steps and
    question) below it; the code's name and password, as a phone reads them."""
    seen = []

    def shown():
        screen = term.screen()  # once: a pane may change between two looks
        if screen.endswith(tail) and read_qr(screen):
            seen.append(screen)
        return bool(seen)

    term.wait_for(shown, what)
    return pairing_name_and_password(seen[0])
