#!/bin/sh
# The C++ layout of the tree against the house style (.clang-format).
#
#   tools/check_format.sh              lists every tracked C++ file that differs; fails if any does
#   tools/check_format.sh --fix        rewrites those files in the house style (`make format`)
#   tools/check_format.sh [--fix] FILE...   the same for the files named
#
# Uses clang-format 14 (Debian's, from scripts/install-deps): another version lays some
# lines out differently.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; shift; fi
cf=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$cf" ] || { echo "check_format: clang-format not found (scripts/install-deps installs it)"; exit 2; }
if [ $# -gt 0 ]; then
  files=$(printf '%s\n' "$@")
else
  cd "$root"
  files=$(git ls-files '*.cpp' '*.hpp' '*.h')
fi
style="--style=file:$root/.clang-format"
bad=0
for f in $files; do
  if [ $fix -eq 1 ]; then
    "$cf" "$style" -i "$f"
  elif ! "$cf" "$style" "$f" | cmp -s - "$f"; then
    echo "$f"
    bad=$((bad + 1))
  fi
done
if [ $fix -eq 0 ] && [ $bad -gt 0 ]; then
  echo "check_format: $bad file(s) differ from .clang-format; 'make format' lays them out" >&2
  exit 1
fi
[ $fix -eq 1 ] || echo "check_format: every file is in the house style"
