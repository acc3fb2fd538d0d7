#!/usr/bin/env bash
# run_node.sh DIR SCRIPT [--expect FILE] ARGS...: runs DIR/SCRIPT under node once
# npm_ci.sh has installed DIR's packages; with --expect, its output must be
# FILE's text. Exit 77 (skipped) when the packages are missing.
set -uo pipefail
dir=$1 script=$2
shift 2
if [[ ! -f $dir/node_modules/.installed-lock.json ]]; then
  echo "SKIP: the npm packages are not installed (morvane.js.apps.npm_ci was skipped: no npm or no registry)"
  exit 77
fi
if [[ ${1:-} != --expect ]]; then
  exec node "$dir/$script" "$@"
fi
expected=$2
shift 2
out=$(cd "$dir" && node "$script" "$@") || { echo "$out"; echo "$script failed"; exit 1; }
if ! diff -u "$expected" <(printf '%s\n' "$out"); then
  echo "$script printed the above instead of $expected"
  exit 1
fi
printf '%s\n' "$out"
