#!/usr/bin/env bash
# Runs one fuzz target.
#   run-fuzz.sh regressions TARGET_BINARY FUZZ_DIR NAME   every saved reproducer once
#   run-fuzz.sh SECONDS     TARGET_BINARY FUZZ_DIR NAME   fuzz from the seeds for SECONDS
# New inputs go to a temporary corpus (or to $CUCIVO_FUZZ_CORPUS/NAME when set, to
# keep them between long runs), never into the repository; a finding is saved as
# $CUCIVO_FUZZ_ARTIFACTS (default: the temporary folder) crash-*/timeout-*/oom-*
# and fails the run.
set -euo pipefail
mode=$1 binary=$(realpath "$2") dir=$(realpath "$3") name=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
if [ "$mode" = regressions ]; then
  inputs=("$dir/regressions/$name"/*)
  [ -e "${inputs[0]}" ] || { echo "no regression inputs for $name"; exit 1; }
  exec "$binary" -rss_limit_mb=4096 "${inputs[@]}"
fi
corpus=${CUCIVO_FUZZ_CORPUS:+$CUCIVO_FUZZ_CORPUS/$name}
corpus=${corpus:-$work/corpus}
artifacts=${CUCIVO_FUZZ_ARTIFACTS:-$work}
mkdir -p "$corpus" "$artifacts"
# CUCIVO_FUZZ_RUNS ends the run after that many executions (before SECONDS if sooner).
runs=()
[ -n "${CUCIVO_FUZZ_RUNS:-}" ] && runs=("-runs=$CUCIVO_FUZZ_RUNS")
dict=()
[ -f "$dir/dictionaries/$name.dict" ] && dict=("-dict=$dir/dictionaries/$name.dict")
set +e
"$binary" -max_total_time="$mode" -timeout=20 -rss_limit_mb=4096 -max_len=8192 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "${runs[@]}" "${dict[@]}" "$corpus" "$dir/corpus/$name" 2>"$work/log"
status=$?
set -e
grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|INFO: Done|==[0-9]+==ERROR|SUMMARY)" "$work/log" || true
if [ $status -ne 0 ]; then
  tail -60 "$work/log"
  ls "$artifacts" | grep -E '^(crash|timeout|oom|leak)-' || true
fi
exit $status
