#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on seeds made from the example
# game and the golden cases (for fuzz_wad their modification directories
# packed into WADs, where deutex is installed; for fuzz_zip into packages by
# Debian's zip, in ddf/, at the root and with ZIP64 records). Any crash, leak, time-out or
# sanitizer report makes libFuzzer stop with a non-zero status, and so this
# script fails; the input that caused it is left in the artifacts directory.
#   fuzz/run.sh FUZZ_BIN_DIR SECONDS
set -euo pipefail
bin=${1:?usage: run.sh FUZZ_BIN_DIR SECONDS}
seconds=${2:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/kiln-fuzz-run-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$top/fuzz/make_seeds.sh" "$work/seeds"
mkdir -p "$work/corpus/conversion" "$work/corpus/scanner" "$work/corpus/wad" "$work/corpus/zip" \
  "$work/seeds/wad" "$work/seeds/zip"
n=0
for dir in "$top/examples/ddf" "$top"/tests/golden/*/ddf; do
  n=$((n + 1))
  if ! "$top/examples/pack_wad.sh" "$dir" "$work/seeds/wad/$n.wad" 2>/dev/null; then
    echo "fuzz_wad: deutex not installed, no WAD seeds"
    break
  fi
done
n=0
for dir in "$top/examples/ddf" "$top"/tests/golden/*/ddf; do
  n=$((n + 1))
  if ! "$top/examples/pack_pk3.sh" "$dir" "$work/seeds/zip/$n.pk3" 2>/dev/null; then
    echo "fuzz_zip: zip not installed, no package seeds"
    break
  fi
done
if [ -d "$top/examples/ddf" ] && command -v zip >/dev/null 2>&1; then
  (cd "$top/examples/ddf" && zip -q -X -r "$work/seeds/zip/root.pk3" . && zip -q -X -r -fz "$work/seeds/zip/zip64.pk3" .)
fi
artifacts=${KILN_FUZZ_ARTIFACTS:-$top/build-fuzz/artifacts}
mkdir -p "$artifacts"
for target in conversion scanner wad zip; do
  status=0
  echo "== fuzz_$target for $seconds s"
  "$bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -dict="$top/fuzz/ddf.dict" -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$work/corpus/$target" "$work/seeds/$target" > "$artifacts/$target.log" 2>&1 || status=$?
  tail -n 12 "$artifacts/$target.log"
  if [ "$status" -ne 0 ]; then
    # The report from its first line on: sanitizer, leak, time-out or memory.
    sed -n '/==ERROR\|ERROR: libFuzzer\|deadly signal/,$p' "$artifacts/$target.log" | head -n 80 >&2
    echo "fuzz_$target failed (status $status); input kept in $artifacts" >&2
    exit 1
  fi
done
