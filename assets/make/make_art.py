#!/usr/bin/python3
"""Draws the game's pictures: the target and its hit picture, the window icons,
the target's mouse cursor, the title banner of the user selection window, and
the game's own icon for the desktop's menus in the usual sizes.

Everything is drawn at SCALE times the final size and box-filtered down, which
gives clean anti-aliased edges; the target pictures are then reduced to a
256-colour palette. The output is the same on every run.

    /usr/bin/python3 assets/make/make_art.py [output-folder]

The output folder defaults to assets/files beside this script's folder, and the
desktop icons go to assets/icons; with an output folder given, the icons go to
its icons/ subfolder instead.
Needs Pillow (Debian: python3-pil).
"""

import contextlib
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFont

SCALE = 4
FONT_GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"

# Palette of the whole set.
NAVY = (30, 48, 88)
OUTLINE = (62, 34, 14)
FUR = (160, 104, 56)
FUR_DARK = (122, 76, 38)
FUR_LIGHT = (196, 142, 86)
MUZZLE = (255, 228, 190)
NOSE = (255, 102, 140)
BLUSH = (255, 120, 140)
MOUTH = (200, 30, 50)
TONGUE = (255, 130, 150)
PAW = (255, 200, 190)
DIRT = (168, 100, 46)
DIRT_DARK = (108, 62, 26)
DIRT_LIGHT = (200, 134, 70)
HOLE = (50, 28, 14)
GRASS = (110, 206, 80)
GRASS_DARK = (60, 150, 50)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
STAR = (255, 226, 40)
STAR_EDGE = (190, 110, 0)
BUMP = (255, 92, 92)
BUMP_DARK = (190, 40, 50)
TEAR = (120, 200, 255)


class Canvas:
    """An RGBA picture drawn in final-pixel coordinates at SCALE times the size."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.image = Image.new("RGBA", (width * SCALE, height * SCALE), background)

    @staticmethod
    def _s(value):
        return value * SCALE

    @staticmethod
    def _p(value):
        """A point: subpixel i is centred on i, so shift by half a subpixel."""
        return value * SCALE - 0.5

    def _box(self, cx, cy, rx, ry):
        # Pillow's boxes include their right and bottom edges.
        s = self._s
        return [s(cx - rx), s(cy - ry), s(cx + rx) - 1, s(cy + ry) - 1]

    def layer(self):
        """A transparent layer of the same size, composited later with paste()."""
        return Image.new("RGBA", self.image.size, (0, 0, 0, 0))

    def paste(self, layer, mask=None):
        if mask is not None:
            alpha = ImageChops.multiply(layer.getchannel("A"), mask)
            layer = layer.copy()
            layer.putalpha(alpha)
        self.image = Image.alpha_composite(self.image, layer)

    def draw(self, target=None):
        return ImageDraw.Draw(target if target is not None else self.image)

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=0.0, on=None):
        d = self.draw(on)
        if outline is not None and width > 0 and fill is None:
            d.ellipse(self._box(cx, cy, rx + width / 2, ry + width / 2), outline=outline,
                      width=int(round(self._s(width))))
        elif outline is not None and width > 0:
            d.ellipse(self._box(cx, cy, rx + width / 2, ry + width / 2), fill=outline)
            d.ellipse(self._box(cx, cy, rx - width / 2, ry - width / 2), fill=fill)
        elif fill is not None:
            d.ellipse(self._box(cx, cy, rx, ry), fill=fill)

    def polygon(self, points, fill=None, on=None):
        self.draw(on).polygon([(self._p(x), self._p(y)) for x, y in points], fill=fill)

    def rect(self, x0, y0, x1, y1, fill, radius=0.0, outline=None, width=0.0, on=None):
        d = self.draw(on)
        s = self._s
        d.rounded_rectangle([s(x0), s(y0), s(x1) - 1, s(y1) - 1], radius=s(radius), fill=fill,
                            outline=outline, width=int(round(s(width))))

    def line(self, points, fill, width, on=None, round_caps=True):
        """A thick polyline built from quads and discs: Pillow's own wide lines
        sit up to a subpixel off their centre line."""
        half = width / 2
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            length = math.hypot(x1 - x0, y1 - y0)
            if length == 0:
                continue
            nx, ny = -(y1 - y0) / length * half, (x1 - x0) / length * half
            self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny),
                          (x0 - nx, y0 - ny)], fill=fill, on=on)
        joints = points[1:-1]
        if round_caps:
            joints = points
        for x, y in joints:
            self.ellipse(x, y, half, half, fill=fill, on=on)

    def arc(self, cx, cy, rx, ry, start, end, fill, width, on=None):
        """An arc (degrees, clockwise from 3 o'clock) as a round-capped polyline."""
        steps = max(8, int(abs(end - start) / 4))
        pts = []
        for i in range(steps + 1):
            a = math.radians(start + (end - start) * i / steps)
            pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
        self.line(pts, fill, width, on=on)

    def text(self, x, y, text, size, fill, stroke=0.0, stroke_fill=None, anchor="la", on=None):
        font = ImageFont.truetype(FONT_GOTHIC, int(round(self._s(size))))
        self.draw(on).text((self._s(x), self._s(y)), text, font=font, fill=fill, anchor=anchor,
                           stroke_width=int(round(self._s(stroke))), stroke_fill=stroke_fill)

    def mask(self):
        """An empty (black) mask of the canvas size, to draw shapes into in white."""
        return Image.new("L", self.image.size, 0)

    def result(self, size=None):
        """The picture at its final size (or size x size), each pixel the average of
        the subpixels it covers."""
        premultiplied = self.image.convert("RGBa")
        final = (self.width, self.height) if size is None else (size, size)
        small = premultiplied.resize(final, Image.Resampling.BOX)
        return small.convert("RGBA")


def star_points(cx, cy, outer, inner, points=5, turn=-90.0):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(c, cx, cy, outer, fill=STAR, edge=STAR_EDGE, edge_width=1.0, turn=-90.0, on=None):
    inner = outer * 0.48
    c.polygon(star_points(cx, cy, outer + edge_width * 1.3, inner + edge_width * 0.9, turn=turn),
              fill=edge, on=on)
    c.polygon(star_points(cx, cy, outer, inner, turn=turn), fill=fill, on=on)


def vertical_gradient(c, x0, y0, x1, y1, top, bottom):
    d = c.draw()
    s = SCALE
    rows = (y1 - y0) * s
    for i in range(rows):
        t = i / max(1, rows - 1)
        colour = tuple(int(round(top[k] + (bottom[k] - top[k]) * t)) for k in range(3))
        d.line([(x0 * s, y0 * s + i), (x1 * s - 1, y0 * s + i)], fill=colour)


# --- The target ---------------------------------------------------------------

def mole(c, hit):
    """The creature popping out of its hole; `hit` draws it knocked back and stunned."""
    drop = 6.0 if hit else 0.0          # a hit knocks it a little way back into the hole
    hole_cx, hole_cy, hole_rx, hole_ry = 45.0, 76.0, 28.0, 7.5

    # Mound and hole.
    c.ellipse(45, 79, 41, 12.5, fill=DIRT, outline=DIRT_DARK, width=1.6)
    c.ellipse(45, 76.5, 36, 8.5, fill=DIRT_LIGHT)
    c.ellipse(hole_cx, hole_cy, hole_rx, hole_ry, fill=HOLE)

    # Body: a round head on a rounded column, visible above the hole's middle line
    # and inside the hole's opening.
    top = 17.0 + drop
    body = c.layer()
    head_r = 26.0
    c.ellipse(45, top + 26, head_r + 0.8, head_r + 0.8, fill=OUTLINE, on=body)
    c.rect(45 - head_r - 0.8, top + 26, 45 + head_r + 0.8, 86, fill=OUTLINE, on=body)
    if hit:
        # The bump swells out of the head: its lower part is covered by the fur below.
        c.ellipse(56, top + 1.5, 8.8, 7.4, fill=OUTLINE, on=body)
        c.ellipse(56, top + 1.5, 7.6, 6.2, fill=BUMP, on=body)
    c.ellipse(45, top + 26, head_r - 0.8, head_r - 0.8, fill=FUR, on=body)
    c.rect(45 - head_r + 0.8, top + 26, 45 + head_r - 0.8, 86, fill=FUR, on=body)
    # Soft shading down the right side and a lighter belly.
    shade = c.layer()
    c.ellipse(62, top + 40, 12, 40, fill=FUR_DARK + (150,), on=shade)
    body_mask = body.getchannel("A")
    shade_mask = ImageChops.multiply(shade.getchannel("A"), body_mask)
    shade.putalpha(shade_mask)
    body = Image.alpha_composite(body, shade)
    c.ellipse(45, top + 50, 15, 13, fill=FUR_LIGHT, on=body)

    clip = c.mask()
    d = ImageDraw.Draw(clip)
    d.rectangle([0, 0, clip.size[0], hole_cy * SCALE], fill=255)
    d.ellipse(c._box(hole_cx, hole_cy, hole_rx - 0.6, hole_ry - 0.6), fill=255)
    c.paste(body, clip)

    # Front rim of the hole, over the body.
    c.arc(hole_cx, hole_cy, hole_rx, hole_ry, 10, 170, DIRT_LIGHT, 2.0)
    c.arc(hole_cx, hole_cy + 0.2, hole_rx + 1.0, hole_ry + 1.0, 20, 160, DIRT_DARK, 0.8)

    # Face.
    fy = top + 24.0
    # Forehead shine ("deco" is all forehead).
    shine = c.layer()
    c.ellipse(37, top + 9.5, 7, 3.6, fill=(255, 255, 255, 150), on=shine)
    c.paste(shine)
    # Blush.
    blush = c.layer()
    c.ellipse(28.5, fy + 9, 5.2, 3.2, fill=BLUSH + (170,), on=blush)
    c.ellipse(61.5, fy + 9, 5.2, 3.2, fill=BLUSH + (170,), on=blush)
    c.paste(blush)

    # Muzzle with whiskers.
    c.ellipse(45, fy + 12, 12.5, 9, fill=MUZZLE, outline=OUTLINE, width=1.0)
    for side in (-1, 1):
        for dy in (-2.0, 1.0, 4.0):
            x0 = 45 + side * 11
            c.line([(x0, fy + 11 + dy * 0.5), (x0 + side * 9, fy + 10 + dy * 1.2)],
                   OUTLINE, 0.8)

    if hit:
        # Eyes squeezed shut: > <
        c.line([(31, fy - 4), (38.5, fy), (31, fy + 4)], BLACK, 2.2)
        c.line([(59, fy - 4), (51.5, fy), (59, fy + 4)], BLACK, 2.2)
        # Wide "ouch" mouth.
        c.ellipse(45, fy + 16, 5.5, 4.6, fill=MOUTH, outline=OUTLINE, width=1.0)
        c.ellipse(45, fy + 18.3, 3.4, 1.8, fill=TONGUE)
        # Tears.
        for side in (-1, 1):
            x = 45 + side * 16.5
            c.polygon([(x, fy + 3), (x - 2.3, fy + 8), (x + 2.3, fy + 8)], fill=TEAR)
            c.ellipse(x, fy + 8.4, 2.4, 2.4, fill=TEAR)
    else:
        # Big shiny eyes.
        for x in (35.5, 54.5):
            c.ellipse(x, fy, 4.4, 5.8, fill=BLACK)
            c.ellipse(x - 1.4, fy - 2.2, 1.7, 1.9, fill=WHITE)
            c.ellipse(x + 1.6, fy + 2.4, 0.8, 0.8, fill=WHITE)
        # Open smile.
        mouth = c.layer()
        c.ellipse(45, fy + 14.5, 5, 4.5, fill=MOUTH, on=mouth)
        c.ellipse(45, fy + 17.5, 3.2, 2.2, fill=TONGUE, on=mouth)
        m = c.mask()
        ImageDraw.Draw(m).rectangle([0, (fy + 14.5) * SCALE, m.size[0], m.size[1]], fill=255)
        c.paste(mouth, m)
        c.line([(40, fy + 14.5), (50, fy + 14.5)], OUTLINE, 0.9)
        c.arc(45, fy + 14.5, 5, 4.5, 0, 180, OUTLINE, 0.9)

    # Nose, on top of the mouth line.
    c.ellipse(45, fy + 8.0, 4.8, 3.6, fill=NOSE, outline=OUTLINE, width=0.9)
    c.ellipse(43.6, fy + 6.9, 1.6, 1.0, fill=WHITE)

    # Paws gripping the rim.
    for x in (26.0, 64.0):
        py = 73.0 + drop * 0.3
        c.ellipse(x, py, 7.2, 5.2, fill=PAW, outline=OUTLINE, width=1.0)
        for k in (-3.0, 0.0, 3.0):
            c.line([(x + k, py + 1.0), (x + k, py + 4.2)], OUTLINE, 0.7)

    if hit:
        # A shine on the bump, a ring of stars and a "!" burst.
        c.ellipse(53.5, top - 1.6, 2.8, 1.6, fill=(255, 215, 215))
        c.arc(56, top + 1.5, 10.5, 9.2, 200, 250, BUMP_DARK, 0.9)
        c.arc(56, top + 1.5, 10.5, 9.2, 290, 340, BUMP_DARK, 0.9)
        for cx, cy, r, turn in ((17, top + 5, 5.4, -80), (33, top - 6.5, 4.6, -100),
                                (74, top - 4, 4.4, -95)):
            star(c, cx, cy, r, turn=turn)


def backdrop_normal(c):
    vertical_gradient(c, 0, 0, 90, 90, (120, 214, 255), (228, 248, 255))
    # Clouds and sun.
    c.ellipse(76, 14, 8, 8, fill=(255, 236, 90), outline=(255, 190, 40), width=1.2)
    for cx, cy, rx, ry in ((14, 20, 7, 4), (20, 17, 6, 5), (25, 21, 6, 3.6)):
        c.ellipse(cx, cy, rx, ry, fill=WHITE)
    # Rolling grass.
    c.ellipse(20, 92, 48, 22, fill=GRASS_DARK)
    c.ellipse(74, 94, 44, 22, fill=GRASS_DARK)
    c.ellipse(20, 93, 47, 20.6, fill=GRASS)
    c.ellipse(74, 95, 43, 20.6, fill=GRASS)


def backdrop_hit(c):
    # A hot starburst flash.
    s = SCALE
    d = c.draw()
    d.rectangle([0, 0, 90 * s, 90 * s], fill=(255, 140, 40))
    cx, cy = 45 * s, 34 * s
    rays = 16
    for i in range(rays):
        a0 = math.radians(i * 360 / rays - 90)
        a1 = math.radians((i + 0.5) * 360 / rays - 90)
        r = 140 * s
        d.polygon([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)),
                   (cx + r * math.cos(a1), cy + r * math.sin(a1))], fill=(255, 214, 60))
    glow = c.layer()
    for k in range(12):
        r = 34 - k * 2.6
        c.ellipse(45, 34, r, r, fill=(255, 255, 210, 22), on=glow)
    c.paste(glow)


def frame(c, colour):
    """A clean two-tone frame, so the picture reads on any window colour."""
    s = SCALE
    d = c.draw()
    w = c.width * s
    h = c.height * s
    d.rectangle([0, 0, w - 1, h - 1], outline=colour, width=2 * s)
    d.rectangle([2 * s, 2 * s, w - 2 * s - 1, h - 2 * s - 1], outline=WHITE, width=s)


def exclaim_burst(c, cx, cy):
    pts = []
    for i in range(20):
        r = 9.5 if i % 2 == 0 else 6.2
        a = math.radians(i * 18 - 90)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    big = [(cx + (x - cx) * 1.14, cy + (y - cy) * 1.14) for x, y in pts]
    c.polygon(big, fill=(200, 20, 40))
    c.polygon(pts, fill=WHITE)
    c.line([(cx, cy - 5.2), (cx, cy + 1.2)], (220, 20, 40), 2.6)
    c.ellipse(cx, cy + 4.6, 1.4, 1.4, fill=(220, 20, 40))


def target_picture(hit):
    c = Canvas(90, 90, (255, 255, 255, 255))
    if hit:
        backdrop_hit(c)
    else:
        backdrop_normal(c)
    mole(c, hit)
    if hit:
        exclaim_burst(c, 76, 44)
    frame(c, (170, 20, 30) if hit else NAVY)
    return c.result()


def to_palette(image):
    """The 256-colour form of a picture: median-cut palette, no dithering."""
    rgb = image.convert("RGB")
    return rgb.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)


# --- Icons ----------------------------------------------------------------------

def icon_face(size=None):
    """Main window: the creature's face."""
    c = Canvas(32, 32)
    c.ellipse(16, 16.5, 14.6, 14.2, fill=FUR, outline=OUTLINE, width=1.4)
    c.ellipse(11.5, 7.5, 4, 2, fill=(255, 255, 255, 160))
    blush = c.layer()
    c.ellipse(7.4, 19, 2.6, 1.7, fill=BLUSH + (190,), on=blush)
    c.ellipse(24.6, 19, 2.6, 1.7, fill=BLUSH + (190,), on=blush)
    c.paste(blush)
    c.ellipse(16, 21, 6.6, 5, fill=MUZZLE, outline=OUTLINE, width=0.8)
    for x in (11.2, 20.8):
        c.ellipse(x, 14, 2.2, 3, fill=BLACK)
        c.ellipse(x - 0.7, 12.9, 0.9, 0.9, fill=WHITE)
    mouth = c.layer()
    c.ellipse(16, 22.6, 2.8, 2.6, fill=MOUTH, on=mouth)
    m = c.mask()
    ImageDraw.Draw(m).rectangle([0, 22.6 * SCALE, m.size[0], m.size[1]], fill=255)
    c.paste(mouth, m)
    c.ellipse(16, 18.6, 2.6, 1.9, fill=NOSE, outline=OUTLINE, width=0.6)
    return c.result(size)


def icon_gear():
    """Settings: a gear with a slider beneath it."""
    c = Canvas(32, 32)
    cx, cy = 14.5, 13.5
    edge = (40, 56, 90)
    pts = []
    for k in range(8):
        a = k * 45.0
        for r, da in ((8.8, -15.0), (12.2, -9.0), (12.2, 9.0), (8.8, 15.0)):
            t = math.radians(a + da)
            pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    c.polygon(pts, fill=(110, 160, 230))
    c.line(pts + pts[:1], edge, 1.3)
    c.ellipse(cx, cy, 7, 7, fill=(150, 196, 255))
    c.ellipse(cx, cy, 3.6, 3.6, fill=edge)
    c.ellipse(cx - 2.2, cy - 3.2, 2.6, 1.3, fill=(255, 255, 255, 150))
    # Slider.
    c.rect(3, 26.2, 30, 29.8, fill=(255, 255, 255), radius=1.8, outline=edge, width=1)
    c.rect(3.8, 27, 20, 29, fill=(255, 150, 40), radius=1.0)
    c.ellipse(21, 28, 3.6, 3.6, fill=(255, 226, 40), outline=edge, width=1.1)
    return c.result()


def icon_trophy():
    """High scores: a gold cup with a star."""
    c = Canvas(32, 32)
    edge = (120, 70, 0)
    gold = (255, 200, 30)
    # Handles.
    for side in (-1, 1):
        c.arc(16 + side * 9.5, 10.5, 5, 5.5, -90 if side > 0 else 90,
              90 if side > 0 else 270, edge, 3.2)
        c.arc(16 + side * 9.5, 10.5, 5, 5.5, -90 if side > 0 else 90,
              90 if side > 0 else 270, gold, 1.5)
    # Cup.
    cup = [(5.5, 3.5), (26.5, 3.5), (25.5, 12), (21, 18.5), (11, 18.5), (6.5, 12)]
    c.polygon([(x + (x - 16) * 0.08, y + (y - 11) * 0.1) for x, y in cup], fill=edge)
    c.polygon(cup, fill=gold)
    c.polygon([(8, 4.8), (11.5, 4.8), (11, 14), (9, 11.5)], fill=(255, 240, 160))
    c.rect(13.5, 18, 18.5, 23, fill=gold, outline=edge, width=1)
    c.rect(8.5, 22.5, 23.5, 26.5, fill=gold, radius=1, outline=edge, width=1)
    c.rect(6.5, 26, 25.5, 30.5, fill=(200, 40, 50), radius=1.2, outline=(110, 10, 20), width=1)
    star(c, 16, 10.5, 4.6, fill=WHITE, edge=(230, 130, 0), edge_width=0.7)
    return c.result()


def icon_people():
    """User selection: three friends side by side."""
    c = Canvas(32, 32)
    people = ((7.5, 12.0, (80, 150, 255)), (24.5, 12.0, (90, 200, 90)),
              (16.0, 14.5, (255, 110, 90)))
    for cx, cy, colour in people:
        dark = tuple(int(v * 0.45) for v in colour)
        c.ellipse(cx, cy + 13.5, 7.6, 8.2, fill=colour, outline=dark, width=1.1)
        c.ellipse(cx, cy, 5.2, 5.2, fill=(255, 222, 180), outline=dark, width=1.1)
        c.ellipse(cx - 1.9, cy - 0.3, 0.75, 1.0, fill=BLACK)
        c.ellipse(cx + 1.9, cy - 0.3, 0.75, 1.0, fill=BLACK)
        c.arc(cx, cy + 1.4, 1.8, 1.3, 20, 160, (170, 50, 40), 0.7)
    # Keep the bodies inside the icon's square.
    clip = c.mask()
    ImageDraw.Draw(clip).rectangle([0, 0, 32 * SCALE, 31 * SCALE], fill=255)
    img = c.image.copy()
    img.putalpha(ImageChops.multiply(img.getchannel("A"), clip))
    c.image = img
    return c.result()


def cursor_crosshair():
    """The target's cursor: a crosshair centred on pixel (16, 16).

    Each stroke is white with a dark edge, so it reads on the creature and on
    any window colour.
    """
    c = Canvas(32, 32)
    cx = cy = 16.5                      # centre of pixel (16, 16)
    red = (230, 20, 40)

    def strokes(colour, grow):
        c.ellipse(cx, cy, 10, 10, outline=colour, width=2.2 + grow, fill=None)
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            c.line([(cx + dx * 4.5, cy + dy * 4.5), (cx + dx * 14.2, cy + dy * 14.2)],
                   colour, 1.6 + grow, round_caps=False)
        c.ellipse(cx, cy, 1.6 + grow / 2, 1.6 + grow / 2, fill=colour)

    strokes((20, 20, 20), 2.0)
    strokes(WHITE, 0.0)
    c.ellipse(cx, cy, 10, 10, outline=red, width=1.0, fill=None)
    c.ellipse(cx, cy, 0.9, 0.9, fill=red)
    return mirror_average(c.result(), 16)


def mirror_average(image, centre):
    """Makes a picture exactly symmetric about pixel (centre, centre) by averaging
    it with its mirror images, so the cursor's hotspot is its true middle."""
    r = min(centre, image.width - 1 - centre)
    box = (centre - r, centre - r, centre + r + 1, centre + r + 1)
    part = image.crop(box).convert("RGBa")
    flips = [part,
             part.transpose(Image.Transpose.FLIP_LEFT_RIGHT),
             part.transpose(Image.Transpose.FLIP_TOP_BOTTOM),
             part.transpose(Image.Transpose.ROTATE_180)]
    mean = Image.blend(Image.blend(flips[0], flips[1], 0.5), Image.blend(flips[2], flips[3], 0.5), 0.5)
    result = image.copy()
    result.paste(mean.convert("RGBA"), box[:2])
    return result


# --- The banner -----------------------------------------------------------------

def banner():
    """The selection window's banner. The black caption is written across its
    rows 16 to 33, so they stay pale; the title sits in the band below it."""
    w, h = 277, 61
    c = Canvas(w, h, (255, 255, 255, 255))
    vertical_gradient(c, 0, 0, w, h, (255, 253, 236), (255, 240, 200))

    # Bunting along the top edge.
    colours = ((255, 110, 110), (255, 190, 60), (120, 210, 100), (100, 180, 255),
               (200, 130, 255))
    def string_y(x):
        return 0.6 + 5.0 * math.sin(math.pi * x / w)

    c.line([(x, string_y(x)) for x in range(0, w + 1, 4)], (150, 120, 90), 0.7)
    for i in range(16):
        x = 8 + i * 17.4
        y = string_y(x)
        col = colours[i % len(colours)]
        c.polygon([(x - 5.2, y - 0.2), (x + 5.2, y - 0.2), (x, y + 7.6)], fill=col)

    # Pale confetti, kept light.
    confetti = ((20, 40), (52, 12), (96, 44), (150, 11), (200, 42), (244, 13), (265, 44),
                (128, 52), (12, 54), (230, 55))
    soft = c.layer()
    for i, (x, y) in enumerate(confetti):
        col = colours[i % len(colours)]
        c.ellipse(x, y, 2.4, 2.4, fill=col + (110,), on=soft)
    c.paste(soft)

    # A strip of grass with two little mounds.
    c.ellipse(30, 70, 60, 14, fill=GRASS_DARK)
    c.ellipse(247, 70, 60, 14, fill=GRASS_DARK)
    c.ellipse(30, 71, 59, 13, fill=GRASS)
    c.ellipse(247, 71, 59, 13, fill=GRASS)
    for mx in (30.0, 247.0):
        mini_mole(c, mx, 56.0)

    # The title.
    title = "モグポン２"
    size = 23.0
    font = ImageFont.truetype(FONT_GOTHIC, int(size * SCALE))
    total = sum(font.getlength(ch) for ch in title) / SCALE + 2 * (len(title) - 1)
    x = (w - total) / 2
    title_colours = ((235, 60, 60), (255, 140, 0), (60, 170, 60), (40, 130, 230),
                     (170, 80, 220))
    for ch, col in zip(title, title_colours):
        c.text(x + 1.3, 57.6, ch, size, fill=NAVY, stroke=2.4, stroke_fill=NAVY, anchor="ls")
        c.text(x, 56.3, ch, size, fill=col, stroke=1.6, stroke_fill=WHITE, anchor="ls")
        c.text(x, 56.3, ch, size, fill=col, stroke=0.3, stroke_fill=col, anchor="ls")
        x += font.getlength(ch) / SCALE + 2
    for sx, sy, r in ((72, 44, 4.0), (206, 44, 4.0)):
        star(c, sx, sy, r, edge_width=0.7)
    return c.result()


def mini_mole(c, cx, base):
    """A tiny creature peeking out of a mound at the banner's corners."""
    c.ellipse(cx, base + 1.5, 15, 4.5, fill=DIRT, outline=DIRT_DARK, width=0.8)
    c.ellipse(cx, base, 10, 2.6, fill=HOLE)
    body = c.layer()
    c.ellipse(cx, base - 8, 8.6, 8.6, fill=OUTLINE, on=body)
    c.rect(cx - 8.6, base - 8, cx + 8.6, base + 4, fill=OUTLINE, on=body)
    c.ellipse(cx, base - 8, 7.8, 7.8, fill=FUR, on=body)
    c.rect(cx - 7.8, base - 8, cx + 7.8, base + 4, fill=FUR, on=body)
    clip = c.mask()
    d = ImageDraw.Draw(clip)
    d.rectangle([0, 0, clip.size[0], base * SCALE], fill=255)
    d.ellipse(c._box(cx, base, 9.8, 2.4), fill=255)
    c.paste(body, clip)
    c.ellipse(cx - 2.8, base - 9, 1.3, 1.7, fill=BLACK)
    c.ellipse(cx + 2.8, base - 9, 1.3, 1.7, fill=BLACK)
    c.ellipse(cx - 3.1, base - 9.6, 0.5, 0.5, fill=WHITE)
    c.ellipse(cx + 2.5, base - 9.6, 0.5, 0.5, fill=WHITE)
    c.ellipse(cx, base - 4.8, 3.6, 2.6, fill=MUZZLE)
    c.ellipse(cx, base - 6, 1.6, 1.2, fill=NOSE)
    c.ellipse(cx - 6.3, base + 0.3, 2.4, 1.7, fill=PAW, outline=OUTLINE, width=0.5)
    c.ellipse(cx + 6.3, base + 0.3, 2.4, 1.7, fill=PAW, outline=OUTLINE, width=0.5)


# --- The game's icon for the desktop ---------------------------------------------

APP_ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


@contextlib.contextmanager
def supersampled(factor):
    """Pictures drawn inside use factor subpixels per design unit instead of SCALE."""
    global SCALE
    saved, SCALE = SCALE, factor
    try:
        yield
    finally:
        SCALE = saved


def icon_badge(size):
    """The creature in its hole on a rounded sky badge with a navy rim."""
    c = Canvas(90, 90, (255, 255, 255, 255))
    backdrop_normal(c)
    mole(c, hit=False)
    badge = c.mask()
    ImageDraw.Draw(badge).rounded_rectangle(
        [3 * SCALE, 3 * SCALE, 87 * SCALE - 1, 87 * SCALE - 1], radius=16 * SCALE, fill=255)
    c.image.putalpha(badge)
    c.rect(3, 3, 87, 87, fill=None, radius=16, outline=NAVY, width=2.4)
    return c.result(size)


def app_icon(size):
    """The icon at size x size pixels: the face alone up to 32 pixels, where the
    badge's detail would blur, the badge from 48 up. Each is drawn with at least
    four subpixels per final pixel."""
    draw, units = (icon_face, 32) if size <= 32 else (icon_badge, 90)
    with supersampled(math.ceil(4 * size / units)):
        return draw(size)


# --- Output -------------------------------------------------------------------

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    if len(sys.argv) > 1:
        out = sys.argv[1]
        icons = os.path.join(out, "icons")
    else:
        out = os.path.join(here, "..", "files")
        icons = os.path.join(here, "..", "icons")
    os.makedirs(out, exist_ok=True)
    os.makedirs(icons, exist_ok=True)

    def path(name):
        return os.path.join(out, name)

    to_palette(target_picture(hit=False)).save(path("DECO1.BMP"), format="BMP")
    to_palette(target_picture(hit=True)).save(path("deco2.bmp"), format="BMP")
    banner().convert("RGB").save(path("banner.bmp"), format="BMP")
    for name, draw in (("form1.png", icon_face), ("form2.png", icon_gear),
                       ("form3.png", icon_trophy), ("form4.png", icon_people),
                       ("target.png", cursor_crosshair)):
        draw().save(path(name), format="PNG", optimize=False)
    for size in APP_ICON_SIZES:
        app_icon(size).save(os.path.join(icons, f"mogpon2-{size}.png"), format="PNG", optimize=False)


if __name__ == "__main__":
    main()
