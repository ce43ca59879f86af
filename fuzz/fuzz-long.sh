#!/usr/bin/env bash
# Longer fuzz runs: every target (or those named) for SECONDS each (default 1800),
# one after the other, keeping the grown corpus in build-asan/fuzz-corpus so that
# runs add up over time. Findings are saved in build-asan/fuzz-findings.
#   fuzz/fuzz-long.sh [SECONDS] [TARGET...]
# With CUCIVO_FUZZ_RUNS=N each target stops after N executions (or SECONDS, if sooner).
# With CUCIVO_SANITIZERS=undefined the targets come from build-ubsan (no memory
# checks, several times faster) and grow the same corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_archive fuzz_passwordstore fuzz_amountdate fuzz_windows1252 fuzz_taxchecks fuzz_spreadsheet fuzz_listlines fuzz_imminent)
sanitizers=${CUCIVO_SANITIZERS:-address,undefined}
build=build-asan
[ "$sanitizers" = address,undefined ] || build=build-ubsan
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCUCIVO_SANITIZERS="$sanitizers" >/dev/null
cmake --build "$build" --target fuzz_all
export CUCIVO_FUZZ_CORPUS=$PWD/build-asan/fuzz-corpus CUCIVO_FUZZ_ARTIFACTS=$PWD/build-asan/fuzz-findings
mkdir -p "$CUCIVO_FUZZ_CORPUS" "$CUCIVO_FUZZ_ARTIFACTS"
failed=0
for t in "${targets[@]}"; do
  echo "== $t, $seconds s"
  fuzz/run-fuzz.sh "$seconds" "$build/$t" fuzz "$t" || failed=1
done
exit $failed
