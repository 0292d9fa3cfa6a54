#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while.
# Usage: tests/fuzz/run.sh [seconds per target, default 60] [target name ...]
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/deps.sh
zev_install_packages clang libclang-rt-dev

seconds=${1:-60}
shift || true
build=build/fuzz
# The fuzzer instruments everything it links, so the whole tree is built with it.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZEV_BUILD_FUZZ=ON -DZEV_BUILD_TESTS=OFF -DZEV_BUILD_GUI=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
cmake --build "$build" -j "$(zev_jobs)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/bin/*_fuzz; do targets+=("$(basename "$exe")"); done
fi
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  echo "== $t for ${seconds}s"
  "$build/bin/$t" -max_total_time="$seconds" -max_len=100000 "$corpus"
done
