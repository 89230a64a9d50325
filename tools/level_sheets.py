#!/usr/bin/env python3
"""Pictures of every level as it is played: for each level 0-9 a contact sheet
(docs/levels/levelN.png) with its opening, the mother on foot, the car on the road where the
level drives, and each of its cutscenes at the moment of its event; and each cutscene's own
picture for docs/cutscenes.md (docs/cutscenes/<id>.png).

The autopilot plays each level in the game's window (`--autoplay-level N`, a fresh memory
store) and the game writes every picture itself at its moment (`--shot NAME+SECONDS=FILE`):
so a picture shows what the player sees then, the clothes a character has just changed into
and the HUD included. The moments come from a headless run of the same level first: when each
cutscene, guide path and the level itself are shown, which paths are walked and which driven
(their prefabs in scenes/levels/levelN.json).

Run under an X server; each level plays in real time (about a minute), four at a time:
    xvfb-run -a -s "-screen 0 1280x720x24" python3 tools/level_sheets.py [--levels 2 5 | cutscene9 ...] \\
        [--game build/release/familyday] [--size 854x480] [--jobs 4]
Needs ImageMagick's `montage` (Debian: imagemagick) for the sheets.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Seconds into a cutscene when its event shows best (the rest: two thirds of its length):
# the dog eating, the leaking sink before the call.
MOMENT = {"cutscene9": 3.0, "cutscene18": 1.2}
# Seconds after the level is shown for its opening picture (later when a fade covers it).
OPENING = 1.5


def level_file(n):
    with open(os.path.join(ROOT, "scenes", "levels", "level%d.json" % n), encoding="utf-8") as f:
        return json.load(f)


def level_parts(n):
    """The level's cutscenes [(id, caption, duration)] and its paths {id: "walk" | "drive"}."""
    cuts, paths = [], {}
    for o in level_file(n)["objects"]:
        kind = o.get("prefab")
        if kind == "cutscene":
            p = o.get("params", {})
            cuts.append((o["id"], p.get("caption", ""), float(p.get("duration", 5))))
        elif kind in ("walk_path", "drive_path"):
            paths[o["id"]] = "walk" if kind == "walk_path" else "drive"
    return cuts, paths


def schedule(game, n, tmp):
    """When things are shown and hidden in a headless play of level n: {name: [(shown, hidden)]},
    game seconds; a level's first path is shown with the level itself."""
    trace = os.path.join(tmp, "level%d.jsonl" % n)
    r = subprocess.run([game, "--headless", "--memory-store", "--autoplay-level", str(n), "--quiet", "--trace", trace],
                       capture_output=True, text=True, timeout=300)
    if r.returncode != 0:
        sys.stderr.write(r.stdout[-2000:] + r.stderr[-2000:])
        raise SystemExit("level_sheets: the headless play of level %d failed" % n)
    spans, level_at, end = {}, None, None
    with open(trace, encoding="utf-8") as f:
        for line in f:
            ev = json.loads(line)
            name, t = ev.get("object"), ev.get("t", 0.0)
            if ev.get("ev") == "shown":
                if name == "Level%d" % n:
                    level_at = t
                spans.setdefault(name, []).append([t, None])
            elif ev.get("ev") == "hidden" and spans.get(name) and spans[name][-1][1] is None:
                spans[name][-1][1] = t
            elif ev.get("ev") == "complete":
                end = t
    if level_at is None:
        raise SystemExit("level_sheets: level %d was never shown in the headless play" % n)
    for s in spans.values():
        for span in s:
            if span[1] is None:
                span[1] = end if end is not None else span[0] + 5.0
    return spans, level_at, end


def plan(n, game, tmp):
    """[(anchor, seconds, label, file)] of level n's pictures, in the order of the sheet."""
    cuts, paths = level_parts(n)
    spans, level_at, end = schedule(game, n, tmp)
    # The cutscenes, and the fades that darken the screen (between a cutscene and play).
    busy = [tuple(s) for c, _, _ in cuts for s in spans.get(c, [])] + [tuple(s) for s in spans.get("FadeImage", [])]
    first_path = next((o["id"] for o in level_file(n)["objects"] if o.get("prefab") in ("walk_path", "drive_path")
                       and o.get("active")), None)

    def free(a, b):
        return all(b <= c0 or a >= c1 for c0, c1 in busy)

    def moment_of(kind, want, cap):
        """The longest stretch (at least `want` seconds) a `kind` path is shown with no
        cutscene: its anchor (the path, or the level for its first path) and the seconds
        after it, at most `cap` into the stretch."""
        best = None
        for pid, k in paths.items():
            if k != kind:
                continue
            found = [(s0, s1, pid) for s0, s1 in spans.get(pid, [])]
            if pid == first_path:
                hidden = [s1 for s0, s1 in spans.get(pid, [])]
                found.append((level_at, hidden[0] if hidden else (end or level_at + 60.0), "Level%d" % n))
            for s0, s1, anchor in found:
                # Cutscenes that open the level or follow a stop: start after them.
                start = s0
                for c0, c1 in sorted(busy):
                    if c0 <= start < c1:
                        start = c1
                length = s1 - start
                if length < want:
                    continue
                at = start - s0 + min(cap, length / 2.0)
                if free(s0 + at - 0.5, s0 + at + 0.5) and (best is None or length > best[0]):
                    best = (length, anchor, at)
        return None if best is None else best[1:]

    # The opening once the fade the level opens with has gone.
    opening = OPENING
    for f0, f1 in spans.get("FadeImage", []):
        if f0 <= level_at + opening < f1:
            opening = f1 - level_at + 0.3
    shots = [("Level%d" % n, opening, "Opening", "opening")]
    foot = moment_of("walk", 1.5, 3.0)
    if foot:
        shots.append((foot[0], foot[1], "On foot", "foot"))
    drive = moment_of("drive", 8.0, 8.0)
    if drive:
        shots.append((drive[0], drive[1], "Driving", "driving"))
    for cid, caption, duration in cuts:
        if cid not in spans:
            print("level_sheets: %s is not played in level %d" % (cid, n))
            continue
        moment = MOMENT.get(cid, duration * 2.0 / 3.0)
        c0 = spans[cid][0][0]
        for f0, f1 in spans.get("FadeImage", []):
            if f0 <= c0 + moment < f1 and f1 - c0 + 0.3 < duration:
                moment = f1 - c0 + 0.3  # after the fade that darkens it
        shots.append((cid, moment, "%s: %s" % (cid, caption), cid))
    return shots


def take(n, args, tmp):
    """Plays level n in the window and writes its pictures; returns [(label, file)]."""
    shots = plan(n, args.game, tmp)
    out = os.path.join(tmp, "level%d" % n)
    os.makedirs(out, exist_ok=True)
    cmd = [args.game, "--autoplay-level", str(n), "--memory-store", "--size", args.size, "--quiet"]
    for anchor, secs, _, name in shots:
        cmd += ["--shot", "%s+%.2f=%s" % (anchor, secs, os.path.join(out, name + ".png"))]
    got = [(label, os.path.join(out, name + ".png")) for _, _, label, name in shots]
    # The autopilot plays in real time on a busy machine: a level it did not finish is played again.
    for attempt in range(1, 4):
        for _, f in got:
            if os.path.exists(f):
                os.remove(f)
        r = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 %sx24" % args.size] + cmd if args.own_server else cmd,
                           capture_output=True, text=True, timeout=900)
        missing = [os.path.basename(f) for _, f in got if not os.path.exists(f)]
        if not missing and "no screenshot" not in r.stderr:
            return got
        print("level_sheets: level %d, try %d: no %s (%s)" % (n, attempt, ", ".join(missing) or "picture",
                                                          (r.stdout.strip().splitlines() or ["?"])[-1]))
    raise RuntimeError("level %d: pictures missing: %s" % (n, ", ".join(missing)))


def sheet(n, pictures, dest, tile):
    """The level's pictures side by side, three a row, each with its label."""
    cmd = ["montage", "-font", "DejaVu-Sans", "-pointsize", "15", "-background", "#f1ece4"]
    for label, f in pictures:
        cmd += ["-label", label, f]
    cmd += ["-tile", "3x", "-geometry", "%s+6+6" % tile, "-title", "Level %d" % n, dest]
    subprocess.run(cmd, check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(ROOT, "build/release/familyday"))
    ap.add_argument("--size", default="854x480", help="the window, and so every picture")
    ap.add_argument("--tile", default="427x240", help="a picture's size on the sheet")
    ap.add_argument("--levels", type=int, nargs="*", default=list(range(10)))
    ap.add_argument("cutscenes_only", nargs="*", metavar="cutsceneN", help="only the levels of these cutscenes")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--sheets", default=os.path.join(ROOT, "docs/levels"))
    ap.add_argument("--cutscenes", default=os.path.join(ROOT, "docs/cutscenes"))
    args = ap.parse_args()
    if args.cutscenes_only:
        wanted = set(args.cutscenes_only)
        args.levels = [n for n in range(10) if wanted & {c for c, _, _ in level_parts(n)[0]}]
        if not args.levels:
            raise SystemExit("level_sheets: no level has %s" % ", ".join(sorted(wanted)))
    if not shutil.which("montage"):
        raise SystemExit("level_sheets: ImageMagick's montage is missing (apt-get install imagemagick)")
    # Several windows at once each need their own X server (the one we run under serves one),
    # and so does a run without a display.
    args.own_server = shutil.which("xvfb-run") is not None and (args.jobs > 1 or not os.environ.get("DISPLAY"))
    os.makedirs(args.sheets, exist_ok=True)
    os.makedirs(args.cutscenes, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            done = {n: pool.submit(take, n, args, tmp) for n in args.levels}
            failed = []
            for n, fut in done.items():
                try:
                    pictures = fut.result()
                except RuntimeError as e:
                    failed.append(str(e))
                    continue
                for label, f in pictures:
                    name = os.path.basename(f)
                    if name.startswith("cutscene"):
                        shutil.copyfile(f, os.path.join(args.cutscenes, name))
                dest = os.path.join(args.sheets, "level%d.png" % n)
                sheet(n, pictures, dest, args.tile)
                print("level_sheets: %s (%s)" % (os.path.relpath(dest, ROOT), ", ".join(l for l, _ in pictures)))
    for f in failed:
        print("level_sheets: " + f, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
