#!/usr/bin/env bash
# npm_ci.sh SOURCE DIR: installs the bundlers of SOURCE/package-lock.json into
# DIR with `npm ci` (nothing to do when they already match the lock file), and
# puts the check and its application beside them, fresh each time.
# Exit 77 (the test is skipped) when npm or its registry cannot be reached.
set -uo pipefail
source=$1 dir=$2
mkdir -p "$dir"
cp "$source"/package.json "$source"/package-lock.json "$source"/bundle_check.mjs "$dir"/
rm -rf "$dir/app" && cp -r "$source/app" "$dir/app"
if ! command -v npm >/dev/null; then
  echo "SKIP: npm is not installed: Vite and webpack cannot be installed"
  exit 77
fi
stamp=$dir/node_modules/.installed-lock.json
if cmp -s "$stamp" "$dir/package-lock.json"; then
  echo "npm packages in $dir are up to date"
  exit 0
fi
if ! npm ping --fetch-retries=0 --fetch-timeout=20000 >/dev/null 2>&1; then
  echo "SKIP: the npm registry cannot be reached: Vite and webpack cannot be installed"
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
