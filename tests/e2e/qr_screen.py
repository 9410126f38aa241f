"""The QR code on Kestrova's screen, read back as a phone's camera would:
the screen's characters and their colours (each character two modules, one
above the other: a blank in its ground's colour, or a half block in its
text's colour over its ground's) made into a picture and decoded by a real
QR reader, zbar's zbarimg."""

import os
import re
import subprocess
import tempfile

SGR = re.compile(r"\x1b\[([0-9;]*)m")
# What each character shows of its text (T) and its ground (G): upper, lower.
HALVES = {" ": ("G", "G"), "\u2584": ("G", "T"), "\u2580": ("T", "G"), "\u2588": ("T", "T")}
BLOCKS = "\u2580\u2584\u2588"
# Pixels a module, and the light margin added around the drawing.
SCALE = 4
MARGIN = 4
PAIRING_TEXT = re.compile(r"WIFI:T:ADB;S:([^;]+);P:([^;]+);;")


def coloured_rows(screen):
    """Each row of `screen` (bytes with SGR sequences) as (character, text
    colour, ground colour) cells; a colour is an ANSI number 0-15, or None
    for the terminal's own."""
    rows = []
    text, ground = None, None
    for line in screen.decode(errors="replace").split("\n"):
        row = []
        at = 0
        for sequence in SGR.finditer(line):
            row += [(character, text, ground) for character in line[at:sequence.start()] if character != "\r"]
            at = sequence.end()
            codes = [int(code) for code in sequence[1].split(";") if code] or [0]
            for code in codes:
                if code == 0:
                    text, ground = None, None
                elif 30 <= code <= 37 or 90 <= code <= 97:
                    text = code - 30 if code < 90 else code - 90 + 8
                elif 40 <= code <= 47 or 100 <= code <= 107:
                    ground = code - 40 if code < 100 else code - 100 + 8
                elif code == 39:
                    text = None
                elif code == 49:
                    ground = None
        row += [(character, text, ground) for character in line[at:] if character != "\r"]
        rows.append(row)
    return rows


def dark(colour):
    return colour in (0, 8)


def modules(screen):
    """The modules of the code on a screen, rows of 0 (light) and 1 (dark),
    from the first row that holds a block to the last."""
    rows = coloured_rows(screen)
    drawn = [at for at, row in enumerate(rows) if any(cell[0] in BLOCKS for cell in row)]
    if not drawn:
        return []
    picture = []
    for row in rows[drawn[0]:drawn[-1] + 1]:
        upper, lower = [], []
        for character, text, ground in row:
            halves = HALVES.get(character, ("G", "G"))
            upper.append(int(dark(text if halves[0] == "T" else ground)))
            lower.append(int(dark(text if halves[1] == "T" else ground)))
        picture += [upper, lower]
    width = max(len(row) for row in picture)
    return [row + [0] * (width - len(row)) for row in picture]


def pbm(rows):
    """A plain PBM of the modules, a light margin around them."""
    width = len(rows[0]) + 2 * MARGIN
    light = [0] * width
    rows = [light] * MARGIN + [[0] * MARGIN + row + [0] * MARGIN for row in rows] + [light] * MARGIN
    text = [f"P1\n{width * SCALE} {len(rows) * SCALE}\n"]
    for row in rows:
        text += [" ".join(str(module) for module in row for _ in range(SCALE)) + "\n"] * SCALE
    return "".join(text)


def read_qr(screen):
    """What zbarimg reads in the code on `screen` (with its colours), or None."""
    rows = modules(screen)
    if not rows:
        return None
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "screen.pbm")
        with open(path, "w") as image:
            image.write(pbm(rows))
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
        # One look at the colours: a pane may change between two.
        screen = term.screen_in_colour()
        if term.screen().endswith(tail) and read_qr(screen):
            seen.append(screen)
        return bool(seen)

    term.wait_for(shown, what)
    return pairing_name_and_password(seen[0])
