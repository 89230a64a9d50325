#!/usr/bin/env python3
"""Presses every control of the settings panel in the game's real window and checks what the
settings store keeps. Run under an X server with a 1280x720 screen (xvfb-run -a -s
"-screen 0 1280x720x24"); xdotool presses the keys and moves the mouse as a person would:

  * the mouse opens the settings panel and drags the music slider to a fifth;
  * the keyboard moves the focus to the effects slider and lowers it by three tenths;
  * a click flips the Mute box;
  * Tab and Enter press "Privacy choices", and a click answers the consent form it shows;
  * Esc presses Back, the menu shows again; Esc and Enter quit through the exit question.

Then settings.db must hold music_volume 20, fx_volume 70, muted 1 and the consent answer
(declined), and the trace the presses of Settings, Privacy choices, Back, Exit and Yes.

Usage: settings_window.py --game build/release/familyday
Exit status 0 when every control stored what it was set to.
"""
import argparse
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

CARD_X = 1065  # the settings card's centre, reference pixels = window pixels at 1280x720


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)


def settle(seconds=0.5):
    time.sleep(seconds)


def stored(data):
    db = sqlite3.connect(os.path.join(data, "settings.db"))
    rows = dict(db.execute("SELECT key, value FROM settings").fetchall())
    db.close()
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--game", required=True)
    args = ap.parse_args()
    problems = []
    with tempfile.TemporaryDirectory(prefix="familyday-settings-") as data:
        db = sqlite3.connect(os.path.join(data, "settings.db"))
        db.execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
        db.execute("INSERT OR REPLACE INTO settings VALUES ('Check', 1)")
        db.commit()
        db.close()
        log = open(os.path.join(data, "game.log"), "w")
        proc = subprocess.Popen([args.game, "--scene", "Main Menu", "--data-dir", data, "--size", "1280x720",
                                 "--trace", os.path.join(data, "trace.jsonl")], stdout=log, stderr=subprocess.STDOUT)
        try:
            win = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid)],
                                 capture_output=True, text=True, timeout=30).stdout.split()
            if not win:
                raise SystemExit("settings_window: the game's window did not show")
            w = win[0]
            xdo("windowfocus", "--sync", w)
            settle(2.0)

            def click(x, y):
                xdo("mousemove", "--window", w, str(x), str(y))
                settle(0.2)
                xdo("click", "1")
                settle(0.5)

            def key(*names):
                for n in names:
                    xdo("key", "--window", w, n)
                    settle(0.25)

            click(CARD_X, 176)  # Settings
            # Music: down at its middle, drag to a fifth, let go (the bar spans x 915..1215).
            xdo("mousemove", "--window", w, str(CARD_X), "115")
            settle(0.2)
            xdo("mousedown", "1")
            settle(0.3)
            for x in (1030, 1000, 975):
                xdo("mousemove", "--window", w, str(x), "118")
                settle(0.2)
            xdo("mouseup", "1")
            settle(0.5)
            # Effects by keyboard: the first key shows the focus (on the music slider), Down
            # moves it to the effects slider, Left three times.
            key("Down", "Down", "Left", "Left", "Left")
            click(CARD_X - 110, 300)  # the Mute box
            # Privacy choices by keyboard: Tab from the effects slider past the Mute box.
            key("Tab", "Tab", "Tab", "Return")  # the first key after a click shows the focus again
            settle(1.5)
            click(457, 500)  # the consent form's "Do not consent"
            settle(0.5)
            key("Escape")  # Back
            settle(0.5)
            # Quit as a person does, so the trace is whole: Esc opens the exit question, the
            # first Return shows the focus on Yes, the second presses it.
            key("Escape", "Return", "Return")
            try:
                proc.wait(timeout=15)
            except subprocess.TimeoutExpired:
                problems.append("the game did not quit from the exit panel")
            s = stored(data)
            want = {"music_volume": (20, 1), "fx_volume": (70, 0), "muted": (1, 0), "ads.consent_choice": (0, 0)}
            for k, (v, tol) in want.items():
                if k not in s:
                    problems.append("%s was not stored" % k)
                elif abs(s[k] - v) > tol:
                    problems.append("%s is %d, not %d" % (k, s[k], v))
        finally:
            proc.terminate()
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
        # The trace is whole once the game has ended.
        lines = open(os.path.join(data, "trace.jsonl")).read().splitlines()
        pressed = [l for l in lines if '"button"' in l]
        for name in ("SettingButton", "PrivacyChoicesButton", "SettingBackButton", "ExitButton", "QuitYesButton"):
            if not any('"%s"' % name in l for l in pressed):
                problems.append("%s was not pressed" % name)
        if problems:
            sys.stderr.write(open(os.path.join(data, "game.log")).read()[-3000:])
    for p in problems:
        print("FAIL " + p)
    if not problems:
        print("ok   every settings control stored its value")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
