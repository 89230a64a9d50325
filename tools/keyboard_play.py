#!/usr/bin/env python3
"""Plays one level of the day by keyboard, closed-loop, in the real window (run under Xvfb by
tools/keyboard_playthrough.sh): tools/closed_loop.py reads the game's pose trace as it is
written and walks or drives along the guide path on show; at the end the level-complete panel
must be on the screen.

Usage: keyboard_play.py ROOT GAME LEVEL OUT WORK   (exit 0 when the complete panel showed)
"""
import sys

from closed_loop import log, run

root, game, level, out, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
ok, game_time = run(root, game, level, out, work)
if ok and game_time is not None:
    log("level %d: done in %.1f s of game time" % (level, game_time))
sys.exit(0 if ok else 1)
