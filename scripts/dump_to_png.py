#!/usr/bin/python3
"""Draws a headless screen dump as a PNG: 80 x 25 cells of the PC's 16
colours (display code 3) or of the monochrome rules (codes 1 and 2), the
characters in DejaVu Sans Mono, and the cursor in its scan lines. When
cells blink (attribute bit 7, as the found text does), the PNG is animated:
its first frame shows them lit, the second without their characters, as a
terminal shows them in turn.

    dump_to_png.py DUMP PNG
"""
import sys

from PIL import Image, ImageDraw, ImageFont

COLUMNS, ROWS = 80, 25
CELL_WIDTH, CELL_HEIGHT = 10, 20
SCAN_LINES = 8  # a cell's scan lines in the colour modes (cursor shapes count in them)
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"

# The PC palette: black, blue, green, cyan, red, magenta, brown, light grey,
# and their bright forms.
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
# How light each of the eight colours looks, for the monochrome rules.
LIGHTNESS = [0, 1, 4, 5, 2, 3, 6, 7]
MONO_NORMAL, MONO_BRIGHT, MONO_BLACK = (0xAA, 0xAA, 0xAA), (0xFF, 0xFF, 0xFF), (0, 0, 0)


def read_dump(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    cursor = lines[0].split()
    if len(lines) < 2 + 2 * ROWS or cursor[0] != "cursor" or not lines[1].startswith("mode "):
        sys.exit(f"{path}: not a screen dump")
    start, end = (int(n) for n in cursor[4].split("-"))
    text = [line.ljust(COLUMNS)[:COLUMNS] for line in lines[2:2 + ROWS]]
    attributes = [[int(v, 16) for v in line.split()] for line in lines[2 + ROWS:2 + 2 * ROWS]]
    if any(len(row) != COLUMNS for row in attributes):
        sys.exit(f"{path}: an attribute row is not 80 values")
    return {
        "row": int(cursor[1]), "column": int(cursor[2]), "visible": cursor[3] == "visible",
        "shape": (start, end), "mode": int(lines[1].split()[1]),
        "text": text, "attributes": attributes,
    }


def colours(attribute, mode):
    """Foreground and background of a cell, blinking shown as lit."""
    foreground, background = attribute & 0x0F, (attribute >> 4) & 0x07
    if mode == 3:
        return PALETTE[foreground], PALETTE[background], False
    low = foreground & 0x07
    if low == 0 and background == 0:
        return MONO_BLACK, MONO_BLACK, False
    if LIGHTNESS[background] > LIGHTNESS[low]:
        return MONO_BLACK, MONO_NORMAL, False
    lit = MONO_BRIGHT if foreground & 0x08 else MONO_NORMAL
    return lit, MONO_BLACK, low == 1 and background == 0


def draw_frame(screen, blink_lit):
    image = Image.new("RGB", (COLUMNS * CELL_WIDTH, ROWS * CELL_HEIGHT))
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(FONT, 16)
    for r in range(ROWS):
        for c in range(COLUMNS):
            x, y = c * CELL_WIDTH, r * CELL_HEIGHT
            attribute = screen["attributes"][r][c]
            fore, back, underline = colours(attribute, screen["mode"])
            if attribute & 0x80 and not blink_lit:
                fore = back
            draw.rectangle([x, y, x + CELL_WIDTH - 1, y + CELL_HEIGHT - 1], fill=back)
            glyph = screen["text"][r][c]
            if glyph != " ":
                draw.text((x + CELL_WIDTH / 2, y + CELL_HEIGHT / 2), glyph, font=font, fill=fore,
                          anchor="mm")
            if underline:
                draw.line([x, y + CELL_HEIGHT - 2, x + CELL_WIDTH - 1, y + CELL_HEIGHT - 2],
                          fill=fore)
    start, end = screen["shape"]
    if screen["visible"] and start <= end < SCAN_LINES:
        r, c = screen["row"] - 1, screen["column"] - 1
        fore, _, _ = colours(screen["attributes"][r][c], screen["mode"])
        x, y = c * CELL_WIDTH, r * CELL_HEIGHT
        top = y + start * CELL_HEIGHT // SCAN_LINES
        bottom = y + (end + 1) * CELL_HEIGHT // SCAN_LINES - 1
        draw.rectangle([x, top, x + CELL_WIDTH - 1, bottom], fill=fore)
    return image


def render(screen, png):
    lit = draw_frame(screen, True)
    if any(a & 0x80 for row in screen["attributes"] for a in row):
        lit.save(png, save_all=True, append_images=[draw_frame(screen, False)],
                 duration=[800, 400], loop=0)
    else:
        lit.save(png)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    render(read_dump(sys.argv[1]), sys.argv[2])
