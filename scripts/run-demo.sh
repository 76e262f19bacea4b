#!/usr/bin/env bash
# Builds the native demo and starts it from its build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target velmora -j "$(nproc)"
cd build/linux/bin
exec ./velmora
