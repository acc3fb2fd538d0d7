"""A screenshot's pixels: read from an xwd dump or a binary PPM, and looked at
for the overlay's text, the lit mesh and what changed."""

import struct
import subprocess

from .checks import check


class Image:
    """An RGB screenshot."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def rgb(self, x, y):
        i = (y * self.width + x) * 3
        return self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]

    def is_text(self, x, y):
        # The overlay colour is (255, 204, 0): strong red, no blue.
        r, g, b = self.rgb(x, y)
        return r >= 110 and g >= 70 and r - b >= 90

    def text_pixels(self, rect):
        left, top, right, bottom = rect
        return sum(1 for y in range(top, bottom) for x in range(left, right) if self.is_text(x, y))

    def lit_pixels(self, rect):
        """Pixels that are neither black nor text: the drawn mesh."""
        left, top, right, bottom = rect
        count = 0
        for y in range(top, bottom):
            for x in range(left, right):
                if max(self.rgb(x, y)) > 24 and not self.is_text(x, y):
                    count += 1
        return count

    def changed_pixels(self, other, rect):
        left, top, right, bottom = rect
        count = 0
        for y in range(top, bottom):
            for x in range(left, right):
                a, b = self.rgb(x, y), other.rgb(x, y)
                if max(abs(a[k] - b[k]) for k in range(3)) > 24:
                    count += 1
        return count

    def region_bytes(self, rect):
        left, top, right, bottom = rect
        return b"".join(self.pixels[(y * self.width + left) * 3:(y * self.width + right) * 3] for y in range(top, bottom))

    def text_pgm(self, rect):
        """The text of rect, dark on white, for OCR. The text's red-without-blue
        keeps its anti-aliasing; the grey and blue of the mesh drop out."""
        left, top, right, bottom = rect
        rows = bytearray()
        for y in range(top, bottom):
            for x in range(left, right):
                r, _, b = self.rgb(x, y)
                rows.append(255 - max(0, r - b))
        return b"P5\n%d %d\n255\n" % (right - left, bottom - top) + bytes(rows)

    def save_png(self, path):
        ppm = b"P6\n%d %d\n255\n" % (self.width, self.height) + self.pixels
        subprocess.run(["convert", "ppm:-", path], input=ppm, check=True)


def parse_xwd(xwd):
    """A 24-bit TrueColor ZPixmap dump of xwd (what Xvfb at depth 24 gives), or
    None for any other kind, which convert then reads."""
    if len(xwd) < 100:
        return None
    (header_size, version, pixmap_format, depth, width, height, _xoffset, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, _visual, red, green, blue, _bits_per_rgb, _entries, colors) = struct.unpack(
        ">20I", xwd[:80])
    if (version, pixmap_format, depth, bits_per_pixel, byte_order) != (7, 2, 24, 32, 0) or \
            (red, green, blue) != (0xFF0000, 0xFF00, 0xFF) or bytes_per_line != width * 4:
        return None
    start = header_size + colors * 12
    data = xwd[start:start + bytes_per_line * height]
    if len(data) != bytes_per_line * height:
        return None
    # Least significant byte first: blue, green, red, unused.
    pixels = bytearray(width * height * 3)
    pixels[0::3], pixels[1::3], pixels[2::3] = data[2::4], data[1::4], data[0::4]
    return Image(width, height, bytes(pixels))


def parse_ppm(ppm):
    """A binary PPM (P6, 8 bits): magic, width, height, maximum, with # comments, then the pixels."""
    fields, position = [], 0
    while len(fields) < 4:
        while ppm[position:position + 1].isspace():
            position += 1
        if ppm[position:position + 1] == b"#":
            position = ppm.index(b"\n", position) + 1
            continue
        end = position
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[position:end])
        position = end
    check(fields[0] == b"P6" and fields[3] == b"255", "the screenshot is not an 8-bit PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = ppm[position + 1: position + 1 + width * height * 3]
    check(len(pixels) == width * height * 3, "the screenshot is cut short")
    return Image(width, height, pixels)
