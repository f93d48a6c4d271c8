#!/bin/sh
# scripts/screenshot draws a dump as the terminal would: a small dump with
# known cells (blue and yellow, a full block, a blinking X, a grey row 25,
# the cursor on row 2) gives an 800 x 500 PNG with those colours where the
# cells are, and a second frame in which the blinking X is gone.
top=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN {
    print "cursor 2 1 visible 7-7"; print "mode 3"
    blank = sprintf("%80s", "")
    print " █X" substr(blank, 4)
    for (r = 2; r <= 25; r++) print blank
    for (r = 1; r <= 25; r++) {
        line = ""
        for (c = 1; c <= 80; c++) {
            a = r == 25 ? "70" : "07"
            if (r == 1 && c <= 2) a = "1E"
            if (r == 1 && c == 3) a = "9E"
            line = line (c > 1 ? " " : "") a
        }
        print line
    }
}' >"$work/small.dump"
"$top/scripts/screenshot" "$work/small.dump" "$work/small.png" || { echo "scripts/screenshot failed"; exit 1; }
/usr/bin/python3 - "$work/small.png" <<'CHECK'
import sys
from PIL import Image

image = Image.open(sys.argv[1])
failures = []
def expect(what, got, want):
    if got != want:
        failures.append(f"{what}: {got}, expected {want}")

expect("size", image.size, (800, 500))
expect("frames", getattr(image, "n_frames", 1), 2)
lit = image.convert("RGB")
blue, yellow, grey, black = (0, 0, 170), (255, 255, 85), (170, 170, 170), (0, 0, 0)
expect("row 1 column 1, blank on blue", lit.getpixel((5, 10)), blue)
expect("row 1 column 2, a full block in yellow", lit.getpixel((15, 10)), yellow)
expect("row 25 column 80, blank on grey", lit.getpixel((795, 495)), grey)
expect("the cursor's scan line 7 on row 2", lit.getpixel((5, 39)), grey)
expect("row 2 above the cursor", lit.getpixel((5, 25)), black)
def cell(frame, column):
    return {frame.getpixel((x, y)) for x in range(column * 10, column * 10 + 10) for y in range(20)}
expect("the blinking X lit", yellow in cell(lit, 2), True)
image.seek(1)
expect("the blinking X off", cell(image.convert("RGB"), 2), {blue})
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
CHECK
