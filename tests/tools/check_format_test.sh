#!/bin/sh
# tools/check_format.sh on two small files: the one out of the house style is listed and
# fails the check, --fix lays it out, and then the check passes; a file in style is left.
set -eu
tool=$(cd "$(dirname "$0")/../.." && pwd)/tools/check_format.sh
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
printf 'int  main( ) {return 0;}\n' > bad.cpp
printf 'int main() { return 0; }\n' > good.cpp
cp good.cpp good.before
if out=$("$tool" bad.cpp good.cpp 2>&1); then echo "FAIL: a file out of style passed: $out"; exit 1; fi
[ "$(echo "$out" | head -1)" = "bad.cpp" ] || { echo "FAIL: expected bad.cpp listed, got: $out"; exit 1; }
echo "$out" | grep -q "good.cpp" && { echo "FAIL: good.cpp listed"; exit 1; }
"$tool" --fix bad.cpp good.cpp
[ "$(cat bad.cpp)" = "int main() { return 0; }" ] || { echo "FAIL: --fix gave: $(cat bad.cpp)"; exit 1; }
cmp -s good.cpp good.before || { echo "FAIL: --fix changed a file in style"; exit 1; }
"$tool" bad.cpp good.cpp
echo "check_format_test: passed"
