#!/usr/bin/env bash
# Builds the whole project with the sanitizers and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
# PSPP reads back the SPSS system files the tests write.
zev_install_packages pspp

export QT_QPA_PLATFORM=offscreen
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEV_SANITIZE=ON -DZEV_BUILD_TESTS=ON
cmake --build "$build" -j "$(zev_jobs)"
ctest --test-dir "$build" --output-on-failure -j "$(zev_jobs)"
