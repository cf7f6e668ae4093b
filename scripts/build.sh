#!/usr/bin/env bash
# Configures and builds the project into build/ (ccache and Ninja when present).
set -euo pipefail
cd "$(dirname "$0")/.."
GENERATOR=()
if command -v ninja >/dev/null; then GENERATOR=(-G Ninja); fi
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=Release "$@"
else
  cmake -S . -B build "$@" >/dev/null
fi
cmake --build build -j "$(nproc)"
