#!/usr/bin/env bash
# npm_ci.sh SOURCE DIR: installs the npm packages of SOURCE/package-lock.json
# into DIR with `npm ci`, copying the package files and the scripts there
# first; nothing happens when DIR's packages already match the lock file.
# Exit 77 (the test is skipped) when npm or its registry cannot be reached.
set -uo pipefail
source=$1 dir=$2
mkdir -p "$dir"
cp "$source"/package.json "$source"/package-lock.json "$source"/*.mjs "$source"/../../../tests/node/headless_chromium.mjs "$dir"/
if ! command -v npm >/dev/null; then
  echo "SKIP: npm is not installed: the glTF ecosystem checks cannot run"
  exit 77
fi
stamp=$dir/node_modules/.installed-lock.json
if cmp -s "$stamp" "$dir/package-lock.json"; then
  echo "npm packages in $dir are up to date"
  exit 0
fi
if ! npm ping --fetch-retries=0 --fetch-timeout=20000 >/dev/null 2>&1; then
  echo "SKIP: the npm registry cannot be reached: the glTF ecosystem checks cannot run"
  exit 77
fi
cd "$dir" || exit 1
if ! npm ci --no-audit --no-fund --fetch-retries=1 >npm-ci.log 2>&1; then
  cat npm-ci.log
  echo "npm ci failed in $dir"
  exit 1
fi
cp package-lock.json "$stamp"
echo "installed the npm packages into $dir"
