#!/usr/bin/env bash
# run_capture.sh VELORIN_CAPTURE OUT: velorin-capture's scenes into OUT, drawn on
# a private 640 x 480 x 16 Xvfb; exit 77 (skipped) when there is no xvfb-run.
set -uo pipefail
capture=$1 out=$2
if ! command -v xvfb-run >/dev/null; then
  echo "SKIP: xvfb-run is not installed (Debian's xvfb)"
  exit 77
fi
rm -rf "$out"
exec xvfb-run --auto-servernum --server-args="-screen 0 640x480x16 -nolisten tcp" "$capture" "$out"
