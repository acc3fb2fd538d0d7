#!/usr/bin/env bash
# run_check.sh NODE_DIR ARGS...: runs NODE_DIR/page_check.mjs under node once
# install_packages.sh has installed NODE_DIR's packages; exit 77 (skipped) when
# node or they are missing.
set -uo pipefail
dir=$1
shift
if ! command -v node >/dev/null; then
  echo "SKIP: node is not installed"
  exit 77
fi
if [[ ! -f $dir/node_modules/.installed-lock.json ]]; then
  echo "SKIP: the npm packages are not installed (web.npm_ci was skipped: no npm or no registry)"
  exit 77
fi
exec node "$dir/page_check.mjs" "$@"
