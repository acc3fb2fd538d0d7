#!/usr/bin/env bash
# install_packages.sh NODE_DIR PAGE_DIR: installs the npm packages of web/'s
# package-lock.json into NODE_DIR with `npm ci` (nothing to do when they already
# match the lock file), with the page's checks beside them, and puts three.js's
# module files into PAGE_DIR/vendor/three/, where the page imports them from.
# Exit 77 (the test is skipped) when npm or its registry cannot be reached.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
node_dir=$1 page_dir=$2
"$here"/../tests/node/npm_ci.sh "$node_dir" "three.js and puppeteer-core cannot be installed" \
  "$here"/package.json "$here"/package-lock.json "$here"/tests/*.mjs || exit $?
three=$node_dir/node_modules/three
mkdir -p "$page_dir/vendor/three"
cp "$three"/build/three.module.js "$three"/build/three.core.js "$three"/LICENSE "$page_dir/vendor/three/" || exit 1
echo "three.js $(node -p "require('$three/package.json').version" 2>/dev/null) is in $page_dir/vendor/three"
