#!/usr/bin/env bash
# run_check.sh DIR ARGS...: runs DIR/bundle_check.mjs under node once npm_ci.sh
# has installed DIR's packages; exit 77 (skipped) when they are missing.
set -uo pipefail
dir=$1
shift
if [[ ! -f $dir/node_modules/.installed-lock.json ]]; then
  echo "SKIP: the npm packages are not installed (morvane.js.bundlers.npm_ci was skipped: no npm or no registry)"
  exit 77
fi
exec node "$dir/bundle_check.mjs" "$@"
