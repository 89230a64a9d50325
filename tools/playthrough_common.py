"""What the keyboard players share: the gameplay scene read as a person's map, the settings
folder a level starts from, the game started in its window, and screenshots of the whole
screen (xwd of the root window, written as PNG) with a count of one colour on them."""
import json
import math
import os
import sqlite3
import struct
import subprocess
import zlib

from screenshot_check import read_png


class Scene:
    """scenes/GamePlay.json with every object found by id."""

    def __init__(self, root, who):
        self.who = who  # the name used in error messages
        self.root = root
        self.by_id = {}
        for o in json.load(open(os.path.join(root, "scenes", "GamePlay.json")))["objects"]:
            self._index(o)

    def _index(self, o):
        self.by_id[o.get("id")] = o
        for c in o.get("children", []):
            self._index(c)

    def is_guide_path(self, o):
        return self._guide(o) is not None

    def _guide(self, o):
        for c in o.get("components", []):
            if c.get("type") == "GuidePath":
                return c
        return None

    def guide_points(self, o):
        """The (x, z) of a guide path's arrows, laid out from its corners as the game lays
        them out (world/guide_path.cpp): at most `spacing` metres apart along each leg."""
        g = self._guide(o)
        spacing = g.get("spacing")
        if spacing is None and o.get("prefab"):
            with open(os.path.join(self.root, "scenes", "prefabs", o["prefab"] + ".json")) as fh:
                spacing = (self._guide(json.load(fh)) or {}).get("spacing")
        spacing = float(spacing or 2.0)
        corners = g.get("corners", [])
        pts = [tuple(corners[0])] if corners else []
        for a, b in zip(corners, corners[1:]):
            n = max(1, math.ceil(math.dist(a, b) / spacing - 1e-4))
            pts += [tuple(a[k] + (b[k] - a[k]) * i / n for k in range(3)) for i in range(1, n + 1)]
        return [(p[0], p[2]) for p in pts]

    def colour_of(self, oid, comp):
        for c in self.by_id[oid].get("components", []):
            if c.get("type") == comp and "color" in c:
                return tuple(round(v * 255) for v in c["color"][:3])
        raise SystemExit("%s: no %s colour on %s in the scene" % (self.who, comp, oid))


def write_settings(data, level):
    """A settings folder where `level` opens and the privacy notice is accepted."""
    os.makedirs(data, exist_ok=True)
    db = sqlite3.connect(os.path.join(data, "settings.db"))
    db.execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
    for k, v in (("Levels", level), ("Unlock", max(level, 1)), ("Check", 1)):
        db.execute("INSERT OR REPLACE INTO settings VALUES (?, ?)", (k, v))
    db.commit()
    db.close()


def start_game(game, data, log_path, who, extra=()):
    """The game in the gameplay scene, its window found and focused."""
    proc = subprocess.Popen([game, "--data-dir", data, "--scene", "GamePlay", "--size", "1280x720", "--quiet",
                             *extra],
                            stdout=open(log_path, "w"), stderr=subprocess.STDOUT)
    win = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid)],
                         capture_output=True, text=True, timeout=30).stdout.split()
    if not win:
        stop_game(proc)
        raise SystemExit("%s: the game's window did not show" % who)
    subprocess.run(["xdotool", "windowfocus", "--sync", win[0]], check=True)
    return proc


def stop_game(proc):
    proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()


class Screenshots:
    """Numbered screenshots of the whole screen into `out`."""

    def __init__(self, work, out, level):
        self.work, self.out, self.level, self.n = work, out, level, 0

    def take(self, name):
        self.n += 1
        xwd = os.path.join(self.work, "screen.xwd")
        with open(xwd, "wb") as f:
            subprocess.run(["xwd", "-root", "-silent"], stdout=f, check=True)
        data = open(xwd, "rb").read()
        hs = struct.unpack(">I", data[:4])[0]
        f = struct.unpack(">25I", data[:100])
        w, h, order, bpl, ncol = f[4], f[5], f[7], f[12], f[19]
        off = hs + ncol * 12
        rows = []
        for y in range(h):
            row = data[off + y * bpl: off + y * bpl + w * 4]
            px = bytearray(w * 3)
            if order == 0:  # LSB first: blue, green, red, pad
                px[0::3], px[1::3], px[2::3] = row[2::4], row[1::4], row[0::4]
            else:
                px[0::3], px[1::3], px[2::3] = row[1::4], row[2::4], row[3::4]
            rows.append(b"\0" + bytes(px))

        def chunk(t, b):
            return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b) & 0xFFFFFFFF)

        path = os.path.join(self.out, "level%d_%02d_%s.png" % (self.level, self.n, name))
        with open(path, "wb") as fo:
            fo.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
        return path


def count_colour(path, rgb, tol=10):
    _, _, rows = read_png(path)
    n = 0
    for row in rows:
        for i in range(0, len(row), 3):
            if abs(row[i] - rgb[0]) <= tol and abs(row[i + 1] - rgb[1]) <= tol and abs(row[i + 2] - rgb[2]) <= tol:
                n += 1
    return n
