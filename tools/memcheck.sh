#!/bin/sh
# Valgrind memcheck over one whole-day headless autoplay: no invalid access, no leak.
#   tools/memcheck.sh [BUILD_DIR]   (default build/release; built first when missing)
# The log goes to BUILD_DIR/memcheck.log; the exit code is 1 when valgrind found anything
# or the day did not complete. Slow (tens of times the normal run), so not part of CI.
set -e
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
if [ ! -x "$BUILD/familyday" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target familyday -j "$(nproc)"
fi
LOG=$BUILD/memcheck.log
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
set +e
valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
  --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
  --num-callers=30 --log-file="$LOG" \
  "$BUILD/familyday" --headless --autoplay --quiet --data-dir "$DATA"
rc=$?
set -e
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|Invalid (read|write|free)" "$LOG" | head -20
if [ $rc -eq 99 ]; then
  echo "memcheck: valgrind found errors, see $LOG"
  exit 1
elif [ $rc -ne 0 ]; then
  echo "memcheck: the autoplay ended with exit code $rc, see $LOG"
  exit 1
fi
echo "memcheck: clean (log: $LOG)"
