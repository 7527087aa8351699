#!/usr/bin/env python3
"""Draws the updater's pictures: the dialog background (bitmap 132), the
surface picture (bitmap 135), the banner (bitmap 141) and the program icon
(icon 128). Every picture is computed from this file alone, so a build
always makes the same bytes.

usage: draw_pictures.py <output folder>
"""
import math
import os
import struct
import sys

NAVY_TOP = (16, 34, 58)
NAVY_BOTTOM = (4, 8, 16)
CYAN = (47, 180, 230)
# Off-white, so that the white page text is the only pure white on screen.
TITLE = (236, 242, 250)
BODY = (30, 38, 51)
BODY_EDGE = (86, 100, 120)
SLOT = (8, 10, 14)
KNOB = (205, 212, 222)
BUTTON = (58, 66, 80)
LED_COLOURS = [(230, 60, 50), (70, 210, 90), (240, 180, 40)]


class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [list(colour) for _ in range(width * height)]

    def blend(self, x, y, colour, alpha):
        if alpha <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        alpha = min(alpha, 1.0)
        p = self.pixels[y * self.width + x]
        for i in range(3):
            p[i] = round(p[i] + (colour[i] - p[i]) * alpha)

    def vertical_gradient(self, top, bottom):
        for y in range(self.height):
            t = y / max(1, self.height - 1)
            colour = [round(top[i] + (bottom[i] - top[i]) * t) for i in range(3)]
            for x in range(self.width):
                self.pixels[y * self.width + x] = list(colour)

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.blend(x, y, colour, alpha)

    def rounded_rect(self, x0, y0, x1, y1, radius, colour):
        """Fills [x0, x1) x [y0, y1) with corners of the radius, edges smoothed."""
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
        for y in range(max(0, int(y0)), min(self.height, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.width, int(math.ceil(x1)))):
                dx = max(abs(x + 0.5 - cx) - hx, 0.0)
                dy = max(abs(y + 0.5 - cy) - hy, 0.0)
                distance = math.hypot(dx, dy) - radius
                self.blend(x, y, colour, 0.5 - distance)

    def circle(self, cx, cy, radius, colour):
        for y in range(max(0, int(cy - radius - 1)), min(self.height, int(cy + radius + 2))):
            for x in range(max(0, int(cx - radius - 1)), min(self.width, int(cx + radius + 2))):
                distance = math.hypot(x + 0.5 - cx, y + 0.5 - cy) - radius
                self.blend(x, y, colour, 0.5 - distance)

    def line(self, x0, y0, x1, y1, width, colour):
        """A straight stroke with round ends."""
        length_sq = (x1 - x0) ** 2 + (y1 - y0) ** 2
        pad = width / 2 + 1
        for y in range(max(0, int(min(y0, y1) - pad)), min(self.height, int(max(y0, y1) + pad + 1))):
            for x in range(max(0, int(min(x0, x1) - pad)), min(self.width, int(max(x0, x1) + pad + 1))):
                px, py = x + 0.5, y + 0.5
                t = 0.0 if length_sq == 0 else max(0.0, min(1.0, ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / length_sq))
                distance = math.hypot(px - (x0 + t * (x1 - x0)), py - (y0 + t * (y1 - y0))) - width / 2
                self.blend(x, y, colour, 0.5 - distance)

    def bgr_rows_bottom_up(self):
        for y in range(self.height - 1, -1, -1):
            row = bytearray()
            for x in range(self.width):
                r, g, b = self.pixels[y * self.width + x]
                row += bytes((b, g, r))
            row += b"\0" * ((4 - len(row) % 4) % 4)
            yield bytes(row)


# A 5 x 7 block alphabet for the few letters the pictures spell.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    " ": ["00000"] * 7,
}


def text(canvas, x, y, string, scale, colour):
    """Draws string in the block alphabet; each dot is a rounded square."""
    for ch in string:
        for row, bits in enumerate(GLYPHS[ch]):
            for column, bit in enumerate(bits):
                if bit == "1":
                    left = x + column * scale
                    top = y + row * scale
                    canvas.rounded_rect(left, top, left + scale, top + scale, scale * 0.25, colour)
        x += 6 * scale


def surface(canvas, x, y, width, height):
    """The Glidedeck seen from above: motor fader, pan encoder, 24 buttons."""
    canvas.rounded_rect(x, y, x + width, y + height, height * 0.08, BODY_EDGE)
    canvas.rounded_rect(x + 2, y + 2, x + width - 2, y + height - 2, height * 0.07, BODY)
    unit = height / 10
    # Fader: a slot with its knob two thirds up.
    slot_x = x + unit * 1.6
    canvas.rounded_rect(slot_x - unit * 0.15, y + unit * 1.2, slot_x + unit * 0.15, y + height - unit * 1.2,
                        unit * 0.15, SLOT)
    knob_y = y + height * 0.38
    canvas.rounded_rect(slot_x - unit * 0.8, knob_y - unit * 0.45, slot_x + unit * 0.8, knob_y + unit * 0.45,
                        unit * 0.2, KNOB)
    canvas.rect(int(slot_x - unit * 0.7), int(knob_y), int(slot_x + unit * 0.7), int(knob_y) + 1, SLOT)
    # Pan encoder with its pointer.
    enc_x, enc_y = x + unit * 4.2, y + unit * 2.6
    canvas.circle(enc_x, enc_y, unit * 1.1, BODY_EDGE)
    canvas.circle(enc_x, enc_y, unit * 0.9, SLOT)
    canvas.line(enc_x, enc_y, enc_x + unit * 0.5, enc_y - unit * 0.55, unit * 0.18, KNOB)
    # 24 buttons in three rows of eight, a few lit.
    left = x + unit * 3.2
    pitch_x = (x + width - unit * 0.6 - left) / 8
    top = y + unit * 4.6
    pitch_y = unit * 1.6
    lit = {2: 0, 9: 1, 12: 2, 21: 0}
    for i in range(24):
        bx = left + (i % 8) * pitch_x
        by = top + (i // 8) * pitch_y
        canvas.rounded_rect(bx, by, bx + pitch_x * 0.72, by + pitch_y * 0.62, unit * 0.15, BUTTON)
        if i in lit:
            colour = LED_COLOURS[lit[i]]
            canvas.circle(bx + pitch_x * 0.36, by + pitch_y * 0.31, unit * 0.18, colour)


def background():
    canvas = Canvas(649, 368)
    canvas.vertical_gradient(NAVY_TOP, NAVY_BOTTOM)
    # Faint diagonal stripes behind the title.
    for offset in range(-140, 649, 24):
        canvas.line(offset, 0, offset + 140, 140, 1.0, TITLE)
    canvas.rect(0, 0, 649, 160, NAVY_TOP, 0.95)
    text(canvas, 36, 34, "GLIDEDECK", 5, TITLE)
    text(canvas, 38, 86, "FIRMWARE UPDATE", 2, CYAN)
    surface(canvas, 418, 26, 200, 104)
    canvas.rect(36, 146, 613, 148, CYAN)
    return canvas


def surface_picture():
    canvas = Canvas(340, 156)
    canvas.vertical_gradient(NAVY_TOP, NAVY_BOTTOM)
    surface(canvas, 14, 10, 312, 136)
    return canvas


def banner():
    canvas = Canvas(221, 61)
    canvas.vertical_gradient(NAVY_TOP, NAVY_BOTTOM)
    text(canvas, 12, 10, "GLIDEDECK", 3, TITLE)
    canvas.rect(12, 40, 209, 42, CYAN)
    return canvas


def icon():
    canvas = Canvas(48, 48)
    canvas.rounded_rect(1, 1, 47, 47, 9, CYAN)
    canvas.rounded_rect(3, 3, 45, 45, 7.5, NAVY_TOP)
    canvas.rounded_rect(22.5, 9, 25.5, 39, 1.5, SLOT)
    canvas.rounded_rect(15, 17, 33, 25, 2.5, KNOB)
    canvas.rect(16, 21, 32, 22, SLOT)
    return canvas


def bmp_bytes(canvas):
    rows = b"".join(canvas.bgr_rows_bottom_up())
    header = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(rows), 0, 0, 14 + len(header))
    return file_header + header + rows


def icon_mask_rows(canvas):
    """The AND mask, bottom up: 1 for the transparent corners (left black)."""
    stride = ((canvas.width + 31) // 32) * 4
    for y in range(canvas.height - 1, -1, -1):
        row = bytearray(stride)
        for x in range(canvas.width):
            if canvas.pixels[y * canvas.width + x] == [0, 0, 0]:
                row[x // 8] |= 0x80 >> (x % 8)
        yield bytes(row)


def ico_bytes(canvas):
    colour = b"".join(canvas.bgr_rows_bottom_up())
    mask = b"".join(icon_mask_rows(canvas))
    header = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height * 2, 1, 24, 0, len(colour) + len(mask), 0,
                         0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", canvas.width, canvas.height, 0, 0, 1, 24, len(image), 6 + 16)
    return directory + entry + image


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    pictures = {
        "background.bmp": bmp_bytes(background()),
        "surface.bmp": bmp_bytes(surface_picture()),
        "banner.bmp": bmp_bytes(banner()),
        "glidedeck_updater.ico": ico_bytes(icon()),
    }
    for name, data in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
