#!/usr/bin/env bash
# run_node.sh INSTALLER DIR SCRIPT ARGS...: runs DIR/SCRIPT under node once the
# test INSTALLER (gltf.npm_ci, web.npm_ci) has installed DIR's packages; exit 77
# (skipped) when node or they are missing.
set -uo pipefail
installer=$1 dir=$2 script=$3
shift 3
if ! command -v node >/dev/null; then
  echo "SKIP: node is not installed"
  exit 77
fi
if [[ ! -f $dir/node_modules/.installed-lock.json ]]; then
  echo "SKIP: the npm packages are not installed ($installer was skipped: no npm or no registry)"
  exit 77
fi
exec node "$dir/$script" "$@"
