#!/usr/bin/env bash
# Installs what is missing, builds the workbench and starts it on the bundled
# sample data.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
zev_install_packages

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEV_BUILD_TESTS=OFF
cmake --build "$build" -j "$(zev_jobs)"

if [ -x "$build/bin/ZEVirek" ]; then
  exec "$build/bin/ZEVirek" "$PWD/samples/census.asc" "$PWD/samples/census.rdx"
fi
echo "Built the component libraries in $build/bin; the workbench program is not part of this build yet."
