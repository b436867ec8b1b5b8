#!/usr/bin/env python3
"""Compares a screenshot of the wordloom window with the headless picture of the same keys.

    window_picture.py compare SHOT.xwd REFERENCE.png REFERENCE.txt SHAPE [FAILED.png]
    window_picture.py topng SHOT.xwd OUT.png
    window_picture.py panel SHOT.xwd WIDTH HEIGHT SHAPE ROW
    window_picture.py cell SHOT.xwd SHAPE ROW COLUMN
    window_picture.py colour SHOT.xwd WIDTH HEIGHT SHAPE NUMBER

SHAPE is "pc" (the picture fills the largest 4:3 rectangle of the window) or "square"
(the largest whole enlargement of the picture); "pc-panel" and "square-panel" are the
same in the share of the window that the assistant's panel leaves, the pair centred (the
bars then are only those left of the panel). "panel" prints how many pixels right of a
picture of WIDTH x HEIGHT are lit, and the window pixel at the middle of the panel's
line ROW (0-based), for a click. "cell" prints the window pixel at the middle of text cell
ROW, COLUMN (1-based, 8 x 8 PC pixels) of a 320 x 200 picture, for a click. "colour"
prints how many pixels right of a picture of WIDTH x HEIGHT show PC colour NUMBER. Scaling may blend neighbouring PC
pixels only where a window pixel straddles their border: every window pixel that lies
wholly inside one PC pixel must show the standard colour of that pixel's number in the
headless PNG (number 0: the background colour from the text dump). The bars beside the
picture must be black. Exit status 0 when everything matches, 1 when not (naming the
first differences), 2 on bad input.
"""

import array
import struct
import sys
import zlib

# The 16 PC colours, written out from their names: black, blue, green, cyan, red,
# magenta, brown, light grey, dark grey, light blue, light green, light cyan, light red,
# light magenta, yellow, white.
PC_COLOURS = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
# Filtering may round a channel by a step or two even where both neighbours agree.
TOLERANCE = 6


class Image:
    """A TrueColor window image; pixels are decoded as they are asked for."""

    def __init__(self, width, height, values, stride, masks):
        self.width, self.height = width, height
        self._values, self._stride = values, stride
        self._masks = [(m, (m & -m).bit_length() - 1) for m in masks]

    def at(self, x, y):
        value = self._values[y * self._stride + x]
        return tuple((value & m) >> s for m, s in self._masks)

    def rows(self):
        return [[self.at(x, y) for x in range(self.width)] for y in range(self.height)]


def read_xwd(path):
    """An XWD file of a 24- or 32-bit TrueColor window, as xwd writes it."""
    data = open(path, "rb").read()
    (header_size, _version, _format, _depth, width, height, _xoffset, byte_order, _unit,
     _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
     blue_mask, _bits_per_rgb, _entries, ncolors) = struct.unpack(">20I", data[:80])
    offset = header_size + ncolors * 12
    pixels = data[offset:offset + height * bytes_per_line]
    masks = (red_mask, green_mask, blue_mask)
    if bits_per_pixel == 32 and bytes_per_line % 4 == 0:
        values = array.array("I", pixels)
        if (byte_order == 0) != (sys.byteorder == "little"):
            values.byteswap()
        return Image(width, height, values, bytes_per_line // 4, masks)
    if bits_per_pixel == 24:
        order = "little" if byte_order == 0 else "big"
        values = [int.from_bytes(pixels[y * bytes_per_line + 3 * x:y * bytes_per_line + 3 * x + 3], order)
                  for y in range(height) for x in range(width)]
        return Image(width, height, values, width, masks)
    raise ValueError("%s: %d bits per pixel, expected 24 or 32" % (path, bits_per_pixel))


def read_indexed_png(path):
    """An 8-bit indexed PNG: returns (width, height, rows of colour numbers)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour_type != 3 or interlace != 0:
                raise ValueError(path + ": expected an 8-bit indexed, non-interlaced PNG")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(width)
    for y in range(height):
        filter_type = raw[y * (width + 1)]
        line = bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            left = line[x - 1] if x else 0
            up = previous[x]
            up_left = previous[x - 1] if x else 0
            if filter_type == 1:
                line[x] = (line[x] + left) & 0xFF
            elif filter_type == 2:
                line[x] = (line[x] + up) & 0xFF
            elif filter_type == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif filter_type == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[x] = (line[x] + predictor) & 0xFF
        rows.append(list(line))
        previous = line
    return width, height, rows


def write_png(path, image):
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in image.rows())

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw)))
        out.write(chunk(b"IEND", b""))


def picture_rect(picture_width, picture_height, window_width, window_height, shape):
    """Where the picture lies in the window: (x, y, width, height)."""
    if shape == "square":
        factor = min(window_width // picture_width, window_height // picture_height)
        width, height = picture_width * factor, picture_height * factor
    elif window_width * 3 <= window_height * 4:
        width, height = window_width, window_width * 3 // 4
    else:
        width, height = window_height * 4 // 3, window_height
    return (window_width - width) // 2, (window_height - height) // 2, width, height


# The panel is 30 glyphs of 8 x 14 pixels of the 320 x 200 picture, beside it.
PANEL_WIDTH = 30 * 8


def panel_layout(picture_width, picture_height, window_width, window_height, shape):
    """(picture rect, panel x, panel y, glyph height) with the panel beside the picture."""
    base = shape[:-len("-panel")]
    room = window_width * 320 // (320 + PANEL_WIDTH)
    _, frame_y, frame_width, frame_height = picture_rect(320, 200, room, window_height, base)
    left = max(0, (window_width - frame_width - PANEL_WIDTH * frame_width // 320) // 2)
    _, y, width, height = picture_rect(picture_width, picture_height, room, window_height, base)
    rect = (left + (frame_width - width) // 2, y, width, height)
    return rect, left + frame_width, frame_y, 14 * frame_height / 200


def background_of(dump_path):
    state = open(dump_path, encoding="utf-8").readline().split()
    return int(state[state.index("background") + 1])


def close(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


def inside(index, count, rect_start, rect_size):
    """The window pixels wholly inside PC pixel `index` of `count` along one axis."""
    first = rect_start + -(-index * rect_size // count)        # ceil
    end = rect_start + (index + 1) * rect_size // count        # floor
    return range(first, end)


def compare(shot_path, png_path, dump_path, shape, failed_path=None):
    shot = read_xwd(shot_path)
    width, height, numbers = read_indexed_png(png_path)
    background = background_of(dump_path)
    with_panel = shape.endswith("-panel")
    if with_panel:
        (left, top, rect_width, rect_height), _, _, _ = panel_layout(width, height, shot.width, shot.height, shape)
    else:
        left, top, rect_width, rect_height = picture_rect(width, height, shot.width, shot.height, shape)
    columns = [inside(x, width, left, rect_width) for x in range(width)]
    rows = [inside(y, height, top, rect_height) for y in range(height)]
    wrong, checked = [], 0
    for y in range(height):
        if len(wrong) >= 12:
            break
        for x in range(width):
            if not rows[y] or not columns[x]:
                continue  # no window pixel lies wholly inside this one
            checked += 1
            number = numbers[y][x]
            expected = PC_COLOURS[background if number == 0 else number]
            for wy in rows[y]:
                for wx in columns[x]:
                    got = shot.at(wx, wy)
                    if not close(got, expected) and len(wrong) < 12:
                        wrong.append("PC pixel (%d,%d) colour %d: window (%d,%d) shows %s, expected %s"
                                     % (x, y, number, wx, wy, got, expected))
    if wrong:
        checked = width * height  # stopped early; the count is not the point now
    # A PC pixel owns a whole window pixel unless the window gives it less than two
    # pixels' room; the 640 x 350 mode in 640 x 480 leaves a third of its rows so.
    if checked < width * height // 3:
        wrong.append("only %d of %d PC pixels own a whole window pixel" % (checked, width * height))
    # The bars beside the picture.
    bars = [(x, y) for y in range(shot.height) for x in range(left + rect_width if with_panel else shot.width)
            if not (left <= x < left + rect_width and top <= y < top + rect_height)]
    for wx, wy in bars:
        if shot.at(wx, wy) != (0, 0, 0) and len(wrong) < 12:
            wrong.append("bar pixel (%d,%d) shows %s, expected black" % (wx, wy, shot.at(wx, wy)))
    if wrong:
        print("the window (%dx%d, picture %dx%d at %d,%d) differs, first at:"
              % (shot.width, shot.height, rect_width, rect_height, left, top))
        for line in wrong:
            print("  " + line)
        if failed_path:
            write_png(failed_path, shot)
            print("  the window as captured: " + failed_path)
        return 1
    return 0


def panel(shot_path, picture_width, picture_height, shape, row):
    shot = read_xwd(shot_path)
    (left, _, rect_width, _), panel_x, panel_y, glyph_height = panel_layout(
        picture_width, picture_height, shot.width, shot.height, shape)
    lit = sum(1 for y in range(shot.height) for x in range(left + rect_width, shot.width)
              if shot.at(x, y) != (0, 0, 0))
    print(lit, panel_x + 40, int(panel_y + (row + 0.5) * glyph_height))
    return 0


def colour(shot_path, picture_width, picture_height, shape, number):
    shot = read_xwd(shot_path)
    (left, _, rect_width, _), _, _, _ = panel_layout(picture_width, picture_height, shot.width, shot.height, shape)
    wanted = PC_COLOURS[number]
    print(sum(1 for y in range(shot.height) for x in range(left + rect_width, shot.width)
              if close(shot.at(x, y), wanted)))
    return 0


def cell(shot_path, shape, row, column):
    shot = read_xwd(shot_path)
    left, top, width, height = picture_rect(320, 200, shot.width, shot.height, shape)
    print(left + ((column - 1) * 8 + 4) * width // 320, top + ((row - 1) * 8 + 4) * height // 200)
    return 0


def main(argv):
    if len(argv) >= 5 and argv[0] == "compare":
        return compare(argv[1], argv[2], argv[3], argv[4], argv[5] if len(argv) > 5 else None)
    if len(argv) == 6 and argv[0] == "panel":
        return panel(argv[1], int(argv[2]), int(argv[3]), argv[4], int(argv[5]))
    if len(argv) == 6 and argv[0] == "colour":
        return colour(argv[1], int(argv[2]), int(argv[3]), argv[4], int(argv[5]))
    if len(argv) == 5 and argv[0] == "cell":
        return cell(argv[1], argv[2], int(argv[3]), int(argv[4]))
    if len(argv) == 3 and argv[0] == "topng":
        write_png(argv[2], read_xwd(argv[1]))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
