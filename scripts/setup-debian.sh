#!/usr/bin/env bash
# Installs the Debian 12 packages of a list, one per line ('#' starts a comment):
#   setup-debian.sh [LIST]
# LIST defaults to scripts/debian-packages.txt, everything the project builds and
# tests with; scripts/viewer-packages.txt holds what the viewer alone needs.
# As root it installs what is missing; otherwise it prints the apt-get line
# to run and fails when anything is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list=${1:-$here/debian-packages.txt}
[[ -f $list ]] || { echo "setup-debian.sh: no package list $list" >&2; exit 2; }
mapfile -t packages < <(grep -v -e '^#' -e '^[[:space:]]*$' "$list")

needs_i386=0
for p in "${packages[@]}"; do [[ $p == *:i386 ]] && needs_i386=1; done

missing=()
for p in "${packages[@]}"; do
  # One line per installed architecture (libgl1-mesa-dri comes as amd64 and i386).
  status=$(dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | sort -u || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done
# npm comes inside some builds of nodejs (NodeSource's), which conflict with
# Debian's npm package; Debian's own nodejs needs that package.
needs_npm=0
for p in "${packages[@]}"; do [[ $p == nodejs ]] && needs_npm=1; done
[[ $needs_npm -eq 0 ]] || command -v npm >/dev/null || missing+=(npm)
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing Debian packages. Run as root:" >&2
  [[ $needs_i386 -eq 1 ]] && echo "  dpkg --add-architecture i386 && apt-get update" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi

if [[ $needs_i386 -eq 1 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
