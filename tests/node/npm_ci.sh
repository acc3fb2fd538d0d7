#!/usr/bin/env bash
# npm_ci.sh DIR CONSEQUENCE FILE...: copies the FILEs (package.json,
# package-lock.json, the checks) and headless_chromium.mjs into DIR, then
# installs the packages of DIR/package-lock.json there with `npm ci`; nothing
# is installed when DIR's packages already match the lock file. Exit 77 (the
# test is skipped, with CONSEQUENCE said) when npm or its registry cannot be
# reached.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$1 consequence=$2
shift 2
mkdir -p "$dir"
cp "$@" "$here"/headless_chromium.mjs "$dir"/ || exit 1
if ! command -v npm >/dev/null; then
  echo "SKIP: npm is not installed: $consequence"
  exit 77
fi
stamp=$dir/node_modules/.installed-lock.json
if cmp -s "$stamp" "$dir/package-lock.json"; then
  echo "npm packages in $dir are up to date"
  exit 0
fi
if ! npm ping --fetch-retries=0 --fetch-timeout=20000 >/dev/null 2>&1; then
  echo "SKIP: the npm registry cannot be reached: $consequence"
  exit 77
fi
if ! (cd "$dir" && npm ci --no-audit --no-fund --fetch-retries=1 >npm-ci.log 2>&1); then
  cat "$dir/npm-ci.log"
  echo "npm ci failed in $dir"
  exit 1
fi
cp "$dir/package-lock.json" "$stamp"
echo "installed the npm packages into $dir"
