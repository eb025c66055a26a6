#!/usr/bin/env bash
# usage: fuzz/run.sh TARGET SECONDS
# Builds the libFuzzer targets with clang (in build-fuzz/) and fuzzes TARGET
# for SECONDS: the seeds of fuzz/corpus/TARGET/ (and, for a data file, the
# one the build made) start a working corpus in build-fuzz/corpus/TARGET/;
# a crash is written to build-fuzz/crashes/TARGET/. A crash found is mended
# and its input kept in fuzz/regressions/TARGET/, which the tests replay.
# Targets: hiscore datafiles sprites letters scenes palettes script options gameargs demo replay submission
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: fuzz/run.sh TARGET SECONDS}
seconds=${2:?usage: fuzz/run.sh TARGET SECONDS}
build=build-fuzz

if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev ||
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang
  else
    echo "fuzzing needs clang with libFuzzer: sudo apt-get install clang" >&2
    exit 1
  fi
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKV_FUZZ=ON -DKV_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"${JOBS:-4}" --target "fuzz_$target" gamedata >/dev/null

corpus=$build/corpus/$target
crashes=$build/crashes/$target
mkdir -p "$corpus" "$crashes"
# A data file's own bytes are the best seed; the byte in front picks the file.
case $target in
  sprites) cp "$build/data/sprites.dat" "$corpus/built" ;;
  letters) cp "$build/data/alfa.dat" "$corpus/built" ;;
  scenes) cp "$build/data/scenes.dat" "$corpus/built" ;;
  palettes) { printf '\0'; cat "$build/data/kv1.pal"; } > "$corpus/built-kv1"
            { printf '\1'; cat "$build/data/kv2.pal"; } > "$corpus/built-kv2" ;;
esac
maxlen=()
[ "$target" = scenes ] && maxlen=(-max_len=150000)
[ "$target" = datafiles ] && maxlen=(-max_len=8192)

exec "$build/fuzz/fuzz_$target" "$corpus" "fuzz/corpus/$target" -max_total_time="$seconds" \
  -artifact_prefix="$crashes/" -print_final_stats=1 "${maxlen[@]}" ${FUZZ_FLAGS:-}
