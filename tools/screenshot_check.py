#!/usr/bin/env python3
"""Takes screenshots of the game in a window and checks that each is a real picture.

Run under an X server (xvfb-run). For each screen (splash, main menu, level selection, a level in
progress) the game starts in that scene with a fresh data folder, writes a PNG at a given real
time and quits; the PNG is then read back (with zlib, no imaging library) and must be

  * the size asked for,
  * not blank: many colours, no single colour over most of the picture,
  * showing the screen's own UI: the colours that the scene file gives to a few of its elements
    (looked up by object id, so a colour change in the scene does not break the check).

Usage: screenshot_check.py --game build/release/familyday [--out DIR] [--size 1280x720]
Exit status 0 when every screenshot passes.
"""

import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# name, scene, seconds after start, [(object id, component type)] whose colour must show,
# and whether the 3D world is in the picture.
SHOTS = [
    ("splash", "Splash", 2.0, [("SplashLogo_roof", "Image"), ("SplashTitle", "Text")], True),
    ("main_menu", "Main Menu", 3.0,
     [("PrivacyPlate_title", "Text"), ("AcceptButton", "Image"), ("ViewButton", "Image")], True),
    ("level_selection", "Level Selection", 3.0, [("LevelSelection", "Image"), ("level0btn", "Image")], False),
    ("level_in_progress", "GamePlay", 10.0,
     [("CoinIcon", "Image"), ("CheckpointIcon", "Image"), ("PauseButton", "Image")], True),
]

TOLERANCE = 10      # per channel, 0..255
MIN_PIXELS = 150    # of each expected colour
MIN_COLOURS = 12    # distinct colours (in 16-level steps per channel) of a real picture
MAX_SHARE = 0.98    # of the picture one colour may cover (a menu is mostly its background)


def read_png(path):
    """Returns (width, height, rows) with rows a list of bytes objects of RGB triples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise ValueError("only 8-bit RGB/RGBA non-interlaced PNGs are read (got depth %d type %d)"
                         % (depth, colour_type))
    bpp = 3 if colour_type == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        elif kind != 0:
            raise ValueError("bad filter type %d in row %d" % (kind, y))
        prev = line
        if bpp == 4:
            line = bytearray(b for i, b in enumerate(line) if i % 4 != 3)
        rows.append(bytes(line))
    return width, height, rows


def colour_histogram(rows):
    """Counts of every exact RGB colour."""
    counts = {}
    for row in rows:
        for i in range(0, len(row), 3):
            key = row[i:i + 3]
            counts[key] = counts.get(key, 0) + 1
    return counts


def pixels_near(counts, rgb):
    return sum(n for key, n in counts.items()
               if all(abs(key[k] - rgb[k]) <= TOLERANCE for k in range(3)))


def scene_colour(scene, object_id, component):
    """The colour (0..255 RGB) the scene file gives to a component of an object."""
    path = os.path.join(ROOT, "scenes", scene + ".json")
    with open(path) as f:
        data = json.load(f)

    def walk(objs):
        for o in objs:
            yield o
            yield from walk(o.get("children", []))

    for o in walk(data.get("objects", [])):
        if o.get("id") != object_id:
            continue
        for c in o.get("components", []):
            if c.get("type") == component and "color" in c:
                return tuple(int(round(v * 255)) for v in c["color"][:3])
    raise KeyError("%s: no %s with a colour on object '%s'" % (path, component, object_id))


def check(path, width, height, expected, world):
    problems = []
    w, h, rows = read_png(path)
    if (w, h) != (width, height):
        problems.append("size %dx%d, not %dx%d" % (w, h, width, height))
    counts = colour_histogram(rows)
    total = w * h
    coarse = {(k[0] >> 4, k[1] >> 4, k[2] >> 4) for k in counts}
    top = max(counts.values()) if counts else total
    if len(coarse) < MIN_COLOURS:
        problems.append("blank: only %d colours" % len(coarse))
    if top > MAX_SHARE * total:
        problems.append("blank: one colour covers %.0f%% of the picture" % (100.0 * top / total))
    if world and len(coarse) < 4 * MIN_COLOURS:
        problems.append("no 3D world: only %d colours" % len(coarse))
    for name, rgb in expected:
        n = pixels_near(counts, rgb)
        if n < MIN_PIXELS:
            problems.append("colour of %s %s: %d pixels (want %d)" % (name, rgb, n, MIN_PIXELS))
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--game", required=True, help="the familyday executable")
    ap.add_argument("--out", help="keep the screenshots in this folder")
    ap.add_argument("--size", default="1280x720")
    args = ap.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    out = args.out or tempfile.mkdtemp(prefix="familyday-shots-")
    os.makedirs(out, exist_ok=True)
    failed = 0
    for name, scene, at, elements, world in SHOTS:
        png = os.path.join(out, name + ".png")
        if os.path.exists(png):
            os.remove(png)
        with tempfile.TemporaryDirectory(prefix="familyday-data-") as data:
            # Offline ads: no consent form or banner over the screen being checked.
            cmd = [args.game, "--scene", scene, "--data-dir", data, "--ads", "offline", "--quiet",
                   "--size", args.size, "--screenshot", png, "--at", str(at)]
            run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=180)
        if run.returncode != 0 or not os.path.exists(png):
            print("FAIL %s: the game exited %d without a screenshot\n%s" % (name, run.returncode, run.stderr[-2000:]))
            failed += 1
            continue
        try:
            expected = [(oid, scene_colour(scene, oid, comp)) for oid, comp in elements]
            problems = check(png, width, height, expected, world)
        except (OSError, ValueError, KeyError, zlib.error) as e:
            problems = [str(e)]
        if problems:
            failed += 1
            print("FAIL %s (%s): %s" % (name, png, "; ".join(problems)))
        else:
            print("ok   %s (%s)" % (name, png))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
