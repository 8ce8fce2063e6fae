#!/usr/bin/env bash
# Packs the definition files of a directory into a WAD file with deutex,
# each file as its lump (DDFTHING for things.ddf and so on, as kiln's table
# of definition types names them). deutex wants a main WAD to build against;
# freedoom2.wad from the freedoom package serves (KILN_MAIN_WAD overrides).
#   examples/pack_wad.sh DIR OUT.wad
# Exit status 2 when deutex or the main WAD is not installed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "${1:?usage: pack_wad.sh DIR OUT.wad}" && pwd)
out=${2:?usage: pack_wad.sh DIR OUT.wad}
case $out in /*) ;; *) out=$PWD/$out ;; esac

deutex=/usr/games/deutex
[ -x "$deutex" ] || deutex=$(command -v deutex || true)
main_wad=${KILN_MAIN_WAD:-/usr/share/games/doom/freedoom2.wad}
if [ -z "$deutex" ] || [ ! -f "$main_wad" ]; then
  echo "pack_wad.sh: needs deutex and $main_wad (Debian packages deutex and freedoom)" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kiln-wad-XXXXXX")
trap 'rm -rf "$work"' EXIT
ln -s "$main_wad" "$work/doom2.wad"
mkdir "$work/lumps"
# File and lump names from the rows of the definition-type table.
{
  echo "[lumps]"
  while read -r file lump; do
    if [ -f "$dir/$file" ]; then
      cp "$dir/$file" "$work/lumps/${lump,,}.lmp"
      echo "$lump"
    fi
  done < <(sed -n 's/^ *{"\([a-z]*\.[a-z]*\)", "\(DDF[A-Z]*\)",.*/\1 \2/p' "$top/src/ddf/types/definition_types.cpp")
} > "$work/wadinfo.txt"
(cd "$work" && "$deutex" -v0 -doom2 . -dir . -make wadinfo.txt out.wad) >&2
mv "$work/out.wad" "$out"
