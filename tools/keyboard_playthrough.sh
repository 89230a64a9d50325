#!/bin/bash
# Plays a level of the day by keyboard, as a person would: the real windowed game under Xvfb,
# key presses sent with xdotool (W/A/S/D held for as long as the walk takes), screenshots of
# the whole screen along the way, and at the end a check that the level-complete panel is on
# screen (its Next button's colour, read from the scene file, over enough pixels).
#
# The key holds are worked out from the level's guide paths in scenes/GamePlay.json: the
# mother walks from where she stands along each path's points to the task spot, stops just
# inside the spot, waits out the cutscene, and walks the next path. The on-foot camera looks
# along +Z, so W walks up the screen (+Z), D right (+X), S down, A left.
#
# Level 2 (the school run, the park and the dog) is driven closed-loop instead, by
# tools/keyboard_drive.py: it reads the game's pose trace (--trace-poses) as it is written and
# steers the car, or walks the mother, along the guide path on show.
#
# Usage: tools/keyboard_playthrough.sh [--game PATH] [--level 0|2] [--out DIR]
# Needs xvfb-run, xdotool and xwd. Exit status 0 when the complete panel showed.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
GAME="$ROOT/build/release/familyday"
LEVEL=0
OUT=""
while [ $# -gt 0 ]; do
  case "$1" in
    --game) GAME=$2; shift 2 ;;
    --level) LEVEL=$2; shift 2 ;;
    --out) OUT=$2; shift 2 ;;
    *) echo "usage: $0 [--game PATH] [--level N] [--out DIR]" >&2; exit 2 ;;
  esac
done
for tool in xvfb-run xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "keyboard_playthrough: $tool is missing (scripts/install-deps)" >&2; exit 2; }
done
[ -x "$GAME" ] || { echo "keyboard_playthrough: no game at $GAME" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
[ -n "$OUT" ] || OUT="$WORK/shots"
mkdir -p "$OUT"

if [ "$LEVEL" = 2 ]; then
  xvfb-run -a -s "-screen 0 1280x720x24" python3 "$ROOT/tools/keyboard_drive.py" "$ROOT" "$GAME" "$LEVEL" "$OUT" "$WORK"
  exit $?
fi

cat >"$WORK/drive.py" <<'PY'
import json, math, os, sqlite3, struct, subprocess, sys, time, zlib

root, game, level, out, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
sys.path.insert(0, os.path.join(root, "tools"))
from screenshot_check import read_png  # noqa: E402


def log(*a):
    print("keyboard_playthrough:", *a, flush=True)


# ---- the scene: the level's paths, spots and cutscenes, in chain order -------------------
scene = json.load(open(os.path.join(root, "scenes", "GamePlay.json")))
by_id = {}


def index(o):
    by_id[o.get("id")] = o
    for c in o.get("children", []):
        index(c)


for o in scene["objects"]:
    index(o)


def colour_of(oid, comp):
    for c in by_id[oid].get("components", []):
        if c.get("type") == comp and "color" in c:
            return tuple(round(v * 255) for v in c["color"][:3])
    raise SystemExit("keyboard_playthrough: no %s colour on %s in the scene" % (comp, oid))


speed = 2.5
for c in by_id["player1"].get("components", []):
    if c.get("type") == "CharacterController":
        speed = float(c.get("speed", speed))
spawn = by_id["level%d_spawn" % level]["position"]
group = by_id["Level%d" % level]["children"]
steps = []  # (way points [(x, z)], spot (x, z), cutscene seconds)
for i, o in enumerate(group):
    oid = o.get("id", "")
    if oid.startswith("way") and o.get("children"):
        pts = [(p["position"][0], p["position"][2]) for p in o["children"]]
        spot = next((g for g in group[i + 1:] if g.get("prefab") == "task_spot"), None)
        cut = next((g for g in group[i + 1:] if g.get("prefab") == "cutscene"), None)
        if spot is None:
            raise SystemExit("keyboard_playthrough: path %s has no spot after it" % oid)
        secs = float(cut["params"].get("duration", 5.0)) if cut else 0.0
        steps.append((oid, pts, (spot["position"][0], spot["position"][2]), secs))
if not steps:
    raise SystemExit("keyboard_playthrough: level %d has no guide paths on foot" % level)

# The spot's trigger is 2 m square and the mother's capsule 0.3 m wide: she enters it 1.3 m
# from its centre. Walk to 0.9 m, well inside.
INSIDE = 0.9


def route_until_spot(start, pts, spot):
    route = [start] + pts[1:]
    out = [route[0]]
    for a, b in zip(route, route[1:]):
        n = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / 0.05))
        for k in range(1, n + 1):
            p = (a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n)
            if max(abs(p[0] - spot[0]), abs(p[1] - spot[1])) <= INSIDE:
                out.append(p)
                return out
        out.append(b)
    return out


def holds_for(route):
    """[(keys, seconds)]: each segment in half-metre steps, each step a diagonal part (two keys,
    the stick then normalised) and a straight part."""
    holds = []
    for a, b in zip(route, route[1:]):
        dx, dz = b[0] - a[0], b[1] - a[1]
        n = max(1, math.ceil(math.hypot(dx, dz) / 0.5))
        sx, sz = dx / n, dz / n
        kx = "d" if sx > 0 else "a"
        kz = "w" if sz > 0 else "s"
        for _ in range(n):
            m, big = min(abs(sx), abs(sz)), max(abs(sx), abs(sz))
            if m > 1e-3:
                holds.append(({kx, kz}, m * math.sqrt(2.0) / speed))
            if big - m > 1e-3:
                holds.append(({kx} if abs(sx) > abs(sz) else {kz}, (big - m) / speed))
    merged = []
    for keys, t in holds:
        if merged and merged[-1][0] == keys:
            merged[-1] = (keys, merged[-1][1] + t)
        else:
            merged.append((keys, t))
    return merged


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def play(holds):
    """One xdotool run for a whole walk; --delay 0, or each key event adds xdotool's 12 ms
    and every hold comes out too long."""
    args, down = [], set()
    for keys, t in holds:
        for k in sorted(down - keys):
            args += ["keyup", "--delay", "0", k]
        for k in sorted(keys - down):
            args += ["keydown", "--delay", "0", k]
        down = set(keys)
        args += ["sleep", "%.3f" % t]
    for k in sorted(down):
        args += ["keyup", "--delay", "0", k]
    if args:
        xdotool(*args)


shot_no = [0]


def screenshot(name):
    shot_no[0] += 1
    xwd = os.path.join(work, "screen.xwd")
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

    path = os.path.join(out, "level%d_%02d_%s.png" % (level, shot_no[0], name))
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


# ---- the run -----------------------------------------------------------------------------
data = os.path.join(work, "data")
os.makedirs(data, exist_ok=True)
db = sqlite3.connect(os.path.join(data, "settings.db"))
db.execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
for k, v in (("Levels", level), ("Unlock", max(level, 1)), ("Check", 1)):
    db.execute("INSERT OR REPLACE INTO settings VALUES (?, ?)", (k, v))
db.commit()
db.close()

proc = subprocess.Popen([game, "--data-dir", data, "--scene", "GamePlay", "--size", "1280x720", "--quiet"],
                        stdout=open(os.path.join(out, "game.log"), "w"), stderr=subprocess.STDOUT)
ok = False
try:
    win = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid)],
                         capture_output=True, text=True, timeout=30).stdout.split()
    if not win:
        raise SystemExit("keyboard_playthrough: the game's window did not show")
    xdotool("windowfocus", "--sync", win[0])
    time.sleep(3.0)  # the level's fade-in
    screenshot("start")
    pos = (spawn[0], spawn[2])
    for oid, pts, spot, secs in steps:
        route = route_until_spot(pos, pts, spot)
        holds = holds_for(route)
        log("%s: %d key holds, %.1f s of walking to (%.1f, %.1f)" % (oid, len(holds), sum(t for _, t in holds),
                                                                     spot[0], spot[1]))
        play(holds)
        pos = route[-1]
        time.sleep(0.8)
        screenshot(oid)
        time.sleep(secs + 2.5)  # the task's cutscene, then its fade
    complete = colour_of("NextButton", "Image")
    for _ in range(10):
        shot = screenshot("end")
        n = count_colour(shot, complete)
        if n >= 3000:
            log("level %d complete: the panel's Next button shows (%d pixels), %s" % (level, n, shot))
            ok = True
            break
        time.sleep(2.0)
    if not ok:
        log("level %d: no complete panel on screen (last screenshot %s)" % (level, shot))
finally:
    proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
sys.exit(0 if ok else 1)
PY

xvfb-run -a -s "-screen 0 1280x720x24" python3 "$WORK/drive.py" "$ROOT" "$GAME" "$LEVEL" "$OUT" "$WORK"
