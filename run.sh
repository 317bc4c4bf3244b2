#!/usr/bin/env bash
# Sets everything up and starts the game. Extra arguments go to dustline (e.g. --headless --frames 100).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target dustline
exec ./build/app/dustline "$@"
