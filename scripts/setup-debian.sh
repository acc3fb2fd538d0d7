#!/usr/bin/env bash
# Installs the Debian 12 packages listed in scripts/debian-packages.txt.
# As root it installs what is missing; otherwise it prints the apt-get line
# to run and fails when anything is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mapfile -t packages < <(grep -v -e '^#' -e '^[[:space:]]*$' "$here/debian-packages.txt")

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
command -v npm >/dev/null || missing+=(npm)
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
