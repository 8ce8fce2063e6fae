#!/usr/bin/env bash
# Builds seed inputs for the fuzz targets from the example game and the
# golden test cases: for fuzz_conversion one input per game directory (the
# definition files joined with the separator the target splits at, a missing
# file as the one byte \x01), for fuzz_scanner one input per definition file.
#   fuzz/make_seeds.sh OUTDIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make_seeds.sh OUTDIR}
mkdir -p "$out/conversion" "$out/scanner"
# The definition files in reading order, from the rows of the definition-type
# table (each row begins with the file name and the lump name).
mapfile -t files < <(sed -n 's/^ *{"\([a-z]*\.[a-z]*\)", "DDF[A-Z]*",.*/\1/p' "$top/src/ddf/types/definition_types.cpp")
[ ${#files[@]} -gt 0 ] || { echo "make_seeds.sh: no definition types found" >&2; exit 1; }

seed_game() {  # name base-dir mod-dir [file left out of the base]
  local name=$1 base=$2 mod=$3 skip=${4:-} dir f
  {
    printf ''  # no extra command-line words
    for dir in "$base" "$mod"; do
      for f in "${files[@]}"; do
        printf '\n@@\n'
        if [ -f "$dir/$f" ] && ! [ "$dir" = "$base" -a "$f" = "$skip" ]; then cat "$dir/$f"; else printf '\001'; fi
      done
    done
  } > "$out/conversion/$name"
}

seed_game examples "$top/examples/baseddf" "$top/examples/ddf"
# The example game with one base file missing at a time, and without its
# modification.
for f in "${files[@]}"; do
  seed_game "examples-without-base-${f%.*}" "$top/examples/baseddf" "$top/examples/ddf" "$f"
done
seed_game examples-base-only "$top/examples/baseddf" "$top/examples/no-modification"
for case in "$top"/tests/golden/*/; do
  [ -d "$case" ] || continue
  seed_game "golden-$(basename "$case")" "$case/baseddf" "$case/ddf"
done
n=0
while IFS= read -r -d '' f; do
  n=$((n + 1))
  cp "$f" "$out/scanner/$n-$(basename "$f")"
done < <(find "$top/examples" "$top/tests/golden" -type f \( -name '*.ddf' -o -name '*.ldf' \) -print0)
echo "seeds: $(ls "$out/conversion" | wc -l) games, $(ls "$out/scanner" | wc -l) files"
