#!/bin/bash
# Screenshots of the real program for the AppStream metainfo: the built program on an X server of
# its own (Xvfb) with openbox, a profile written by the program's own code, a note sent to it by
# jotpin2-send; each window taken with its frame by ImageMagick's import.
#   data/screenshots/take.sh [BUILD_DIR [OUT_DIR]]   (default: build, and this folder)
# JOTPIN2_SCREENSHOT_PORT: the port the program listens on (default: the first free from 6790).
# Every process it starts is stopped by its process id when it ends.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
out=${2:-$here}
mkdir -p "$out"
out=$(cd "$out" && pwd)
for tool in Xvfb openbox xdotool xprop xwininfo import dbus-daemon ss; do
  command -v "$tool" >/dev/null || { echo "take.sh: $tool is not installed" >&2; exit 77; }
done
for f in jotpin2 jotpin2-send tests/profile_writer; do
  [ -x "$build/$f" ] || { echo "take.sh: $build/$f is not built" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Polls a command until it succeeds, at most 30 s.
wait_for() {
  local deadline=$((SECONDS + 30))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || { echo "take.sh: timed out waiting for: $*" >&2; return 1; }
    sleep 0.1
  done
}

# The X server says its display number once it takes clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for grep -q . "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# A session bus of its own that starts no services, so no notification pops up over the windows.
cat >"$work/bus.conf" <<EOF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=4 4>"$work/bus" >/dev/null 2>&1 &
pids+=($!)
wait_for grep -q . "$work/bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"

# A port that nothing listens on (looked up, not probed: a probing connection is a note).
port=${JOTPIN2_SCREENSHOT_PORT:-6790}
while ss -Hltn "sport = :$port" | grep -q .; do port=$((port + 1)); done

mkdir "$work/program"
install -m 0755 "$build/jotpin2" "$work/program/jotpin2"
profile="$work/program/Jotpin2.INI"
"$build/tests/profile_writer" "$profile" "Jotpin/2_$port" "MyName=Robin Park" Default6711=No >/dev/null 2>&1
"$build/tests/profile_writer" "$profile" "Jotpin/2" --names \
  "Ann Lee" ann-desktop 6711 "Carl Down" build-server 6711 "Dana Ito" 127.0.0.1 "$port" \
  "Lee Marsh" lee-laptop 6712 >/dev/null 2>&1
(cd "$work/program" && exec ./jotpin2 -p "$port") >"$work/program.log" 2>&1 &
pids+=($!)

# The last mapped window whose title matches, polled for.
window() {
  wait_for xdotool search --onlyvisible --name "$1"
  xdotool search --onlyvisible --name "$1" | tail -n1
}
# A window's frame geometry, unchanged over two looks a tenth of a second apart: openbox has
# placed it and the program has laid it out.
settled() {
  local a b
  a=$(xwininfo -id "$1" | grep -E 'Absolute|Width|Height')
  sleep 0.1
  b=$(xwininfo -id "$1" | grep -E 'Absolute|Width|Height')
  [ "$a" = "$b" ]
}
shoot() {  # window id, file name
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  wait_for settled "$1"
  # Two round trips through the server, so the last paint is on the screen.
  xprop -root _NET_ACTIVE_WINDOW >/dev/null
  xprop -root _NET_ACTIVE_WINDOW >/dev/null
  # The window and openbox's frame around it (_NET_FRAME_EXTENTS: left, right, top, bottom), as
  # a person sees them on the screen.
  local geometry extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
  geometry=$(xwininfo -id "$1" | awk -v e="${extents:-0,0,0,0}" '
    BEGIN {split(e, f, ",")}
    /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF}
    END {printf "%dx%d+%d+%d", w+f[1]+f[2], h+f[3]+f[4], x-f[1], y-f[3]}')
  import -window root -crop "$geometry" +repage -strip -define png:exclude-chunk=date,time "$out/$2"
  echo "$out/$2"
}

main=$(window '^Jotpin/2$')
# Listening, seen without a connection of its own (an empty one would be a note).
wait_for sh -c "ss -Hltn 'sport = :$port' | grep -q ."
printf 'Lunch at noon? The new place on the corner has a table for four.' |
  "$build/jotpin2-send" -n "Ann Lee" "127.0.0.1:$port" >/dev/null
note=$(window '^Note # ')
shoot "$note" note.png
shoot "$main" main.png

# Send is the main window's default button; Config is the next one.
xdotool windowactivate --sync "$main" key --clearmodifiers Return
send=$(window '^Send Note$')
xdotool key --window "$send" --clearmodifiers ctrl+Home
shoot "$send" send.png
xdotool key --window "$send" --clearmodifiers alt+c
wait_for sh -c "! xdotool search --onlyvisible --name '^Send Note$'"
xdotool windowactivate --sync "$main" key --clearmodifiers Tab space
notebook=$(window '^Configure Jotpin/2$')
shoot "$notebook" notebook.png
