#!/usr/bin/env python3
"""Draws the desktop icon from the game's own title art: the splash screen, rendered by the
game itself in a window, cropped to a square around its title and subtitle, scaled down and
given rounded corners.

    xvfb-run -a -s "-screen 0 1280x720x24" python3 tools/make_icon.py \\
        --game build/release/familyday --out packaging/familyday.png [--size 256]

The PNG is read and written with zlib alone (tools/screenshot_check.py's reader).
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenshot_check import read_png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHOT_W, SHOT_H = 1280, 720


def splash_scenes(tmp):
    """A copy of the scenes whose splash leaves out its backdrop (the picture of the world) and
    its loading bar, so the title's card stands alone on the splash's plain colour; the assets
    are linked beside it."""
    scenes = os.path.join(tmp, "scenes")
    shutil.copytree(os.path.join(ROOT, "scenes"), scenes)
    os.symlink(os.path.join(ROOT, "assets"), os.path.join(tmp, "assets"))
    path = os.path.join(scenes, "Splash.json")
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)

    def drop(objs):
        for o in objs:
            if o.get("id") in ("SplashBackdrop", "SplashBarPlate", "loadingSlider", "loadingText"):
                o["active"] = False
            drop(o.get("children", []))

    drop(scene["objects"])
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene, f)
    return scenes


def splash(game, path):
    with tempfile.TemporaryDirectory(prefix="familyday-icon-") as data:
        cmd = [game, "--scene", "Splash", "--scenes", splash_scenes(data), "--data-dir", data, "--ads", "offline",
               "--quiet", "--size", f"{SHOT_W}x{SHOT_H}", "--screenshot", path, "--at", "0.3"]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
        if p.returncode != 0 or not os.path.exists(path):
            raise SystemExit("make_icon: the game gave no screenshot:\n" + p.stderr[-2000:])


def ink_box(w, h, rows):
    """The bounding box of what differs from the background in the upper two thirds (the
    title and the subtitle; the loading bar sits lower)."""
    bg = rows[0][0:3]
    x0, y0, x1, y1 = w, h, -1, -1
    for y in range(h * 2 // 3):
        r = rows[y]
        for x in range(w):
            p = r[3 * x:3 * x + 3]
            if sum(abs(p[i] - bg[i]) for i in range(3)) > 60:
                x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
    if x1 < 0:
        raise SystemExit("make_icon: the splash shows no title")
    return x0, y0, x1, y1


def icon(w, h, rows, size):
    x0, y0, x1, y1 = ink_box(w, h, rows)
    side = int(max(x1 - x0, y1 - y0) * 1.1)
    cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
    left, top = cx - side // 2, cy - side // 2
    bg = rows[0][0:3]
    radius = size * 0.18
    out = []
    for oy in range(size):
        line = bytearray()
        for ox in range(size):
            # Box filter over the source pixels that fall into this icon pixel.
            sx0, sx1 = left + ox * side // size, left + (ox + 1) * side // size
            sy0, sy1 = top + oy * side // size, top + (oy + 1) * side // size
            acc, n = [0, 0, 0], 0
            for sy in range(sy0, max(sy1, sy0 + 1)):
                for sx in range(sx0, max(sx1, sx0 + 1)):
                    if 0 <= sx < w and 0 <= sy < h:
                        p = rows[sy][3 * sx:3 * sx + 3]
                    else:
                        p = bg
                    acc[0] += p[0]
                    acc[1] += p[1]
                    acc[2] += p[2]
                    n += 1
            # Rounded corners: alpha falls off over one pixel at the corner arcs.
            dx = max(radius - (ox + 0.5), (ox + 0.5) - (size - radius), 0)
            dy = max(radius - (oy + 0.5), (oy + 0.5) - (size - radius), 0)
            d = (dx * dx + dy * dy) ** 0.5
            alpha = 255 if d <= radius - 1 else max(0, min(255, int((radius - d) * 255)))
            line += bytes([acc[0] // n, acc[1] // n, acc[2] // n, alpha])
        out.append(bytes(line))
    return out


def write_png(path, size, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--size", type=int, default=256)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        shot = os.path.join(tmp, "splash.png")
        splash(args.game, shot)
        w, h, rows = read_png(shot)
    write_png(args.out, args.size, icon(w, h, rows, args.size))
    print(f"make_icon: wrote {args.out} ({args.size}x{args.size})")


if __name__ == "__main__":
    main()
