#!/usr/bin/env bash
# Builds the engine and its tests with ThreadSanitizer and runs them on many
# threads, so that a data race in the chunked passes over the microdata file
# fails the run. CI runs it after ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
zev_install_packages

build=build/tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEV_BUILD_TESTS=ON -DZEV_BUILD_GUI=OFF \
  -DZEV_SANITIZE=OFF -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1 -g" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
cmake --build "$build" -j "$(zev_jobs)" --target engine_test runtime_test
# Every pass on eight threads whatever the machine has.
export ZEV_THREADS=8
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
ctest --test-dir "$build" --output-on-failure -j "$(zev_jobs)" -E '_NOT_BUILT$'
