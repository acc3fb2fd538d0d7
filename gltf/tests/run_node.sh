#!/usr/bin/env bash
# run_node.sh DIR SCRIPT ARGS...: runs DIR/SCRIPT under node once npm_ci.sh
# has installed DIR's packages; exit 77 (skipped) when node or they are missing.
set -uo pipefail
dir=$1 script=$2
shift 2
if ! command -v node >/dev/null; then
  echo "SKIP: node is not installed"
  exit 77
fi
if [[ ! -f $dir/node_modules/.installed-lock.json ]]; then
  echo "SKIP: the npm packages are not installed (gltf.npm_ci was skipped: no npm or no registry)"
  exit 77
fi
exec node "$dir/$script" "$@"
