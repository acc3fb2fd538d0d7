#!/usr/bin/env bash
# Unpacks the libraries of scripts/cross-libraries.txt, each into
#   ${VELORIN_CROSS_ROOT:-/opt/velorin-cross}/<Debian architecture>/
# where the cross-builds find them (usr/include, usr/lib/<triple>).
#   setup-cross-libraries.sh [LIST]
# A package already unpacked (its stamp, .<package>.version, names the version)
# is left as it is. As root it adds the architecture to dpkg (for apt's package
# lists), downloads and unpacks; otherwise it prints what is missing and fails.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list=${1:-$here/cross-libraries.txt}
root=${VELORIN_CROSS_ROOT:-/opt/velorin-cross}
[[ -f $list ]] || { echo "setup-cross-libraries.sh: no list $list" >&2; exit 2; }
mapfile -t entries < <(grep -v -e '^#' -e '^[[:space:]]*$' "$list")

missing=()
for entry in "${entries[@]}"; do
  read -r arch package <<<"$entry"
  stamp=$root/$arch/.$package.version
  if [[ ! -f $stamp ]]; then
    missing+=("$arch $package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Libraries for the cross-builds not unpacked in $root:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "Run as root: $0 $list" >&2
  exit 1
fi

for entry in "${missing[@]}"; do
  read -r arch _ <<<"$entry"
  dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
done
# The package lists of every architecture, the new ones too.
apt-get update -qq

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "${missing[@]}"; do
  read -r arch package <<<"$entry"
  (cd "$work" && apt-get download -qq -o APT::Sandbox::User=root "$package:$arch")
  deb=$(ls "$work"/"${package}"_*_"$arch".deb)
  mkdir -p "$root/$arch"
  dpkg-deb -x "$deb" "$root/$arch"
  dpkg-deb -f "$deb" Version >"$root/$arch/.$package.version"
  rm -f "$deb"
  echo "unpacked $package:$arch $(cat "$root/$arch/.$package.version") into $root/$arch"
done
