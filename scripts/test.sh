#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCUCIVO_BUILD_TESTS=ON >/dev/null
cmake --build build -j "$(nproc)"
# The shops' regional settings: creating the application applies them to the C library.
export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$(nproc)"
