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

xvfb-run -a -s "-screen 0 1280x720x24" python3 "$ROOT/tools/keyboard_walk.py" "$ROOT" "$GAME" "$LEVEL" "$OUT" "$WORK"
