#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into build/fuzz and runs each
# for a bounded time: `fuzz/run.sh [SECONDS]` (default 60 each). Seeds: the scene files in
# scenes/ and tests/data, fuzz/seeds/, and generated settings files. New inputs and any
# crash reproducers stay under build/fuzz/ (crash-* files); the exit code is 1 on a crash.
set -e
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-${FUZZ_SECONDS:-60}}
B=build/fuzz
JOBS=${JOBS:-$(nproc)}

cmake -S . -B $B -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAMILYDAY_FUZZ=ON -DFAMILYDAY_WINDOWED=OFF \
  -DFAMILYDAY_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build $B --target fuzz_scene fuzz_store fuzz_gltf -j "$JOBS"
TARGETS="scene store gltf"
# The game's behaviours too, when the game builds with clang.
if cmake --build $B --target fuzz_scene_game -j "$JOBS" >$B/build_game.log 2>&1; then
  TARGETS="scene scene_game store gltf"
else
  echo "fuzz_scene_game not built (see $B/build_game.log); fuzzing the engine's components only"
fi

mkdir -p $B/corpus/scene $B/corpus/scene_game $B/corpus/store $B/corpus/gltf $B/artifacts
for f in scenes/*.json scenes/prefabs/*.json tests/data/*.json tests/data/*/*.json fuzz/seeds/scene/*.json; do
  if [ -f "$f" ]; then
    seed="seed_$(echo "$f" | tr '/ ' '__')"
    cp "$f" "$B/corpus/scene/$seed"
    cp "$f" "$B/corpus/scene_game/$seed"
  fi
done
python3 fuzz/store_seeds.py $B/corpus/store
# The game's own models: the small props whole, the characters as they are (long inputs are
# cut to max_len, which makes truncated files too).
for f in assets/props/*.glb assets/characters/*.glb; do
  [ -f "$f" ] && cp "$f" "$B/corpus/gltf/seed_$(basename "$f")"
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in $TARGETS; do
  case $t in
    scene|scene_game) extra="-dict=fuzz/scene.dict -max_len=65536" ;;
    store) extra="-max_len=40000" ;;
    gltf) extra="-max_len=65536" ;;
  esac
  echo "== fuzz_$t for ${SECONDS_EACH}s"
  if ! $B/fuzz/fuzz_$t $B/corpus/$t -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=4096 \
       -print_final_stats=1 -artifact_prefix=$B/artifacts/$t- $extra >$B/fuzz_$t.log 2>&1; then
    status=1
    echo "fuzz_$t found a fault; reproducer in $B/artifacts/, log in $B/fuzz_$t.log"
    grep -E "ERROR|SUMMARY|runtime error|abort|Test unit written" $B/fuzz_$t.log | head -20
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb|cov:" $B/fuzz_$t.log | tail -3
done
exit $status
