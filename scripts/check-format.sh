#!/usr/bin/env bash
# Checks that the C++ sources under ROOT are laid out as .clang-format says; lists
# the places that are not and fails. Fix a file with: clang-format -i FILE
#   check-format.sh ROOT
set -euo pipefail
cd "$1"
mapfile -t files < <(find src tests bench fuzz tools -name '*.cpp' -o -name '*.h' | sort)
if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "not laid out as .clang-format says:"
  grep -E '^[^ ].*: error:' <<<"$out" | head -40
  exit 1
fi
echo "${#files[@]} files laid out as .clang-format says"
