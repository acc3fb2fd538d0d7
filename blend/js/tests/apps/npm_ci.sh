#!/usr/bin/env bash
# npm_ci.sh SOURCE DIR PACKAGE [FILE...]: installs the npm packages of
# SOURCE/package-lock.json into DIR with `npm ci` (nothing to do when they
# already match the lock file), then the package folder PACKAGE as
# DIR/node_modules/morvane, as npm would from its tarball, and puts SOURCE's
# scripts, its application app/ and the FILEs beside them, fresh each time.
# Exit 77 (the test is skipped) when npm or its registry cannot be reached.
set -uo pipefail
source=$1 dir=$2 package=$3
shift 3
mkdir -p "$dir"
cp "$source"/package.json "$source"/package-lock.json "$source"/*.mjs "$@" "$dir"/ || exit 1
rm -rf "$dir/app" && cp -r "$source/app" "$dir/app" || exit 1
if ! command -v npm >/dev/null; then
  echo "SKIP: npm is not installed: Vite, webpack and three.js cannot be installed"
  exit 77
fi
stamp=$dir/node_modules/.installed-lock.json
if cmp -s "$stamp" "$dir/package-lock.json"; then
  echo "npm packages in $dir are up to date"
else
  if ! npm ping --fetch-retries=0 --fetch-timeout=20000 >/dev/null 2>&1; then
    echo "SKIP: the npm registry cannot be reached: Vite, webpack and three.js cannot be installed"
    exit 77
  fi
  if ! (cd "$dir" && npm ci --no-audit --no-fund --fetch-retries=1 >npm-ci.log 2>&1); then
    cat "$dir/npm-ci.log"
    echo "npm ci failed in $dir"
    exit 1
  fi
  cp "$dir/package-lock.json" "$stamp"
  echo "installed the npm packages into $dir"
fi
rm -rf "$dir/node_modules/morvane" "$dir/node_modules/.vite" && cp -r "$package" "$dir/node_modules/morvane" || exit 1
echo "installed $package as $dir/node_modules/morvane"
