#!/usr/bin/env python3
"""Builds WORDLOOM's code page 437 glyph tables from the console-setup VGA fonts.

Reads /usr/share/consolefonts/Uni2-VGA8.psf.gz (8 x 8, working mode) and
Uni2-VGA14.psf.gz (8 x 14, document mode), looks up through each font's Unicode
table the glyph of the character that code page 437 shows for every code 0..255,
replaces the few glyphs the fonts lack or draw wrongly with the hand-drawn ones
below, and writes src/platform/glyph_data.cpp.

Usage:
    tools/glyphs/make_glyphs.py           write src/platform/glyph_data.cpp
    tools/glyphs/make_glyphs.py --check   exit 1 if that file is not up to date
    tools/glyphs/make_glyphs.py --show 8  print the 8 x 8 table as pictures (or 14)

Standard library only. Any glyph that ends up blank (other than codes 0, 32 and
255), any character the font lacks that is not drawn here, and any two codes that
end up with the same picture make the script stop with an error.
"""

import argparse
import gzip
import hashlib
import pathlib
import struct
import sys

FONT_DIR = pathlib.Path("/usr/share/consolefonts")
FONT_FILES = {8: "Uni2-VGA8.psf.gz", 14: "Uni2-VGA14.psf.gz"}
CHANGELOG = pathlib.Path("/usr/share/doc/console-setup-linux/changelog.gz")
REPO_ROOT = pathlib.Path(__file__).resolve().parents[2]
OUTPUT = REPO_ROOT / "src" / "platform" / "glyph_data.cpp"

# The Unicode character code page 437 shows for each code: the standard IBM
# mapping, with the PC's graphic forms for the control range and 0x7F. Code 0 is
# shown as a blank and 255 is the no-break space.
CP437 = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  # 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  # 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    *range(0x20, 0x7F), 0x2302,                                      # 20..7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  # 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  # 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  # A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  # B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  # C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  # D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  # E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  # F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
]

BLANK_CODES = (0x00, 0x20, 0xFF)

# Box-drawing characters as arms (up, down, left, right): 0 none, 1 single line,
# 2 double line.
BOX_ARMS = {
    0xB3: (1, 1, 0, 0), 0xB4: (1, 1, 1, 0), 0xB5: (1, 1, 2, 0), 0xB6: (2, 2, 1, 0),
    0xB7: (0, 2, 1, 0), 0xB8: (0, 1, 2, 0), 0xB9: (2, 2, 2, 0), 0xBA: (2, 2, 0, 0),
    0xBB: (0, 2, 2, 0), 0xBC: (2, 0, 2, 0), 0xBD: (2, 0, 1, 0), 0xBE: (1, 0, 2, 0),
    0xBF: (0, 1, 1, 0), 0xC0: (1, 0, 0, 1), 0xC1: (1, 0, 1, 1), 0xC2: (0, 1, 1, 1),
    0xC3: (1, 1, 0, 1), 0xC4: (0, 0, 1, 1), 0xC5: (1, 1, 1, 1), 0xC6: (1, 1, 0, 2),
    0xC7: (2, 2, 0, 1), 0xC8: (2, 0, 0, 2), 0xC9: (0, 2, 0, 2), 0xCA: (2, 0, 2, 2),
    0xCB: (0, 2, 2, 2), 0xCC: (2, 2, 0, 2), 0xCD: (0, 0, 2, 2), 0xCE: (2, 2, 2, 2),
    0xCF: (1, 0, 2, 2), 0xD0: (2, 0, 1, 1), 0xD1: (0, 1, 2, 2), 0xD2: (0, 2, 1, 1),
    0xD3: (2, 0, 0, 1), 0xD4: (1, 0, 0, 2), 0xD5: (0, 1, 0, 2), 0xD6: (0, 2, 0, 1),
    0xD7: (2, 2, 1, 1), 0xD8: (1, 1, 2, 2), 0xD9: (1, 0, 1, 0), 0xDA: (0, 1, 0, 1),
}

# The Uni2 fonts have no double-line box glyphs: their Unicode tables send ║ ═ ╔
# and the rest to the single-line glyphs. Those 30 characters are drawn by
# DrawBox() instead, with the single lines taken from the font's own │ and ─ and
# the double lines placed as the PC's VGA fonts place them: two 2-pixel columns
# (2-3 and 5-6) and two 1-pixel rows. At 8 x 8 the rows are 2 and 4, the lower one
# shared with ─: that is how the double-line pictures stranded in Uni2-VGA8's Greek
# slots are drawn (its Θ is exactly DrawBox's ╚). At 8 x 14 they sit one row either
# side of ─, as in the 8 x 16 VGA fonts.
DOUBLE_COLUMNS = ((2, 3), (5, 6))
DOUBLE_ROWS = {8: (2, 4), 14: (6, 8)}


def Picture(text):
    """Turns a drawing of '#' and '.' rows into row bytes."""
    rows = []
    for line in text.split():
        if len(line) != 8 or set(line) - set("#."):
            raise ValueError(f"bad glyph row {line!r}")
        rows.append(int(line.replace("#", "1").replace(".", "0"), 2))
    return bytes(rows)


# Glyphs drawn by hand, in the style of the fonts' own (2-pixel stems, 7 pixels
# wide). Each entry is code: (font_glyph, picture). font_glyph is None where the
# font lacks the character; otherwise it is the hex bitmap the font wrongly gives
# it, which the script checks is still there, so that a fixed font gets noticed.
WORKING_HAND_DRAWN = {
    # ► and ◄: not in the font (its ▶ and ◀ are drawn as arrows).
    0x10: (None, """
        #....... ###..... #####... #######. #####... ###..... #....... ........"""),
    0x11: (None, """
        ......#. ....###. ..#####. #######. ..#####. ....###. ......#. ........"""),
    # ▲ and ▼: the font draws them as the arrows ↑ and ↓.
    0x1E: ("183c7e1818181800", """
        ........ ...##... ..####.. .######. ######## ######## ........ ........"""),
    0x1F: ("181818187e3c1800", """
        ........ ######## ######## .######. ..####.. ...##... ........ ........"""),
    0x9E: (None, """
        ######.. .##..##. .#####.. .##...#. .##.#### .##..##. ####..## ........"""),  # ₧
    0xA9: (None, """
        ........ ........ ........ #######. ##...... ##...... ........ ........"""),  # ⌐
    # The font's Greek letters at 8 x 8 hold other characters' pictures (α has
    # ß's, Γ has ├'s, π has ≡'s, Ω has ┘'s and so on), so all but ß and µ are
    # drawn here.
    0xE0: ("78ccccd8ccc6cc00", """
        ........ ........ .###.##. ##.###.. ##..#... ##.###.. .###.##. ........"""),  # α
    0xE2: ("181818181f181818", """
        #######. .##...#. .##..... .##..... .##..... .##..... ####.... ........"""),  # Γ
    0xE3: ("00fe00fe00fe0000", """
        ........ ........ #######. .##.##.. .##.##.. .##.##.. .##.##.. ........"""),  # π
    0xE4: ("363636363f000000", """
        #######. ##...##. .##..... ..##.... .##..... ##...##. #######. ........"""),  # Σ
    0xE5: ("0c1830180c007e00", """
        ........ ........ .######. ##.##... ##.##... ##.##... .###.... ........"""),  # σ
    0xE7: ("0e1b1b1818181818", """
        ........ .###.##. ##.###.. ...##... ...##... ...##... ...##... ........"""),  # τ
    0xE8: ("000000003f363636", """
        ...##... .######. ##.##.## ##.##.## ##.##.## .######. ...##... ........"""),  # Φ
    0xE9: ("363637303f000000", """
        ..###... .##.##.. ##...##. #######. ##...##. .##.##.. ..###... ........"""),  # Θ
    0xEA: ("18181818f8000000", """
        ..###... .##.##.. ##...##. ##...##. .##.##.. .##.##.. ###.###. ........"""),  # Ω
    0xEB: ("fec6603060c6fe00", """
        ..####.. .##..... ..##.... .#####.. ##...##. ##...##. .#####.. ........"""),  # δ
    0xEC: (None, """
        ........ ........ .###.##. ##.##.## ##.##.## .##.###. ........ ........"""),  # ∞
    0xED: ("0018007e00180000", """
        .....##. ....##.. .######. ##.##.## ##.##.## .######. .##..... ##......"""),  # φ
    0xEE: ("00007ed8d8d87000", """
        ........ ........ .#####.. ##...... .####... ##...... .#####.. ........"""),  # ε
    0xEF: (None, """
        ........ .#####.. ##...##. ##...##. ##...##. ##...##. ##...##. ........"""),  # ∩
    0xF0: (None, """
        ........ #######. ........ #######. ........ #######. ........ ........"""),  # ≡
}

DOCUMENT_HAND_DRAWN = {
    # ► and ◄: not in the font (its ▶ and ◀ are drawn as arrows).
    0x10: (None, """
        ........ ........ ........ #....... ###..... #####... #######.
        #####... ###..... #....... ........ ........ ........ ........"""),
    0x11: (None, """
        ........ ........ ........ ......#. ....###. ..#####. #######.
        ..#####. ....###. ......#. ........ ........ ........ ........"""),
    # ¶: the font's glyph for it is blank.
    0x14: ("0000000000000000000000000000", """
        ........ ........ .####### ##.##.## ##.##.## ##.##.## .####.##
        ...##.## ...##.## ...##.## ...##.## ...##.## ........ ........"""),
    # ▲ and ▼: the font draws them as the arrows ↑ and ↓.
    0x1E: ("0000183c7e181818181818180000", """
        ........ ........ ........ ........ ...#.... ..###... ..###...
        .#####.. .#####.. #######. #######. ........ ........ ........"""),
    0x1F: ("0000181818181818187e3c180000", """
        ........ ........ ........ ........ #######. #######. .#####..
        .#####.. ..###... ..###... ...#.... ........ ........ ........"""),
    0x9E: (None, """
        ........ ........ ######.. .##..##. .##..##. .#####.. .##...#.
        .##..##. .##.#### .##..##. .##..##. ####..## ........ ........"""),  # ₧
    0xA9: (None, """
        ........ ........ ........ ........ ........ ........ ........
        #######. ##...... ##...... ##...... ........ ........ ........"""),  # ⌐
    0xEC: (None, """
        ........ ........ ........ ........ ........ .###.##. ##.##.##
        ##.##.## .##.###. ........ ........ ........ ........ ........"""),  # ∞
    0xEF: (None, """
        ........ ........ ........ ........ .#####.. ##...##. ##...##.
        ##...##. ##...##. ##...##. ##...##. ##...##. ........ ........"""),  # ∩
    0xF0: (None, """
        ........ ........ ........ ........ #######. ........ ........
        #######. ........ ........ #######. ........ ........ ........"""),  # ≡
    0xFC: (None, """
        ........ ........ ##.##... .##.##.. .##.##.. .##.##.. .##.##..
        ........ ........ ........ ........ ........ ........ ........"""),  # ⁿ
}

HAND_DRAWN = {8: WORKING_HAND_DRAWN, 14: DOCUMENT_HAND_DRAWN}


class GlyphError(Exception):
    pass


def ReadPsf(path):
    """Returns (width, height, glyph bitmaps, {code point: glyph index})."""
    data = gzip.open(path).read()
    if data[:2] == b"\x36\x04":  # PSF1: always 8 pixels wide
        mode, height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        width, offset = 8, 4
        glyphs = [data[offset + i * height: offset + (i + 1) * height] for i in range(count)]
        if not mode & 0x02:
            raise GlyphError(f"{path}: PSF1 font without a Unicode table")
        table = {}
        pos, index, in_sequence = offset + count * height, 0, False
        while index < count:
            if pos + 2 > len(data):
                raise GlyphError(f"{path}: Unicode table ends early")
            (value,) = struct.unpack_from("<H", data, pos)
            pos += 2
            if value == 0xFFFF:
                index, in_sequence = index + 1, False
            elif value == 0xFFFE:
                in_sequence = True  # combining sequences are of no use here
            elif not in_sequence:
                table.setdefault(value, index)
        return width, height, glyphs, table
    if data[:4] == b"\x72\xb5\x4a\x86":  # PSF2
        _, _, header_size, flags, count, size, height, width = struct.unpack_from("<8I", data)
        if not flags & 0x01:
            raise GlyphError(f"{path}: PSF2 font without a Unicode table")
        glyphs = [data[header_size + i * size: header_size + (i + 1) * size] for i in range(count)]
        table = {}
        entries = data[header_size + count * size:].split(b"\xff")
        for index, entry in enumerate(entries[:count]):
            for ch in entry.split(b"\xfe")[0].decode("utf-8"):
                table.setdefault(ord(ch), index)
        return width, height, glyphs, table
    raise GlyphError(f"{path}: not a PSF font")


def Runs(bits):
    """Groups sorted positions into runs of neighbours: [2, 3, 5, 6] -> [(2, 3), (5, 6)]."""
    runs = []
    for b in bits:
        if runs and runs[-1][-1] == b - 1:
            runs[-1].append(b)
        else:
            runs.append([b])
    return [tuple(r) for r in runs]


def DrawBox(arms, height, columns, rows):
    """Draws a box-drawing character the way the PC's VGA fonts join their lines.

    columns[style] and rows[style] list the pixel columns / rows of each vertical /
    horizontal line for style 1 (single) or 2 (double, left or top line first).
    Every line runs from the cell edge towards the middle and stops at the line it
    meets: a double line's line on the side where a crossing arm comes in stops at
    that arm's nearest line, its other line runs on to the crossing arm's farthest
    line; a single line stops at the nearest line when arms cross it from both
    sides, else at the farthest. A single line with single arms on both ends runs
    straight through.
    """
    up, down, left, right = arms
    pixels = set()

    def Extent(style, side, first, last, near):
        lines = rows[style] if side in "LR" else columns[style]
        lo_side = side in "LU"
        if near:
            target = min(lines, key=min) if lo_side else max(lines, key=max)
        else:
            target = max(lines, key=max) if lo_side else min(lines, key=min)
        return range(first, max(target) + 1) if lo_side else range(min(target), last)

    def Reach(style, index, before, after, through, side, size):
        """Where line `index` of an arm of `style` stops, as a range."""
        if style == 1:
            if through:
                return range(0, size)
            if before and after:
                return Extent(before if before == after else 1, side, 0, size, near=True)
            crossing = before or after
        else:
            adjacent, opposite = (before, after) if index == 0 else (after, before)
            if adjacent:
                return Extent(adjacent, side, 0, size, near=True)
            crossing = opposite
        if not crossing:
            return range(0, size)
        return Extent(crossing, side, 0, size, near=False)

    for side, style in (("L", left), ("R", right)):
        for index, line in enumerate(rows[style] if style else ()):
            xs = Reach(style, index, up, down, left == right == 1, "UD"[side == "R"], 8)
            pixels.update((y, x) for y in line for x in xs)
    for side, style in (("U", up), ("D", down)):
        for index, line in enumerate(columns[style] if style else ()):
            ys = Reach(style, index, left, right, up == down == 1, "LR"[side == "D"], height)
            pixels.update((y, x) for x in line for y in ys)
    glyph = [0] * height
    for y, x in pixels:
        glyph[y] |= 0x80 >> x
    return bytes(glyph)


def BuildTable(height):
    path = FONT_DIR / FONT_FILES[height]
    width, font_height, glyphs, table = ReadPsf(path)
    if width != 8 or font_height != height:
        raise GlyphError(f"{path}: glyphs are {width} x {font_height}, expected 8 x {height}")

    def FontGlyph(code):
        index = table.get(CP437[code])
        return None if index is None else glyphs[index]

    result = [None] * 256
    sources = [""] * 256
    for code in range(256):
        glyph = FontGlyph(code)
        if glyph is not None:
            result[code], sources[code] = glyph, "font"
    result[0], sources[0] = bytes(height), "blank"

    # Box drawing: take the single-line geometry from the font's │ and ─.
    vertical, horizontal = FontGlyph(0xB3), FontGlyph(0xC4)
    if vertical is None or horizontal is None or len(set(vertical)) != 1:
        raise GlyphError(f"{path}: no usable │ or ─ glyph")
    single_columns = Runs([x for x in range(8) if vertical[0] & (0x80 >> x)])
    single_rows = Runs([y for y in range(height) if horizontal[y] == 0xFF])
    if len(single_columns) != 1 or len(single_rows) != 1 or \
            any(horizontal[y] not in (0, 0xFF) for y in range(height)):
        raise GlyphError(f"{path}: │ or ─ is not a single straight line")
    columns = {1: single_columns, 2: DOUBLE_COLUMNS}
    rows = {1: single_rows, 2: tuple((r,) for r in DOUBLE_ROWS[height])}
    for code, arms in BOX_ARMS.items():
        drawn = DrawBox(arms, height, columns, rows)
        font = result[code]
        if 2 not in arms:
            # The font's own single-line glyphs prove the routine joins lines as it does.
            if drawn != font:
                raise GlyphError(f"{path}: box routine draws {code:#04x} differently from the font")
            continue
        single = tuple(min(a, 1) for a in arms)
        single_code = next(c for c, a in BOX_ARMS.items() if a == single)
        if font is not None and font != result[single_code]:
            raise GlyphError(f"{path}: the font now has its own glyph for {code:#04x}; "
                             "check it and stop drawing it")
        result[code], sources[code] = drawn, "drawn by the box routine"

    for code, (font_glyph, picture) in HAND_DRAWN[height].items():
        drawn = Picture(picture)
        if len(drawn) != height:
            raise GlyphError(f"hand-drawn {code:#04x} has {len(drawn)} rows, expected {height}")
        font = FontGlyph(code)
        if font_glyph is None and font is not None:
            raise GlyphError(f"{path} has {code:#04x} (U+{CP437[code]:04X}) now; "
                             "check it and stop drawing it by hand")
        if font_glyph is not None and (font is None or font.hex() != font_glyph):
            raise GlyphError(f"{path}: the font's glyph for {code:#04x} changed; "
                             "check it and stop drawing it by hand if it is right now")
        result[code], sources[code] = drawn, "drawn by hand"

    missing = [code for code in range(256) if result[code] is None]
    if missing:
        raise GlyphError(f"{path} lacks glyphs for " + ", ".join(
            f"{c:#04x} (U+{CP437[c]:04X})" for c in missing) + " and they are not drawn by hand")
    for code in range(256):
        blank = not any(result[code])
        if blank != (code in BLANK_CODES):
            raise GlyphError(f"{path}: glyph {code:#04x} (U+{CP437[code]:04X}) is "
                             + ("blank" if blank else "not blank"))
    seen = {}
    for code in range(1, 255):
        if code == 0x20:
            continue
        other = seen.setdefault(result[code], code)
        if other != code:
            raise GlyphError(f"{path}: codes {other:#04x} and {code:#04x} have the same glyph")
    return result, sources, path


def CheckCp437Table():
    """The hand-written table must agree with Python's own cp437 codec."""
    if len(CP437) != 256:
        raise GlyphError("CP437 table does not have 256 entries")
    for code in list(range(0x20, 0x7F)) + list(range(0x80, 0x100)):
        if CP437[code] != ord(bytes([code]).decode("cp437")):
            raise GlyphError(f"CP437 table disagrees with the cp437 codec at {code:#04x}")


def Describe(code):
    if code in BLANK_CODES:
        return {0x00: "blank", 0x20: "space", 0xFF: "no-break space"}[code]
    if code == 0x5C:
        return "backslash"  # a comment ending in a backslash would swallow the next line
    return chr(CP437[code])


def FontNote(path):
    digest = hashlib.sha256(path.read_bytes()).hexdigest()
    return f"//   {path} (sha256 {digest})"


def PackageVersion():
    try:
        first = gzip.open(CHANGELOG).readline().decode("utf-8", "replace")
    except OSError:
        return None
    if "(" in first and ")" in first:
        return first[first.index("(") + 1: first.index(")")]
    return None


def Render(tables):
    version = PackageVersion()
    package = "console-setup-linux" + (f" {version}" if version else "")
    lines = [
        "// Generated by tools/glyphs/make_glyphs.py from the public-domain console fonts of",
        f"// {package}:",
        FontNote(tables[8][2]),
        FontNote(tables[14][2]),
        "// with the glyphs those fonts lack or draw wrongly drawn by hand in that script.",
        "// Do not edit: change the script and rerun it.",
        "",
        '#include "platform/glyphs.h"',
        "",
        "namespace wordloom::platform {",
        "namespace {",
        "",
    ]
    names = {8: ("Glyph8x8", "working_mode_glyphs"), 14: ("Glyph8x14", "document_mode_glyphs")}
    for height in (8, 14):
        glyphs, sources, _ = tables[height]
        type_name, table_name = names[height]
        # to_array sizes the table from its entries, so the size check below
        # catches a lost or extra line.
        lines.append(f"constexpr auto {table_name} = std::to_array<{type_name}>({{")
        for code in range(256):
            row_text = ", ".join(f"0x{b:02X}" for b in glyphs[code])
            note = f"  // {code:02X} U+{CP437[code]:04X} {Describe(code)}"
            if sources[code] not in ("font", "blank"):
                note += f" ({sources[code]})"
            lines.append(f"    {type_name}{{{row_text}}},{note}")
        lines.append("});")
        lines.append(f'static_assert({table_name}.size() == 256, "one glyph per code");')
        lines.append("")
    lines += [
        "}  // namespace",
        "",
        "const std::array<Glyph8x8, 256>& WorkingModeGlyphs() { return working_mode_glyphs; }",
        "",
        "const std::array<Glyph8x14, 256>& DocumentModeGlyphs() { return document_mode_glyphs; }",
        "",
        "}  // namespace wordloom::platform",
        "",
    ]
    if any(line.endswith("\\") for line in lines):
        raise GlyphError("a generated line ends in a backslash")
    return "\n".join(lines)


def Show(height, glyphs):
    for base in range(0, 256, 8):
        print("  ".join(f"{c:02X} {Describe(c)[:1] if c not in BLANK_CODES else ' '}    "
                        for c in range(base, base + 8)))
        for y in range(height):
            print("  ".join(format(glyphs[c][y], "08b").replace("0", ".").replace("1", "#")
                            for c in range(base, base + 8)))
        print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="fail if the generated file is missing or out of date")
    parser.add_argument("--show", type=int, choices=(8, 14),
                        help="print the 8 x 8 or 8 x 14 glyphs as pictures")
    parser.add_argument("--output", type=pathlib.Path, default=OUTPUT)
    args = parser.parse_args()
    try:
        CheckCp437Table()
        tables = {height: BuildTable(height) for height in (8, 14)}
        text = Render(tables)
    except (GlyphError, OSError) as error:
        print(f"make_glyphs.py: error: {error}", file=sys.stderr)
        return 1
    if args.show:
        Show(args.show, tables[args.show][0])
        return 0
    if args.check:
        current = args.output.read_text(encoding="utf-8") if args.output.exists() else None
        if current != text:
            print(f"make_glyphs.py: {args.output} is out of date; rerun the script", file=sys.stderr)
            return 1
        return 0
    args.output.write_text(text, encoding="utf-8")
    for height in (8, 14):
        drawn = sorted(c for c in range(256) if tables[height][1][c] not in ("font", "blank"))
        print(f"8 x {height}: {len(drawn)} glyphs drawn: "
              + " ".join(Describe(c) for c in drawn))
    print(f"wrote {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
