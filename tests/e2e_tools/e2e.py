#!/usr/bin/env python3
"""Plays the game's real window from outside: clicks and keys through xdotool,
every reading from a screenshot of the window (xwd, converted by ImageMagick).

Subcommands (WINDOW is an X window id; every wait polls screenshots until
E2E_TIMEOUT_S seconds have passed, then fails with the reason on stderr and
exit code 1):

  board WINDOW [ROWS]          wait for the board: palette, buttons, no pegs
                               below the first ROWS rows (default 0)
  bars WINDOW                  check that the window is black around the picture
  golden WINDOW PNG [TOL]      wait until the picture is the 640x480 PNG, each
                               channel of each pixel within TOL (default 0)
  click WINDOW X Y             left click over picture pixel (X, Y)
  clicks WINDOW X,Y ...        the same for each point, in order
  pixel WINDOW X Y             colour of picture pixel (X, Y), as RRGGBB
  play-win WINDOW              play to a win from the feedback pegs; prints the
                               tries (0: lost after ten) and the epoch times of
                               the first and the last click; with E2E_WON_CODE_FILE
                               set, adds a line to that file: the winning code's
                               digits, or "-" for a game lost
  play-loss WINDOW             ten tries that cannot win, up to the loss dialog
  play-known-win WINDOW CODE LOST   from the title's last prompt: Enter, LOST
                               games lost, then CODE
                               (five digits 0-8) won at its first try, then
                               "Volver a jugar" and the next board; prints the
                               epoch times the won game's board opened and its
                               dialog came
  try WINDOW T CODE            enter try T (CODE: five digits 0-8) and read it
  read-try WINDOW T CODE       wait for try T to show CODE, scored; prints
                               "BLACKS WHITES", or "win"/"loss" for a dialog
  wait-peg WINDOW T K VALUE    wait for peg K of try T to show VALUE (0-8)
  dialog WINDOW                wait for a dialog; prints "win" or "loss"
  text WINDOW                  the 80x25 text screen, one line per row
  wait-text WINDOW ROW COL S   wait until S stands at column COL of row ROW
  expect-text WINDOW           wait until the text screen reads as standard input
  records FILE                 the entries of a records file, one per line
  make-records FILE NAME:STAMP ...   write positions 1.. of a records file

The text screen is read cell by cell against the console font that the game
shows (E2E_CONSOLE_FONT, a PSF file, gzip or not), so names and times are read
as code page 437 text, not guessed from lit pixels.
"""

import collections
import gzip
import itertools
import os
import random
import struct
import subprocess
import sys
import time

TIMEOUT_S = float(os.environ.get("E2E_TIMEOUT_S", "90"))

WIDTH, HEIGHT = 640, 480
BLACK, WHITE, GREY, LIGHT_GREEN = 0x000000, 0xFFFFFF, 0xAAAAAA, 0x55FF55
GREEN, RED = 0x00AA00, 0xAA0000
# Peg value 0 (empty) to 8, as the board fills its pegs and palette squares.
PEG_COLOURS = [0x000000, 0x0000AA, 0x00AA00, 0xAA0000, 0xAA00AA, 0xAA5500, 0xFFFF55, 0xFF55FF, 0xAAAAAA]


class Failure(Exception):
    pass


def run(args, data=None):
    return subprocess.run(args, input=data, capture_output=True, check=True).stdout


def window_size(window):
    out = run(["xdotool", "getwindowgeometry", "--shell", window]).decode()
    fields = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(fields["WIDTH"]), int(fields["HEIGHT"])


def viewport(width, height):
    """Where the 640x480 picture stands in a window of this size."""
    scale = min(width // WIDTH, height // HEIGHT)
    if scale >= 1:
        w, h = WIDTH * scale, HEIGHT * scale
    elif width * HEIGHT <= height * WIDTH:
        w, h = width, width * HEIGHT // WIDTH
    else:
        w, h = height * WIDTH // HEIGHT, height
    return (width - w) // 2, (height - h) // 2, w, h


def window_point(view, x, y):
    """The window pixel in the middle of picture pixel (x, y)."""
    vx, vy, vw, vh = view
    return vx + (2 * x + 1) * vw // (2 * WIDTH), vy + (2 * y + 1) * vh // (2 * HEIGHT)


class Shot:
    """One screenshot of the window, read through the picture's placement."""

    def __init__(self, window):
        xwd = run(["xwd", "-id", window, "-silent"])
        ppm = run(["convert", "xwd:-", "-depth", "8", "ppm:-"], xwd)
        tokens, pos = [], 0
        while len(tokens) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos)
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            tokens.append(ppm[pos:end])
            pos = end
        if tokens[0] != b"P6" or tokens[3] != b"255":
            raise Failure("unexpected screenshot format %r" % tokens)
        self.width, self.height = int(tokens[1]), int(tokens[2])
        self.data = ppm[pos + 1:]
        self.view = viewport(self.width, self.height)
        vx, vy, vw, vh = self.view
        self.columns = [vx + (2 * x + 1) * vw // (2 * WIDTH) for x in range(WIDTH)]
        self.rows = [vy + (2 * y + 1) * vh // (2 * HEIGHT) for y in range(HEIGHT)]

    def window_pixel(self, wx, wy):
        i = 3 * (wy * self.width + wx)
        d = self.data
        return (d[i] << 16) | (d[i + 1] << 8) | d[i + 2]

    def pixel(self, x, y):
        return self.window_pixel(self.columns[x], self.rows[y])

    def count(self, colour, x0, y0, x1, y1):
        """Picture pixels of this colour in [x0, x1] x [y0, y1]."""
        return sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if self.pixel(x, y) == colour)

    def first_column_with(self, colour, x0, y0, x1, y1):
        for x in range(x0, x1 + 1):
            if any(self.pixel(x, y) == colour for y in range(y0, y1 + 1)):
                return x
        return None

    def lit(self, x0, y0, x1, y1):
        return any(self.pixel(x, y) != BLACK for y in range(y0, y1 + 1) for x in range(x0, x1 + 1))


def wait_for(window, what, test):
    """Polls screenshots until test(shot) gives a value other than None."""
    deadline = time.monotonic() + TIMEOUT_S
    last = "no screenshot"
    while True:
        try:
            shot = Shot(window)
            value = test(shot)
            if value is not None:
                return value
            last = "screen not there yet"
        except (subprocess.CalledProcessError, Failure) as error:
            last = str(error)
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for %s (%s)" % (what, last))
        time.sleep(0.15)


def click(window, x, y, view=None):
    if view is None:
        view = viewport(*window_size(window))
    wx, wy = window_point(view, x, y)
    # No --sync: it waits forever for a move when the pointer is already there;
    # the warp and the click travel in order on one connection anyway.
    run(["xdotool", "mousemove", "--window", window, str(wx), str(wy), "click", "1"])


# The board -------------------------------------------------------------------

def peg_centre(attempt, slot):
    return 40 + 47 * (slot - 1), 24 + 47 * (attempt - 1)


def board_problems(shot, rows_played=0):
    """What is wrong with the board, whose first rows_played rows have been played."""
    problems = []
    for c in range(1, 9):
        top = 1 + 60 * (c - 1)
        if shot.pixel(575, top + 24) != PEG_COLOURS[c]:
            problems.append("palette square %d is %06X" % (c, shot.pixel(575, top + 24)))
        if shot.pixel(550, top) != WHITE or shot.pixel(600, top + 49) != WHITE:
            problems.append("palette square %d has no white outline" % c)
    for top in (1, 421):
        if shot.pixel(489, top) != WHITE or shot.pixel(539, top + 49) != WHITE:
            problems.append("button at y %d has no white outline" % top)
        if shot.count(WHITE, 491, top + 2, 537, top + 47) == 0:
            problems.append("button at y %d has no label" % top)
    # The tries and feedback area of the rows to come: only the row labels, no pegs.
    if shot.lit(17, 47 * rows_played + 1 if rows_played else 0, 400, 479):
        problems.append("the try area is not empty below row %d" % rows_played)
    return problems


def wait_board(window, rows_played=0):
    what = "a fresh board" if rows_played == 0 else "the board with %d rows played" % rows_played

    def whole(shot):
        problems = board_problems(shot, rows_played)
        if problems:
            raise Failure("; ".join(problems))  # the reason if it stays so
        return True

    wait_for(window, what, whole)


def bars_problems(shot):
    """Anything but black in the window outside the picture."""
    vx, vy, vw, vh = shot.view
    for wy in range(0, shot.height, 7):
        for wx in range(0, shot.width, 7):
            inside = vx <= wx < vx + vw and vy <= wy < vy + vh
            if not inside and shot.window_pixel(wx, wy) != BLACK:
                return "window pixel (%d, %d) outside the picture is %06X" % (wx, wy, shot.window_pixel(wx, wy))
    return None


def read_png(path):
    """The pixels of a 640x480 PNG, as 0xRRGGBB row by row."""
    ppm = run(["convert", path, "-depth", "8", "ppm:-"])
    header = b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT)
    if not ppm.startswith(header):
        raise Failure("%s is not a %dx%d picture" % (path, WIDTH, HEIGHT))
    d = ppm[len(header):]
    return [(d[i] << 16) | (d[i + 1] << 8) | d[i + 2] for i in range(0, 3 * WIDTH * HEIGHT, 3)]


def golden_problem(shot, golden, tolerance):
    """The first picture pixel farther than tolerance from the golden picture's, if any."""
    for y in range(HEIGHT):
        for x in range(WIDTH):
            got, want = shot.pixel(x, y), golden[y * WIDTH + x]
            if got != want and any(abs(((got >> s) & 0xFF) - ((want >> s) & 0xFF)) > tolerance for s in (0, 8, 16)):
                return "picture pixel (%d, %d) is %06X, not %06X" % (x, y, got, want)
    return None


def wait_golden(window, path, tolerance):
    golden = read_png(path)

    def same(shot):
        problem = golden_problem(shot, golden, tolerance) or bars_problems(shot)
        if problem:
            raise Failure(problem)  # the reason if it stays so
        return True

    wait_for(window, "the picture of %s" % os.path.basename(path), same)


def peg_shown(shot, attempt, slot):
    x, y = peg_centre(attempt, slot)
    return shot.pixel(x, y - 23) == WHITE and shot.pixel(x - 23, y) == WHITE


def peg_value(shot, attempt, slot):
    x, y = peg_centre(attempt, slot)
    colour = shot.pixel(x, y)
    if colour not in PEG_COLOURS:
        raise Failure("peg %d of try %d is %06X, not a peg colour" % (slot, attempt, colour))
    return PEG_COLOURS.index(colour)


def feedback(shot, attempt):
    """(blacks, whites) of a try's feedback pegs, which must stand blacks first, no gaps."""
    y = 24 + 47 * (attempt - 1)
    marks = ""
    for n in range(5):
        x = 300 + 21 * n
        centre, ring = shot.pixel(x, y), shot.pixel(x, y - 10) == WHITE and shot.pixel(x + 10, y) == WHITE
        if centre == WHITE and ring:
            marks += "W"
        elif centre == BLACK and ring:
            marks += "B"
        elif centre == BLACK and not shot.lit(x - 10, y - 10, x + 10, y + 10):
            marks += "-"
        else:
            raise Failure("feedback peg %d of try %d is neither black nor white" % (n + 1, attempt))
    blacks, whites = marks.count("B"), marks.count("W")
    if marks != "B" * blacks + "W" * whites + "-" * (5 - blacks - whites):
        raise Failure("feedback of try %d out of order: %s" % (attempt, marks))
    return blacks, whites


def palette_point(value):
    """Middle of the palette square of a peg value, or of "Vacio" for 0."""
    return (514, 25) if value == 0 else (575, 25 + 60 * (value - 1))


def choose(window, value, view):
    """A peg value chosen on the board: a click, or with E2E_PLAY_KEYS set its
    key (1 to 8, 0 for "Vacio"; the keypad's for odd values), no pointer event."""
    if os.environ.get("E2E_PLAY_KEYS"):
        key(window, ("KP_%d" if value % 2 else "%d") % value)
    else:
        click(window, *palette_point(value), view=view)


# The dialogs -----------------------------------------------------------------

def dialog_kind(shot):
    """"win", "loss" or None, from the panel, its buttons and where its texts stand."""
    if shot.pixel(125, 335) != GREY or shot.pixel(515, 335) != GREY:
        return None
    if shot.pixel(120, 240) != LIGHT_GREEN or shot.pixel(520, 240) != LIGHT_GREEN:
        return None
    for x, fill in ((195, GREEN), (320, WHITE), (445, RED)):
        if shot.pixel(x, 265) != fill or shot.pixel(x - 25, 265) != LIGHT_GREEN:
            return None
    # Button labels in green on the panel, under each button.
    for x0, x1 in ((155, 235), (280, 360), (425, 475)):
        if shot.count(LIGHT_GREEN, x0, 293, x1, 325) == 0:
            return None
    title_from = shot.first_column_with(LIGHT_GREEN, 121, 141, 519, 168)
    result_lines = shot.count(LIGHT_GREEN, 121, 172, 519, 215)
    if title_from is None:
        return None
    if title_from >= 238 and result_lines > 40:
        return "win"
    if title_from < 238 and result_lines == 0:
        return "loss"
    raise Failure("a dialog whose title starts at x %d with %d pixels of result lines" % (title_from, result_lines))


def wait_dialog(window):
    return wait_for(window, "an end-of-game dialog", dialog_kind)


# Entering and reading tries --------------------------------------------------

def enter_try(window, attempt, code):
    """Clicks the five values of a try and reads it back (read_try)."""
    view = viewport(*window_size(window))
    for value in code:
        choose(window, value, view)
    return read_try(window, attempt, code)


def read_try(window, attempt, code):
    """Waits until try attempt shows the five values of code and has been
    scored; returns its (blacks, whites), or "win"/"loss" when a dialog came up
    with it."""

    def scored(shot):
        kind = dialog_kind(shot)
        if kind:
            return kind
        if not peg_shown(shot, attempt, 5):
            return None
        return "row"

    state = wait_for(window, "try %d to be drawn" % attempt, scored)
    if state != "row":
        return state
    # The row's pegs and its feedback come in one frame; two screenshots that
    # agree rule out a screenshot taken between the frame's pieces.
    def settled(shot):
        kind = dialog_kind(shot)
        if kind:
            return kind
        values = tuple(peg_value(shot, attempt, k) for k in range(1, 6))
        marks = feedback(shot, attempt)
        return values, marks

    readings = [wait_for(window, "try %d" % attempt, settled)]
    while True:
        readings.append(wait_for(window, "try %d" % attempt, settled))
        if readings[-1] == readings[-2]:
            break
        if len(readings) > 10:
            raise Failure("try %d keeps changing: %s" % (attempt, readings))
    if isinstance(readings[-1], str):
        return readings[-1]
    values, marks = readings[-1]
    if values != tuple(code):
        raise Failure("try %d shows %s, not the clicked %s" % (attempt, values, tuple(code)))
    # Nothing drawn yet on the next row.
    if attempt < 10:
        shot = Shot(window)
        y = 24 + 47 * attempt
        if shot.lit(17, y - 23, 251, y + 23):
            raise Failure("pegs on row %d before it was played" % (attempt + 1))
    return marks


# The solver ------------------------------------------------------------------

ALL_CODES = list(itertools.product(range(9), repeat=5))


def score(code, guess):
    blacks = sum(1 for a, b in zip(code, guess) if a == b)
    counts = collections.Counter(code)
    common = sum(min(counts[v], n) for v, n in collections.Counter(guess).items())
    return blacks, common - blacks


def next_guess(candidates, rng):
    """A guess consistent with every answer so far; among few candidates, the one
    whose worst answer leaves the fewest."""
    if len(candidates) > 300:
        return rng.choice(candidates)
    best, best_worst = None, None
    for guess in candidates:
        worst = max(collections.Counter(score(c, guess) for c in candidates).values())
        if best_worst is None or worst < best_worst:
            best, best_worst = guess, worst
    return best


def note_won_code(line):
    """A game's hidden code (or "-" when lost), for a script that plays the same
    game again."""
    path = os.environ.get("E2E_WON_CODE_FILE")
    if path:
        with open(path, "a") as out:
            out.write(line + "\n")


def play_win(window):
    """Plays guesses that fit every answer read so far, up to a win. Returns the
    number of tries (0 when ten were not enough) and the times of the first and
    the last click, which bound the game's own time from below."""
    rng = random.Random()
    candidates = ALL_CODES
    view = viewport(*window_size(window))
    first_click = time.time()
    for attempt in range(1, 11):
        guess = (1, 1, 2, 2, 3) if attempt == 1 else next_guess(candidates, rng)
        for value in guess:
            choose(window, value, view)
        last_click = time.time()
        result = read_try(window, attempt, guess)
        if result in ("win", "loss"):
            note_won_code("".join(map(str, guess)) if result == "win" else "-")
        if result == "win":
            if guess not in candidates:
                raise Failure("a win with %s, which the feedback had ruled out" % (guess,))
            return {"tries": attempt, "first_click": first_click, "last_click": last_click}
        if result == "loss":
            if attempt == 10:
                return {"tries": 0}
            raise Failure("the loss dialog after try %d" % attempt)
        if result == (5, 0):
            raise Failure("five black pegs on try %d but no win dialog" % attempt)
        candidates = [c for c in candidates if score(c, guess) == result]
        if not candidates:
            raise Failure("the feedback read so far fits no hidden code (last: %s for %s)" % (result, guess))
    raise Failure("ten tries and neither dialog")


def play_loss(window, code=(8, 8, 8, 8, 8)):
    """The same try ten times: after the first answer it cannot be the code."""
    first = None
    for attempt in range(1, 11):
        result = enter_try(window, attempt, code)
        if result == "win":
            return "win"  # the one-in-59049 chance that the first try is the code
        if attempt < 10:
            if not isinstance(result, tuple):
                raise Failure("%s dialog after try %d of ten" % (result, attempt))
            if first is None:
                first = result
            elif result != first:
                raise Failure("the same try scored %s on row 1 and %s on row %d" % (first, result, attempt))
        elif result != "loss":
            raise Failure("no loss dialog after the tenth try (%s)" % (result,))
    # The tenth row stands below the panel: its feedback must match the others.
    shot = Shot(window)
    if feedback(shot, 10) != first or tuple(peg_value(shot, 10, k) for k in range(1, 6)) != tuple(code):
        raise Failure("the tenth row under the loss dialog is not the try entered")
    return "loss"


def key(window, name):
    # Under Wine keys go to the focused window, as e2e_key sends them.
    target = [] if os.environ.get("E2E_KEYS_TO_FOCUS") else ["--window", window]
    run(["xdotool", "key"] + target + [name])


def press_again(window):
    """"Volver a jugar" in a dialog, its V with E2E_PLAY_KEYS set, then the
    fresh board."""
    opened = time.time()
    if os.environ.get("E2E_PLAY_KEYS"):
        key(window, "v")
    else:
        click(window, 195, 265)
    wait_board(window)
    return opened


def play_known_win(window, code, lost_before):
    """Replays a run's first games whose hidden codes are known: the lost ones
    lost, the won one at its first try."""
    opened = time.time()
    key(window, "Return")
    wait_board(window)
    for game in range(lost_before):
        if play_loss(window) != "loss":
            raise Failure("game %d, lost before, not lost" % (game + 1))
        opened = press_again(window)
    result = enter_try(window, 1, code)
    if result != "win":
        raise Failure("%s, the won code, scored %s: another hidden code" % ("".join(map(str, code)), result))
    won = time.time()
    press_again(window)
    return opened, won


# The text screen -------------------------------------------------------------

def load_font(path):
    data = open(path, "rb").read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    if data[:2] == b"\x36\x04":
        height, offset = data[3], 4
    elif data[:4] == b"\x72\xb5\x4a\x86":
        offset, height = struct.unpack_from("<I", data, 8)[0], struct.unpack_from("<I", data, 24)[0]
    else:
        raise Failure("%s is not a PSF font" % path)
    glyphs = {}
    # Codes tried in this order, so that a shape shared by several codes reads as
    # the printable one.
    for code in list(range(32, 127)) + list(range(128, 256)) + list(range(0, 32)) + [127]:
        bitmap = bytes(data[offset + code * height:offset + (code + 1) * height])
        glyphs.setdefault(bitmap, code)
    return glyphs, height


def read_text(shot, font):
    """The 80x25 text screen as 25 lines of text; an unknown cell reads as U+FFFD."""
    glyphs, height = font
    if height != 16:
        raise Failure("the console font is not 16 pixels high")
    lines = []
    for row in range(25):
        line = []
        for column in range(80):
            x0, y0 = 8 * column, 40 + 16 * row
            colours = collections.Counter(shot.pixel(x0 + i, y0 + j) for j in range(16) for i in range(8))
            background = BLACK if BLACK in colours else colours.most_common(1)[0][0]
            bitmap = bytes(
                sum(0x80 >> i for i in range(8) if shot.pixel(x0 + i, y0 + j) != background) for j in range(16))
            code = glyphs.get(bitmap)
            line.append("\ufffd" if code is None else bytes([code]).decode("cp437"))
        lines.append("".join(line))
    return lines


def console_font():
    path = os.environ.get("E2E_CONSOLE_FONT")
    if not path:
        raise Failure("E2E_CONSOLE_FONT names no font")
    return load_font(path)


def wait_text(window, row, column, text):
    font = console_font()

    def there(shot):
        line = read_text(shot, font)[row - 1]
        return True if line[column - 1:column - 1 + len(text)] == text else None

    try:
        wait_for(window, "%r at column %d of row %d" % (text, column, row), there)
    except Failure:
        sys.stderr.write("the text screen:\n" + "\n".join(read_text(Shot(window), font)) + "\n")
        raise


def expect_text(window, expected):
    """Waits until the text screen reads as the 25 lines of expected (trailing
    blanks aside; the blinking cursor's cell may read as a blank)."""
    font = console_font()
    want = [line.rstrip() for line in expected.split("\n")]
    want = (want + [""] * 25)[:25]

    def matches(shot):
        got = [line.replace("\ufffd", " ", 1).rstrip() for line in read_text(shot, font)]
        return True if got == want else None

    try:
        wait_for(window, "the expected text screen", matches)
    except Failure:
        got = read_text(Shot(window), font)
        for row, (a, b) in enumerate(zip(want, got), 1):
            if a != b.replace("\ufffd", " ", 1).rstrip():
                sys.stderr.write("row %2d want |%s|\n        got  |%s|\n" % (row, a, b.rstrip()))
        raise


# The records file ------------------------------------------------------------

def read_records(path):
    data = open(path, "rb").read()
    lines = ["size %d" % len(data)]
    for p in range(1, len(data) // 260):
        entry = data[260 * p:260 * (p + 1)]
        length = entry[0]
        stamp = struct.unpack_from("<i", entry, 256)[0]
        lines.append("%d %s %d" % (p, entry[1:1 + length].hex() or "-", stamp))
    return lines


def same_games(first, second):
    """Whether two records files hold the same games: every byte alike but the
    times, which may differ by one step. On a frozen wall clock the game is
    timed by the steady clock, in the file's 2-second steps, and two runs of
    the same one-try win can fall on either side of a step."""
    a, b = open(first, "rb").read(), open(second, "rb").read()
    if a == b:
        return True
    if len(a) != len(b):
        return False
    for at in range(0, len(a), 260):
        x, y = a[at:at + 260], b[at:at + 260]
        if len(x) < 260 or at == 0:
            if x != y:
                return False
            continue
        if x[:256] != y[:256]:
            return False
        if abs(struct.unpack_from("<i", x, 256)[0] - struct.unpack_from("<i", y, 256)[0]) > 1:
            return False
    return True


def make_records(path, entries):
    data = bytearray(260)
    for entry in entries:
        name, stamp = entry.rsplit(":", 1)
        raw = name.encode("cp437")
        data += bytes([len(raw)]) + raw + bytes(255 - len(raw)) + struct.pack("<i", int(stamp))
    open(path, "wb").write(data)


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "board":
        wait_board(args[0], int(args[1]) if len(args) > 1 else 0)
    elif command == "bars":
        problem = bars_problems(Shot(args[0]))
        if problem:
            raise Failure(problem)
    elif command == "golden":
        wait_golden(args[0], args[1], int(args[2]) if len(args) > 2 else 0)
    elif command == "read-try":
        result = read_try(args[0], int(args[1]), [int(c) for c in args[2]])
        print(result if isinstance(result, str) else "%d %d" % result)
    elif command == "click":
        click(args[0], int(args[1]), int(args[2]))
    elif command == "clicks":
        view = viewport(*window_size(args[0]))
        for point in args[1:]:
            x, y = point.split(",")
            click(args[0], int(x), int(y), view=view)
    elif command == "pixel":
        print("%06X" % Shot(args[0]).pixel(int(args[1]), int(args[2])))
    elif command == "play-win":
        result = play_win(args[0])
        print(" ".join(str(result.get(k, 0)) for k in ("tries", "first_click", "last_click")))
    elif command == "play-loss":
        print(play_loss(args[0]))
    elif command == "play-known-win":
        print("%f %f" % play_known_win(args[0], [int(c) for c in args[1]], int(args[2])))
    elif command == "try":
        result = enter_try(args[0], int(args[1]), [int(c) for c in args[2]])
        print(result if isinstance(result, str) else "%d %d" % result)
    elif command == "wait-peg":
        attempt, slot, value = int(args[1]), int(args[2]), int(args[3])
        wait_for(args[0], "peg %d of try %d" % (slot, attempt),
                 lambda shot: True if peg_shown(shot, attempt, slot) and peg_value(shot, attempt, slot) == value
                 else None)
    elif command == "dialog":
        print(wait_dialog(args[0]))
    elif command == "text":
        sys.stdout.write("\n".join(read_text(Shot(args[0]), console_font())) + "\n")
    elif command == "wait-text":
        wait_text(args[0], int(args[1]), int(args[2]), args[3])
    elif command == "expect-text":
        expect_text(args[0], sys.stdin.read())
    elif command == "records":
        print("\n".join(read_records(args[0])))
    elif command == "same-games":
        if not same_games(args[0], args[1]):
            raise Failure("%s and %s hold different games" % (args[0], args[1]))
    elif command == "make-records":
        make_records(args[0], args[1:])
    else:
        raise Failure("unknown command %s" % command)


if __name__ == "__main__":
    try:
        main(sys.argv)
    except Failure as failure:
        sys.stderr.write("e2e: %s\n" % failure)
        sys.exit(1)
