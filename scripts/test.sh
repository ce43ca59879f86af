#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCUCIVO_BUILD_TESTS=ON -DCUCIVO_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build -j "$(nproc)"
# The shops' regional settings: creating the application applies them to the C library.
# Every screen test runs twice: offscreen, and as <name>_xcb on a desktop of its own
# (Xvfb and openbox, started and stopped around each test by scripts/on-desktop.sh),
# so tests running side by side never share a display or take each other's focus.
export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
command -v Xvfb >/dev/null && command -v openbox >/dev/null || { echo "Xvfb and openbox are needed" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$(nproc)"
# The Debian package: built, checked (lintian errors fail, desktop-file-validate,
# appstreamcli), and as root installed, started to its login window on a fresh shop
# folder, and purged (not as root those steps are skipped, and said so).
packaging/check-package.sh build
# Second pass, under AddressSanitizer + UndefinedBehaviorSanitizer (clang): the core
# tests, every fuzz target for a few seconds and every saved regression input. The
# screens' tests run in the pass above only, and so does the LibreOffice read-back
# (the same core code, and one soffice start is enough).
cmake -S fuzz -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-asan -j "$(nproc)" --target sanitized_core_tests fuzz_all
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -R '^(tst_core_|fuzz_)' -E '^tst_core_exportreadback$'
# Third pass, under ThreadSanitizer (clang): the core tests whose walks and sorts are
# split over threads.
cmake -S fuzz -B build-tsan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCUCIVO_SANITIZERS=thread >/dev/null
cmake --build build-tsan -j "$(nproc)" --target thread_sanitized_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" \
  -R '^(tst_core_recordstore|tst_core_listlines|tst_core_clientlists|tst_core_appointmentarchive)$'
