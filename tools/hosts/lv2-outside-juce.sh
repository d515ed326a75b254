#!/usr/bin/env bash
# The LV2 bundle in hosts that are not JUCE: installed the way ./run.sh installs it (into a
# temporary LV2 folder here), listed and described by lilv's tools, then run by jalv on a JACK
# server with the dummy back end for a few seconds of processing.
#     lv2-outside-juce.sh <built KA-Trivex.lv2> <plug-in URI>
set -euo pipefail

bundle=$1
uri=$2
source "$(dirname "$0")/lv2-jalv-session.sh"
install_bundle "$bundle"

lv2ls | grep -qxF "$uri" || fail "lv2ls does not list $uri"

lv2info "$uri" > "$work/info.txt" 2>&1 || fail "lv2info failed: $(cat "$work/info.txt")"
grep -q "Name: *KA-Trivex" "$work/info.txt" || fail "lv2info shows no name"
grep -q "Has latency: *yes" "$work/info.txt" || fail "lv2info shows no latency port"
[ "$(grep -c 'lv2core#AudioPort' "$work/info.txt")" -eq 4 ] || fail "lv2info does not show four audio ports"
# The one program is the bundle's one preset; hosts list it by its label.
grep -A1 "Presets:" "$work/info.txt" | tail -n 1 | grep -qx "[[:space:]]*Preset" || fail "lv2info shows the preset without the name Preset"

start_jack katrivex-test

# A sanitizer build of the plug-in needs its runtime loaded first in a host that was built without one.
preload=$(ldd "$work"/lv2/*/*.so | awk '/libasan/ { print $3 }')

start_jalv env LD_PRELOAD="$preload" jalv -n katrivex "$uri"

ports_registered() { jack_lsp 2> /dev/null | grep -q "^katrivex:audio_out_2$"; }
wait_for ports_registered || fail "jalv did not register the plug-in's ports: $(cat "$work/jalv.log")"

jack_connect system:capture_1 katrivex:audio_in_1
jack_connect system:capture_2 katrivex:audio_in_2
jack_connect katrivex:audio_out_1 system:playback_1
jack_connect katrivex:audio_out_2 system:playback_2

sleep 4
kill -0 "$jalv_pid" 2>/dev/null || fail "jalv stopped while processing: $(cat "$work/jalv.log")"
kill -0 "$jackd_pid" 2>/dev/null || fail "the JACK server stopped: $(cat "$work/jackd.log")"
jack_lsp -c | grep -A1 "^katrivex:audio_out_1$" | grep -q "system:playback_1" || fail "the plug-in lost its connections"

exec 3>&-
echo "lv2ls, lv2info and jalv on JACK: passed"
