#!/usr/bin/env bash
# The LV2 editor's corner resizer in jalv.gtk3, whose window grows when the editor asks but never
# shrinks. The editor opens at 150%; its corner is dragged past the smallest size; jalv's window
# stays as it was, and the editor must end filling that window and store the size it shows. Runs on
# a virtual display without a window manager, as a new user's session does, and writes screenshots
# to build/gui-pictures/hosts/. Not a ctest: it drives the real pointer and the host's own timing.
#     tools/hosts/jalv-resize.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ -z "${KATRIVEX_JALV_DISPLAY:-}" ]; then
    cmake --build build --target KaTrivex_LV2 >/dev/null
    exec env KATRIVEX_JALV_DISPLAY=1 xvfb-run -a -s "-screen 0 2600x1600x24" "$0" "$@"
fi

uri="https://www.ri-revuziz.com/plugins/KA-Trivex"
bundle=build/KaTrivex_artefacts/Release/LV2/KA-Trivex.lv2
out=build/gui-pictures/hosts
source tools/hosts/lv2-jalv-session.sh

# xvfb-run -a can lose its display number to another server started at the same moment.
wait_for xwininfo -root > /dev/null 2>&1 || fail "the virtual display $DISPLAY does not answer"

install_bundle "$bundle"
mkdir -p "$work/config/RI-Revuziz" "$work/data" "$out"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" HOME="$work"
settings="$work/config/RI-Revuziz/KA-Trivex.ini"
cat > "$settings" << 'EOF'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="window_scalefactor" val="1.5"/>
  <VALUE name="resize_rightcorner" val="1"/>
</PROPERTIES>
EOF

start_jack katrivex-resize
start_jalv jalv.gtk3 --jack-name katrivex "$uri"

# The plug-in's own X window: the child of the plug window that jalv's socket holds.
plugin_window() {
    xwininfo -root -tree 2> /dev/null | awk '/"jalv.gtk3": \("jalv.gtk3"/ { getline; if ($1 == "1") { getline; print $1; exit } }'
}
geometry() { # window -> "x y width height"
    xwininfo -id "$1" 2> /dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                             /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
stored() { # settings key -> value
    sed -n "s/.*name=\"$1\" val=\"\([^\"]*\)\".*/\1/p" "$settings"
}
size_of() { geometry "$1" | awk '{ print $3 "x" $4 }'; }
named() { xwininfo -root -tree | awk -v name="$1" 'index($0, name) { print $1; exit }'; }
top_window() { named '"KA-Trivex": ("jalv.gtk3"'; }
plug_window() { named '"jalv.gtk3": ("jalv.gtk3"'; }
shoot() { import -window "$(top_window)" "$out/jalv-resize-$1.png"; }

# Found again while waiting: jalv makes and drops windows of that shape before the final one.
window=
opened_at_150() {
    window=$(plugin_window)
    [ -n "$window" ] && [ "$(geometry "$window" | cut -d' ' -f3-)" = "1797 1066" ]
}
wait_for opened_at_150 || fail "no plug-in window of 1797 by 1066 appeared: $(cat "$work/jalv.log")"
# Painted: far more than the black of a window not yet drawn.
painted() { [ "$(import -window "$window" png:- 2> /dev/null | convert - -format %k info:)" -gt 100 ]; }
wait_for painted || fail "the editor did not paint"
read -r x y w h <<< "$(geometry "$window")"
top_before=$(size_of "$(top_window)")
shoot before

# Up and left from the corner, well past the smallest size (479 by 284).
xdotool mousemove $((x + w - 3)) $((y + h - 3)) mousedown 1
for i in $(seq 10); do
    xdotool mousemove $((x + w - 3 - i * (w - 20) / 10)) $((y + h - 3 - i * (h - 20) / 10))
    sleep 0.05
done
xdotool mouseup 1

# The editor stores its size 500 ms after its last change; wait until it matches the window.
matches_window() {
    read -r _ _ w h <<< "$(geometry "$window")"
    [ "$(stored window_width)" = "$w" ] && [ "$(stored window_height)" = "$h" ]
}
wait_for matches_window || true
shoot after
read -r _ _ w h <<< "$(geometry "$window")"
top_after=$(size_of "$(top_window)")
echo "jalv's window: $top_before before the drag, $top_after after; the plug-in's window: ${w}x$h"
echo "stored: window_width $(stored window_width), window_height $(stored window_height), window_scalefactor $(stored window_scalefactor)"

[ "$(size_of "$(plug_window)")" = "${w}x$h" ] || fail "the plug-in's window is ${w}x$h in jalv's $(size_of "$(plug_window)")"
matches_window || fail "the editor stored $(stored window_width) by $(stored window_height) in a ${w}x$h window"
awk -v s="$(stored window_scalefactor)" -v w="$w" 'BEGIN { d = s - w / 1198; exit !(d < 1e-6 && d > -1e-6) }' \
    || fail "the stored scale $(stored window_scalefactor) is not $w / 1198"
echo "jalv.gtk3 corner resize: passed"
