#!/usr/bin/env bash
# Installs what the viewer needs (scripts/viewer-packages.txt), builds the viewer
# and the tool that writes its key frames (build-viewer/, no tests, benchmarks or
# cross-builds) and starts it. A click in its window ends
# it. Without a display ($DISPLAY empty) it runs the viewer for a few seconds in
# a virtual X display (Xvfb, with a window manager), saves a screenshot as
# build-viewer/screenshot.png and ends the viewer with a click.
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# Only what the viewer needs: not the tool chain of the whole test suite.
scripts/setup-debian.sh scripts/viewer-packages.txt
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# The configure lines that say which parts are built.
log=$(cmake --preset viewer 2>&1) || { echo "$log" >&2; exit 1; }
grep -E '^  [A-Z0-9_]+=|cross-build|left out' <<<"$log" || true
cmake --build --preset viewer

viewer=build-viewer/bin/Velorin
if [[ -n ${DISPLAY:-} ]]; then
  exec "$viewer"
fi

echo "No display: running the viewer in Xvfb for a few seconds."
work=$(mktemp -d)
mkfifo "$work/display"
exec 3<>"$work/display"
# Xvfb picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
read -r -t 10 -u 3 number || { echo "Xvfb did not start." >&2; exit 1; }
export DISPLAY=":$number"
# A window manager, as on a desktop: it gives the full-screen window the whole screen.
matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

"$viewer" &
velorin=$!
sleep 4
if ! kill -0 "$velorin" 2>/dev/null; then
  wait "$velorin" && status=0 || status=$?
  echo "The viewer ended by itself with status $status." >&2
  exit 1
fi
xwd -root -silent | convert xwd:- build-viewer/screenshot.png
echo "Saved a screenshot of the running viewer as build-viewer/screenshot.png."
xdotool mousemove 320 240 click 1
wait "$velorin" && status=0 || status=$?
echo "Ended the viewer with a click (exit status $status)."
exit "$status"
