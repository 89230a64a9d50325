#!/usr/bin/env python3
"""Screenshots of every screen of the game, for docs/screens/: the splash and the consent form,
the privacy notice, the main menu with its banner, settings, store, exit and mode panels, the
loading panel with its medium rectangle, the level selection (and a locked level pressed, and
its loading panel), a level on foot, paused, driving, a new character steered and the
level-complete panel. The game runs in its window at the screen's size, is driven by xdotool as a person
would (keyboard focus, mouse clicks, held keys), and the whole screen is captured (xwd).

Run under an X server whose screen is the size wanted:
    xvfb-run -a -s "-screen 0 854x480x24" python3 tools/screens.py --size 854x480 --out docs/screens
"""
import argparse
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from playthrough_common import Screenshots  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Shots(Screenshots):
    """Screenshots named by screen and size: NAME_WxH.png."""

    def __init__(self, work, out, size):
        super().__init__(work, work, 0)  # written in the work folder, then moved
        self.size, self.final_dir = size, out
        self.only = set()

    def take(self, name):
        if self.only and name not in self.only:
            return None
        path = super().take(name)
        final = os.path.join(self.final_dir, "%s_%s.png" % (name, self.size))
        if shutil.which("convert"):
            # The same pixels, filtered and packed harder: a sixth smaller; -strip leaves out
            # the dates ImageMagick would write, so the same screen gives the same file.
            subprocess.run(["convert", path, "-define", "png:compression-level=9", "-strip", final], check=True)
            os.remove(path)
        else:
            os.replace(path, final)
        print("screens: " + final)
        return final


def data_dir(tmp, name, **keys):
    d = os.path.join(tmp, name)
    os.makedirs(d)
    db = sqlite3.connect(os.path.join(d, "settings.db"))
    db.execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
    db.executemany("INSERT OR REPLACE INTO settings VALUES (?, ?)", list(keys.items()))
    db.commit()
    db.close()
    return d


class Game:
    def __init__(self, game, size, data, scene, ads="fill", extra=()):
        self.trace = os.path.join(data, "trace.jsonl")
        self.proc = subprocess.Popen([game, "--scene", scene, "--data-dir", data, "--size", size, "--ads", ads,
                                      "--quiet", "--trace", self.trace, "--trace-poses", "1", *extra],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        win = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.proc.pid)],
                             capture_output=True, text=True, timeout=30).stdout.split()
        if not win:
            self.stop()
            raise SystemExit("screens: the game's window did not show")
        self.win = win[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", self.win], check=True)
        w, h = (int(v) for v in size.split("x"))
        self.k = min(w / 1280.0, h / 720.0)  # window pixels per reference pixel

    def keys(self, *names, pause=0.35):
        for n in names:
            subprocess.run(["xdotool", "key", "--window", self.win, n], check=True)
            time.sleep(pause)

    def hold(self, key, seconds):
        subprocess.run(["xdotool", "keydown", "--window", self.win, key], check=True)
        time.sleep(seconds)
        subprocess.run(["xdotool", "keyup", "--window", self.win, key], check=True)

    def click(self, x, y):
        """A click at reference pixels (x, y)."""
        subprocess.run(["xdotool", "mousemove", "--window", self.win, str(int(x * self.k)), str(int(y * self.k))],
                       check=True)
        time.sleep(0.2)
        subprocess.run(["xdotool", "click", "1"], check=True)
        time.sleep(0.4)

    def wait_trace(self, text, timeout):
        end = time.time() + timeout
        while time.time() < end:
            if os.path.exists(self.trace) and text in open(self.trace).read():
                return True
            time.sleep(0.05)
        return False

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def close_ad(g):
    """The interstitial that loading screens ask for: closed by its X, as a person does."""
    time.sleep(3.5)
    g.click(1225, 55)
    time.sleep(1.0)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--game", default=os.path.join(ROOT, "build/release/familyday"))
    ap.add_argument("--size", default="854x480")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs/screens"))
    ap.add_argument("--skip-badge", action="store_true", help="leave out the new character's badge (slow)")
    ap.add_argument("--only", default="", help="comma-separated screen names to take again (default: all)")
    args = ap.parse_args()
    only = {n for n in args.only.split(",") if n}

    def want(*names):
        return not only or any(n in only for n in names)

    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="familyday-screens-") as tmp:
        shots = Shots(tmp, args.out, args.size)
        shots.only = only
        if want("splash", "consent_form", "privacy"):
            g = Game(args.game, args.size, data_dir(tmp, "splash_offline"), "Splash", ads="offline")
            time.sleep(3.0)
            shots.take("splash")
            g.stop()
            g = Game(args.game, args.size, data_dir(tmp, "splash"), "Splash")
            time.sleep(3.0)
            shots.take("consent_form")
            g.stop()
            g = Game(args.game, args.size, data_dir(tmp, "privacy"), "Main Menu", ads="offline")
            time.sleep(2.5)
            shots.take("privacy")
            g.stop()

        if want("main_menu", "main_menu_focus", "settings", "store", "exit", "mode_selection", "loading"):
            # The main menu after the splash (the ads facade comes from there): its banner shows.
            g = Game(args.game, args.size, data_dir(tmp, "menu", Check=1, **{"ads.consent_status": 3, "ads.consent_choice": 1}), "Splash")
            g.wait_trace('"name":"Main Menu"', 30)
            time.sleep(2.5)
            shots.take("main_menu")
            g.keys("Down", "Down")  # the focus shows on Play, then moves to Settings
            shots.take("main_menu_focus")
            g.keys("Return")
            time.sleep(0.5)
            shots.take("settings")
            g.click(1065, 640)  # Back
            g.click(1065, 262)  # Store
            shots.take("store")
            g.click(1065, 350)  # Back
            g.click(1065, 606)  # Exit, which asks for an interstitial
            close_ad(g)
            shots.take("exit")
            g.click(1065, 350)  # No
            g.click(1065, 75)  # Play
            shots.take("mode_selection")
            g.click(1065, 200)  # Mother Mode
            close_ad(g)
            shots.take("loading")
            g.stop()

        consent = {"ads.consent_status": 3, "ads.consent_choice": 1}
        if want("level_selection"):
            # Every level open, so that all ten cards show their pictures.
            g = Game(args.game, args.size, data_dir(tmp, "all_levels", Check=1, Unlock=9, **consent), "Splash")
            g.wait_trace('"name":"Main Menu"', 30)
            time.sleep(1.0)
            g.click(1065, 75)  # Play
            g.click(1065, 200)  # Mother Mode
            g.wait_trace('"name":"Level Selection"', 40)
            close_ad(g)  # the one the main menu's loading asked for may come late
            shots.take("level_selection")
            g.stop()

        if want("level_locked", "level_loading"):
            g = Game(args.game, args.size, data_dir(tmp, "levels", Check=1, Unlock=3, **consent), "Splash")
            g.wait_trace('"name":"Main Menu"', 30)
            time.sleep(1.0)
            g.click(1065, 75)  # Play
            g.click(1065, 200)  # Mother Mode
            g.wait_trace('"name":"Level Selection"', 40)
            close_ad(g)
            g.click(544 + 4 * 158, 215)  # level 5, locked
            time.sleep(0.3)
            shots.take("level_locked")
            g.click(544 + 2 * 158, 215)  # level 3
            close_ad(g)
            shots.take("level_loading")
            g.stop()

        if want("on_foot", "on_foot_walking_down", "paused"):
            g = Game(args.game, args.size, data_dir(tmp, "foot", Check=1, Levels=0), "GamePlay", ads="offline")
            time.sleep(7.0)
            shots.take("on_foot")
            g.hold("s", 1.2)
            shots.take("on_foot_walking_down")
            g.keys("Escape")
            time.sleep(0.6)
            shots.take("paused")
            g.stop()

        if want("driving", "driving_off_the_way"):
            g = Game(args.game, args.size, data_dir(tmp, "drive", Check=1, Levels=2), "GamePlay", ads="offline")
            time.sleep(4.0)
            g.hold("w", 3.0)
            shots.take("driving")
            g.hold("s", 3.5)
            g.hold("w", 2.5)
            shots.take("driving_off_the_way")
            g.stop()

        if not args.skip_badge and want("new_character"):
            # The autopilot plays level 1 in the window until the son is steered.
            g = Game(args.game, args.size, data_dir(tmp, "complete", Check=1, Unlock=1), "Splash", ads="offline",
                     extra=("--autoplay-level", "1"))
            if g.wait_trace("Now its time to Harry Change Dress", 240):
                time.sleep(4.0)  # the badge shows for 3.5 s once the 3 s fade is over
                shots.take("new_character")
            g.stop()

        if want("level_complete"):
            # The autopilot plays level 5 (the shortest) and leaves the complete panel up.
            g = Game(args.game, args.size, data_dir(tmp, "complete5", Check=1, Levels=5, Unlock=5), "GamePlay",
                     ads="offline", extra=("--autoplay-level", "5", "--autoplay-linger", "10"))
            if g.wait_trace('"ev":"complete"', 240):
                time.sleep(1.5)  # the panel's fade-in
                shots.take("level_complete")
            else:
                print("screens: level 5 did not complete; no level_complete screenshot")
            g.stop()


if __name__ == "__main__":
    main()
