#!/usr/bin/env bash
# Remakes the window's two board pictures and the application icon in resources/ (the icon in the
# sizes the window gives and at 256 pixels for the desktop, and as a Windows .ico).
# The pictures are drawn as SVG by the Python below and rendered to JPEG; the icon is rendered from
# resources/zelto.svg. The generated files are committed, so only this script needs the tools:
# python3, rsvg-convert (Debian package librsvg2-bin) and ImageMagick's convert.
# Usage: scripts/make-artwork.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
res="$root/resources"
# /usr/local/bin/convert may be a stand-in, so the real ImageMagick is asked for by path.
convert=${CONVERT:-/usr/bin/convert}
for tool in python3 rsvg-convert "$convert"; do
    command -v "$tool" >/dev/null || { echo "make-artwork: $tool not found" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PYTHON'
import os
import sys

OUT = sys.argv[1]
FONT = "DejaVu Sans, Liberation Sans, Arial, sans-serif"

# Seven-segment patterns of the hex digits, segments named a (top) clockwise to f, g in the middle.
SEGMENTS = {
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg",
    "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg", "A": "abcefg", "B": "cdefg",
    "C": "adef", "D": "bcdeg", "E": "adefg", "F": "aefg", " ": "",
}


def gradient(name, axis, stops):
    """A linear gradient along x or y; a stop is (offset, colour) or (offset, colour, opacity)."""
    end = 'x2="1" y2="0"' if axis == "x" else 'x2="0" y2="1"'
    marks = "".join(f'<stop offset="{stop[0]}" stop-color="{stop[1]}"'
                    + (f' stop-opacity="{stop[2]}"' if len(stop) > 2 else "") + "/>" for stop in stops)
    return f'<linearGradient id="{name}" x1="0" y1="0" {end}>{marks}</linearGradient>'


class Picture:
    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.parts = [f'<rect width="{width}" height="{height}" fill="{background}"/>']

    def add(self, markup):
        self.parts.append(markup)

    def save(self, name):
        defs = "\n".join([
            '<filter id="shadow" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="4"/></filter>',
            gradient("chip", "y", [(0, "#3a3a3c"), (0.15, "#222224"), (1, "#111112")]),
            gradient("gold", "y", [(0, "#ffe28a"), (0.5, "#e0aa2e"), (1, "#a87412")]),
            gradient("goldside", "x", [(0, "#a87412"), (0.5, "#e0aa2e"), (1, "#ffe28a")]),
            gradient("metal", "y", [(0, "#f4f4f4"), (0.5, "#b8bcc2"), (1, "#7d828a")]),
            gradient("keyshine", "y", [(0, "#ffffff", 0.55), (0.45, "#ffffff", 0)]),
            '<radialGradient id="glow" cx="0.5" cy="0.5" r="0.6">'
            '<stop offset="0" stop-color="#3c0a06"/><stop offset="1" stop-color="#180302"/></radialGradient>',
        ])
        body = "\n".join(self.parts)
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
               f'viewBox="0 0 {self.width} {self.height}">\n<defs>\n{defs}\n</defs>\n{body}\n</svg>\n')
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg)


def board_picture(width, height, colour, edge):
    """A picture of the given size holding an empty board with mounting holes, 8 pixels from each side."""
    pic = Picture(width, height, "#e8e8e4")
    x, y, w, h = 8, 8, width - 16, height - 16
    pic.add(f'<rect x="{x + 3}" y="{y + 5}" width="{w}" height="{h}" rx="10" fill="#000" opacity="0.45" filter="url(#shadow)"/>')
    pic.add(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="10" fill="{colour}" stroke="{edge}" stroke-width="3"/>')
    for hx, hy in ((x + 14, y + 14), (x + w - 14, y + 14), (x + 14, y + h - 14), (x + w - 14, y + h - 14)):
        pic.add(f'<circle cx="{hx}" cy="{hy}" r="7" fill="#d9d9d4" stroke="url(#gold)" stroke-width="3"/>')
    return pic


def traces(pic, paths, colour, width=2.5):
    """Copper runs, each ending in a via."""
    for points in paths:
        coords = " ".join(f"{px},{py}" for px, py in points)
        pic.add(f'<polyline points="{coords}" fill="none" stroke="{colour}" stroke-width="{width}" '
                f'stroke-linejoin="round" stroke-linecap="round"/>')
        end_x, end_y = points[-1]
        pic.add(f'<circle cx="{end_x}" cy="{end_y}" r="{width}" fill="{colour}" stroke="#00000055" stroke-width="1"/>')


def fingers_across(pic, x, y, count, pitch, depth):
    """Gold contacts of an edge connector on a horizontal board edge."""
    for i in range(count):
        pic.add(f'<rect x="{x + i * pitch}" y="{y}" width="{pitch * 0.6:.1f}" height="{depth}" rx="1" fill="url(#gold)"/>')


def fingers_down(pic, x, y, count, pitch, depth):
    """Gold contacts of an edge connector on a vertical board edge."""
    for i in range(count):
        pic.add(f'<rect x="{x}" y="{y + i * pitch}" width="{depth}" height="{pitch * 0.6:.1f}" rx="1" fill="url(#goldside)"/>')


def dip(pic, x, y, length, thickness, pins, label="", size=18):
    """A dual in-line chip lying horizontally, pin 1 at the lower left as on the boards' silkscreen."""
    per_side = pins // 2
    pitch = length / per_side
    pin_w = pitch * 0.5
    for i in range(per_side):
        px = x + pitch * (i + 0.5) - pin_w / 2
        pic.add(f'<rect x="{px:.1f}" y="{y - 4}" width="{pin_w:.1f}" height="{thickness + 8}" fill="url(#metal)"/>')
    pic.add(f'<rect x="{x}" y="{y}" width="{length}" height="{thickness}" rx="2" fill="url(#chip)"/>')
    notch = min(thickness / 4, 6)
    pic.add(f'<path d="M{x},{y + thickness / 2 - notch} a{notch},{notch} 0 0 1 0,{2 * notch}" fill="#050505"/>')
    pic.add(f'<circle cx="{x + notch + 5}" cy="{y + thickness - notch - 2}" r="{max(notch / 2, 1.5)}" fill="#444"/>')
    if label:
        pic.add(f'<text x="{x + length / 2}" y="{y + thickness / 2 + size * 0.36}" font-family="{FONT}" '
                f'font-size="{size}" font-weight="bold" fill="#e6e6e6" text-anchor="middle" letter-spacing="1">{label}</text>')


def silkscreen(pic, x, y, text, size, anchor="start"):
    pic.add(f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" font-weight="bold" '
            f'fill="#f4f4ee" text-anchor="{anchor}" letter-spacing="1">{text}</text>')


def segment_polygon(x1, y1, x2, y2, t):
    """A pointed bar from (x1, y1) to (x2, y2), horizontal or vertical, t thick."""
    h = t / 2
    if y1 == y2:
        pts = [(x1, y1), (x1 + h, y1 - h), (x2 - h, y1 - h), (x2, y1), (x2 - h, y1 + h), (x1 + h, y1 + h)]
    else:
        pts = [(x1, y1), (x1 + h, y1 + h), (x1 + h, y2 - h), (x1, y2), (x1 - h, y2 - h), (x1 - h, y1 + h)]
    return " ".join(f"{px:.1f},{py:.1f}" for px, py in pts)


def digit(pic, x, y, w, h, t, char):
    gap = t * 0.25
    left, right, top, mid, bottom = x + t / 2, x + w - t / 2, y + t / 2, y + h / 2, y + h - t / 2
    bars = {
        "a": (left + gap, top, right - gap, top),
        "g": (left + gap, mid, right - gap, mid),
        "d": (left + gap, bottom, right - gap, bottom),
        "f": (left, top + gap, left, mid - gap),
        "b": (right, top + gap, right, mid - gap),
        "e": (left, mid + gap, left, bottom - gap),
        "c": (right, mid + gap, right, bottom - gap),
    }
    lit = SEGMENTS[char]
    # A slight lean, as on the real LED digits.
    pic.add(f'<g transform="translate({x + w / 2},{y + h / 2}) skewX(-7) translate({-x - w / 2},{-y - h / 2})">')
    for name, (x1, y1, x2, y2) in bars.items():
        colour = "#ff3b22" if name in lit else "#4a0e08"
        pic.add(f'<polygon points="{segment_polygon(x1, y1, x2, y2, t)}" fill="{colour}"/>')
    pic.add(f'<circle cx="{x + w + t * 0.7}" cy="{bottom}" r="{t * 0.45}" fill="#4a0e08"/>')
    pic.add('</g>')


def display(pic, x, y, w, h, text, digit_w, digit_h, thickness, pitch, group_gap):
    """Six LED digits behind a red window: four of address, a gap, two of data."""
    pic.add(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="4" fill="#0b0b0b" stroke="#000" stroke-width="2"/>')
    pad = (h - digit_h) / 2
    pic.add(f'<rect x="{x + pad * 0.6}" y="{y + pad * 0.6}" width="{w - pad * 1.2}" height="{h - pad * 1.2}" rx="2" fill="url(#glow)"/>')
    width = 6 * digit_w + 5 * (pitch - digit_w) + group_gap
    dx = x + (w - width) / 2
    for i, char in enumerate(text.replace(" ", "")):
        digit(pic, dx, y + pad, digit_w, digit_h, thickness, char)
        dx += pitch + (group_gap if i == 3 else 0)


def keypad(pic, x, y, rows, key_w, key_h, pitch_x, pitch_y, face, function_face, ink):
    """Rows of key labels; one-character labels are the hex keys, longer ones the function keys."""
    for r, row in enumerate(rows):
        for c, label in enumerate(row):
            kx, ky = x + c * pitch_x, y + r * pitch_y
            colour = face if len(label) == 1 and label != "+" else function_face
            pic.add(f'<rect x="{kx + 1}" y="{ky + 3}" width="{key_w}" height="{key_h}" rx="4" fill="#000" opacity="0.5"/>')
            pic.add(f'<rect x="{kx}" y="{ky}" width="{key_w}" height="{key_h}" rx="4" fill="{colour}" stroke="#00000055" stroke-width="1"/>')
            pic.add(f'<rect x="{kx + 2}" y="{ky + 1.5}" width="{key_w - 4}" height="{key_h - 4}" rx="3" fill="url(#keyshine)"/>')
            size = {1: key_h * 0.62, 2: key_h * 0.5}.get(len(label), key_h * 0.4)
            pic.add(f'<text x="{kx + key_w / 2}" y="{ky + key_h / 2 + size * 0.36:.1f}" font-family="{FONT}" '
                    f'font-size="{size:.1f}" font-weight="bold" fill="{ink}" text-anchor="middle">{label}</text>')


def resistor(pic, x, y, length, bands):
    pic.add(f'<line x1="{x - 6}" y1="{y}" x2="{x + length + 6}" y2="{y}" stroke="#c9ccd0" stroke-width="2"/>')
    pic.add(f'<rect x="{x}" y="{y - 4}" width="{length}" height="8" rx="4" fill="#d8c08c"/>')
    for i, band in enumerate(bands):
        pic.add(f'<rect x="{x + 4 + i * 4}" y="{y - 4}" width="2.2" height="8" fill="{band}"/>')


def capacitor(pic, cx, cy, r, colour):
    """An electrolytic capacitor seen from above."""
    pic.add(f'<circle cx="{cx}" cy="{cy + 2}" r="{r}" fill="#000" opacity="0.4"/>')
    pic.add(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{colour}" stroke="#00000066"/>')
    pic.add(f'<path d="M{cx - r * 0.6},{cy - r * 0.8} A{r},{r} 0 0 0 {cx - r * 0.6},{cy + r * 0.8}" fill="none" stroke="#ffffffaa" stroke-width="{r * 0.35:.1f}"/>')
    pic.add(f'<path d="M{cx - r * 0.45},{cy} h{r * 0.9} M{cx},{cy - r * 0.45} v{r * 0.9}" stroke="#c8c8c8" stroke-width="1.5"/>')


def ceramic(pic, cx, cy, colour="#e9b429"):
    pic.add(f'<ellipse cx="{cx}" cy="{cy}" rx="6" ry="4.5" fill="{colour}" stroke="#00000055"/>')


def crystal(pic, x, y, w, h):
    pic.add(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{h / 2}" fill="url(#metal)" stroke="#555" stroke-width="1"/>')


def kim1():
    pic = board_picture(320, 416, "#1f6e3b", "#0d4220")
    copper = "#3a9a58"
    # Copper runs from the two connectors to the chips, drawn first so the parts cover their ends.
    traces(pic, [
        [(30 + i * 8, 22), (30 + i * 8, 32 + i % 2 * 6)] for i in range(14)
    ] + [
        [(176 + i * 8, 22), (176 + i * 8, 36), (184 + i * 6, 44)] for i in range(14)
    ] + [
        [(180, 112 + i * 5), (184, 112 + i * 5), (184, 230 - i * 3), (160, 236 - i * 3)] for i in range(4)
    ] + [
        [(164, 300 + i * 24), (170, 300 + i * 24)] for i in range(5)
    ], copper)
    fingers_across(pic, 24, 8, 15, 8, 16)
    fingers_across(pic, 170, 8, 15, 8, 16)
    silkscreen(pic, 24, 64, "KIM-1", 22)
    dip(pic, 22, 76, 156, 40, 40, "6502", 20)
    dip(pic, 22, 134, 156, 40, 40, "6530", 20)
    dip(pic, 22, 192, 156, 40, 40, "6530", 20)
    # Voltage regulator with its metal tab, filter capacitors, crystal and the small logic chips.
    pic.add('<rect x="246" y="38" width="48" height="18" rx="2" fill="url(#metal)" stroke="#555"/>')
    pic.add('<circle cx="270" cy="47" r="4" fill="#555"/>')
    pic.add('<rect x="250" y="56" width="40" height="26" rx="2" fill="url(#chip)"/>')
    capacitor(pic, 216, 60, 14, "#2f5fb3")
    dip(pic, 196, 98, 98, 22, 16)
    dip(pic, 196, 136, 98, 22, 16)
    crystal(pic, 202, 172, 40, 16)
    ceramic(pic, 262, 180)
    ceramic(pic, 282, 180)
    for i in range(4):
        resistor(pic, 206 + (i % 2) * 48, 204 + (i // 2) * 14, 28, ("#8b4513", "#000", "#d22"))
    display(pic, 18, 246, 146, 46, "0200 A9", 16, 30, 4.5, 21, 7)
    # Static RAM: eight small chips below the display.
    for i in range(8):
        dip(pic, 24 + (i % 2) * 72, 312 + (i // 2) * 24, 62, 14, 16)
    keypad(pic, 172, 240, [
        ["GO", "ST", "RS", "SST"],
        ["AD", "DA", "PC", "+"],
        ["C", "D", "E", "F"],
        ["8", "9", "A", "B"],
        ["4", "5", "6", "7"],
        ["0", "1", "2", "3"],
    ], 27, 23, 32.5, 27.4, "#f3ecd6", "#d9a35b", "#1b1b1b")
    pic.save("kim1")


def microkim():
    pic = board_picture(344, 435, "#1d3f86", "#0c2154")
    copper = "#3560b8"
    traces(pic, [
        [(44 + i * 9, 22), (44 + i * 9, 31 + i % 2 * 6)] for i in range(28)
    ] + [
        [(322, 66 + i * 9), (312, 66 + i * 9), (306, 72 + i * 9)] for i in range(14)
    ], copper)
    fingers_across(pic, 40, 8, 29, 9, 15)
    fingers_down(pic, 321, 60, 15, 9, 15)
    silkscreen(pic, 22, 60, "MICRO-KIM", 20)
    dip(pic, 22, 74, 164, 42, 40, "6502", 21)
    dip(pic, 22, 136, 164, 42, 40, "6532", 21)
    # Memory, the address decoder, crystal and power on the right of the two main chips.
    dip(pic, 200, 50, 104, 28, 28, "ROM", 14)
    dip(pic, 200, 96, 94, 28, 24, "RAM", 14)
    dip(pic, 200, 142, 62, 18, 16)
    crystal(pic, 272, 142, 34, 18)
    capacitor(pic, 36, 206, 11, "#111")
    capacitor(pic, 64, 206, 11, "#111")
    for i in range(5):
        resistor(pic, 92 + i * 44, 204, 26, ("#8b4513", "#000", "#f80"))
    ceramic(pic, 300, 186)
    ceramic(pic, 280, 186)
    pic.add('<circle cx="310" cy="206" r="5" fill="#3f3" stroke="#0a0"/>')
    display(pic, 38, 226, 268, 62, "0202 60", 30, 46, 6.5, 38, 14)
    keypad(pic, 24, 300, [
        ["C", "D", "E", "F", "AD", "DA"],
        ["8", "9", "A", "B", "PC", "+"],
        ["4", "5", "6", "7", "GO", "ST"],
        ["0", "1", "2", "3", "RS", "SST"],
    ], 42, 24, 49.5, 30, "#eef1f5", "#f08a24", "#141414")
    pic.save("microkim")


kim1()
microkim()
PYTHON

picture() {
    local name=$1 width=$2 height=$3
    rsvg-convert -w "$width" -h "$height" -o "$work/$name.png" "$work/$name.svg"
    # No chroma subsampling: it would smear the small red LED segments.
    "$convert" "$work/$name.png" -background white -alpha remove -strip \
        -sampling-factor 1x1 -quality 92 "$res/$name.jpg"
}
picture microkim 344 435
picture kim1 320 416

for size in 16 24 32 48 64 256; do
    rsvg-convert -w "$size" -h "$size" -o "$work/zelto-$size.png" "$res/zelto.svg"
done
"$convert" "$work/zelto-256.png" -strip "$res/zelto.png"
# The window's icon, in the sizes title bars and task switchers show: the
# 256 pixel one would take longer to decode than the window takes to build.
for size in 16 24 32 48 64; do
    "$convert" "$work/zelto-$size.png" -strip "$res/zelto-$size.png"
done
"$convert" "$work/zelto-16.png" "$work/zelto-32.png" "$work/zelto-48.png" "$work/zelto-256.png" "$res/zelto.ico"
