#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (ctest), widgets headless, then a short
# run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh -DVS_BUILD_TESTS=ON
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j 2 --timeout 600)
# A bounded run of each fuzz target (clang, sanitizers) on its kept corpus.
bash scripts/fuzz.sh 60
