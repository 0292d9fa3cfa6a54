#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one of them (or those named).
# Usage: bench/run.sh [benchmark name ...] ; each benchmark prints its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
zev_install_packages

build=build/bench
# The workbench benchmarks drive windows (offscreen), so the tree has Qt.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEV_BUILD_BENCH=ON \
  -DZEV_BUILD_TESTS=OFF -DZEV_BUILD_GUI=ON
cmake --build "$build" -j "$(zev_jobs)"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for exe in "$build"/bin/*_bench; do names+=("$(basename "$exe")"); done
fi
for n in "${names[@]}"; do
  echo "== $n"
  "$build/bin/$n"
done
