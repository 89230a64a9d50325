#!/bin/bash
# Plays a level of the day by keyboard, as a person would: the real windowed game under Xvfb,
# key presses sent with xdotool, screenshots of the whole screen along the way, and at the end
# a check that the level-complete panel is on screen (its Next button's colour, read from the
# scene file, over enough pixels).
#
# Every level is played closed-loop by tools/keyboard_play.py (tools/closed_loop.py): it reads
# the game's pose trace (--trace-poses) as it is written and walks whoever is steered, or
# drives the car, along the guide path on show, hands off the keys while a cutscene plays.
#
# Usage: tools/keyboard_playthrough.sh [--game PATH] [--level 0-9] [--out DIR]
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

case "$LEVEL" in
  [0-9]) ;;
  *) echo "keyboard_playthrough: --level takes 0 to 9, not '$LEVEL'" >&2; exit 2 ;;
esac
xvfb-run -a -s "-screen 0 1280x720x24" python3 "$ROOT/tools/keyboard_play.py" "$ROOT" "$GAME" "$LEVEL" "$OUT" "$WORK"
