#!/usr/bin/env bash
# Packs a directory of definition files into a ZIP package with Debian's
# zip, the files in the folder ddf/ as mods ship them. kiln reads any name
# (.pk3, .epk, .zip).
#   examples/pack_pk3.sh DIR OUT.pk3
# Exit status 2 when zip is not installed.
set -euo pipefail
dir=$(cd "${1:?usage: pack_pk3.sh DIR OUT.pk3}" && pwd)
out=${2:?usage: pack_pk3.sh DIR OUT.pk3}
case $out in /*) ;; *) out=$PWD/$out ;; esac

if ! command -v zip >/dev/null 2>&1; then
  echo "pack_pk3.sh: needs zip (Debian package zip)" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/kiln-pk3-XXXXXX")
trap 'rm -rf "$work"' EXIT
ln -s "$dir" "$work/ddf"
# zip adds to an existing package; this one is made anew.
rm -f "$out"
(cd "$work" && zip -q -X -r "$out" ddf)
