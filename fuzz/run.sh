#!/bin/bash
# Builds the fuzz targets into fuzz/build and runs each for SECONDS (default 20) on its corpus.
# Usage: fuzz/run.sh [SECONDS] [TARGET...]   Exit status 1 when any target found a crash.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_profile fuzz_note_parse fuzz_getopt fuzz_receive fuzz_peer_text fuzz_note_log
  fuzz_admission fuzz_wire_text)

make -s -C "$here" -j 4

status=0
for target in "${targets[@]}"; do
  work="$here/build/corpus/$target"    # what the fuzzer adds; the seeds stay as committed
  artifacts="$here/build/artifacts/$target"
  log="$here/build/$target.log"
  mkdir -p "$work" "$artifacts"
  extra=()
  # A profile line longer than the 10240-byte line buffer needs a longer input.
  [ "$target" = fuzz_profile ] && extra=(-max_len=16384)
  # Settings, then segments of up to 255 bytes each: room for a note past the receive buffer.
  [ "$target" = fuzz_receive ] && extra=(-max_len=12288)
  echo "== $target: ${seconds}s, log in $log"
  if "$here/build/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "${extra[@]}" "$work" "$here/corpus/$target" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$log" || true
  else
    status=1
    echo "!! $target found a crash:"
    grep -E -A 30 '^==[0-9]+==ERROR|runtime error|fuzz_[a-z_]+: ' "$log" | head -60 || true
    ls "$artifacts"
  fi
done
exit $status
