#!/usr/bin/env bash
# install_packages.sh NODE_DIR PAGE_DIR: installs the npm packages of web/'s
# package-lock.json into NODE_DIR with `npm ci` (nothing to do when they already
# match the lock file), with the page's checks beside them, and puts three.js's
# module files into PAGE_DIR/vendor/three/, where the page imports them from.
# Exit 77 (the test is skipped) when npm or its registry cannot be reached.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
node_dir=$1 page_dir=$2
mkdir -p "$node_dir"
cp "$here"/package.json "$here"/package-lock.json "$here"/tests/*.mjs "$here"/../tests/node/headless_chromium.mjs "$node_dir"/
if ! command -v npm >/dev/null; then
  echo "SKIP: npm is not installed: three.js and puppeteer-core cannot be installed"
  exit 77
fi
stamp=$node_dir/node_modules/.installed-lock.json
if cmp -s "$stamp" "$node_dir/package-lock.json"; then
  echo "npm packages in $node_dir are up to date"
else
  if ! npm ping --fetch-retries=0 --fetch-timeout=20000 >/dev/null 2>&1; then
    echo "SKIP: the npm registry cannot be reached: three.js and puppeteer-core cannot be installed"
    exit 77
  fi
  if ! (cd "$node_dir" && npm ci --no-audit --no-fund --fetch-retries=1 >npm-ci.log 2>&1); then
    cat "$node_dir/npm-ci.log"
    echo "npm ci failed in $node_dir"
    exit 1
  fi
  cp "$node_dir/package-lock.json" "$stamp"
  echo "installed the npm packages into $node_dir"
fi
three=$node_dir/node_modules/three
mkdir -p "$page_dir/vendor/three"
cp "$three"/build/three.module.js "$three"/build/three.core.js "$three"/LICENSE "$page_dir/vendor/three/" || exit 1
echo "three.js $(node -p "require('$three/package.json').version" 2>/dev/null) is in $page_dir/vendor/three"
