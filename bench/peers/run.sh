#!/usr/bin/env bash
# Runs the peer benchmark of the Release build in build/ and writes its Markdown section to
# build/peer-results.md (bench/run.sh adds it to bench/RESULTS.md). With valgrind present it also
# counts instructions per frame of each side with callgrind, and the fixed cost per block of our
# defaults from one second of audio at two block sizes. A peer that is not installed skips its row.
set -euo pipefail
cd "$(dirname "$0")/../.."

bench=build/bench/peers/KaTrivexPeerBench_artefacts/Release/KaTrivexPeerBench
lv2=build/KaTrivex_artefacts/Release/LV2
uri=https://www.ri-revuziz.com/plugins/KA-Trivex
cmake --build build --target KaTrivexPeerBench >/dev/null

times=build/peer-times.tsv
counts=build/peer-counts.tsv
pass_seconds="${PASS_SECONDS:-1}"
"$bench" "$lv2" "$uri" --passes "${PASSES:-15}" --seconds "$pass_seconds" 2>/dev/null >"$times"

: >"$counts"
if command -v valgrind >/dev/null; then
    count() { # pair side block -> "pair<TAB>side<TAB>block<TAB>instructions per frame"
        local out frames
        out=$(mktemp)
        frames=$(valgrind --tool=callgrind --collect-atstart=no '--toggle-collect=*measuredBlocks*' \
            --callgrind-out-file="$out" "$bench" "$lv2" "$uri" --count "$1" "$2" --block "$3" 2>/dev/null | tail -n 1)
        if [ "$frames" != "skip" ] && [ -s "$out" ]; then
            # Our side also gets the plug-in's own share: everything below its processBlock.
            own=$(callgrind_annotate --inclusive=yes "$out" 2>/dev/null \
                | awk -v f="$frames" '/KatrivexAudioProcessor::processBlock\(/ { gsub(",", "", $1); printf "%.1f", $1 / f; exit }')
            printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" \
                "$(awk -v f="$frames" '/^totals:/ { printf "%.1f", $2 / f }' "$out")" "${own:-0}"
        fi
        rm -f "$out"
    }
    export -f count
    export bench lv2 uri
    {
        "$bench" "$lv2" "$uri" --list | while read -r pair; do
            printf '%s\tours\t512\n%s\tpeer\t512\n' "$pair" "$pair"
        done
        printf 'defaults\tours\t32\n'
    } | xargs -d '\n' -P "${JOBS:-3}" -I{} bash -c 'IFS=$'"'"'\t'"'"' read -r p s b <<<"{}"; count "$p" "$s" "$b"' >>"$counts"
fi

python3 - "$times" "$counts" "$pass_seconds" >build/peer-results.md <<'PY'
import sys

times_path, counts_path, pass_seconds = sys.argv[1:]
counts, own = {}, {}
for line in open(counts_path):
    pair, side, block, per_frame, own_per_frame = line.rstrip("\n").split("\t")
    counts[(pair, side, int(block))] = float(per_frame)
    own[(pair, side, int(block))] = float(own_per_frame)

out = ["## Against the open peers\n"]
out.append("Our LV2 build and a peer from Debian's `calf-plugins` (at its defaults) in one JUCE LV2 host, "
           f"48 kHz / 512, stereo noise, in alternating passes of {pass_seconds} s of audio after 5 s that settle the "
           "smoothers and the delays' time glide; only the unit doing the "
           "job switched on (the filter section fully dry where it is not the job), the output limiter off except "
           "in the defaults and its own row. In the rows with the time moving our delay time (\"FX1 Knob1\") is "
           "written before every block, a triangle over 0.3..0.7 with a 2 s period, while the peer stays at its "
           "defaults. Times are the "
           "running thread's CPU time; instructions per frame are callgrind's count over one second of audio.\n")
out.append("| Pair | Peer | ns per frame, ours | ns per frame, peer | Ratio, median of passes (lowest..highest) | Instructions per frame, ours | Instructions per frame, peer | Instruction ratio |")
out.append("| --- | --- | --- | --- | --- | --- | --- | --- |")
for line in open(times_path):
    cells = line.rstrip("\n").split("\t")
    pair, peer = cells[0], cells[1]
    if cells[2] == "skip":
        out.append(f"| {pair} | {peer} | skipped: peer not installed | | | | | |")
        continue
    ours_ns, peer_ns, ratio, low, high = map(float, cells[2:7])
    a, b = counts.get((pair, "ours", 512)), counts.get((pair, "peer", 512))
    icells = f"| {a:.0f} | {b:.0f} | {a / b:.2f} |" if a and b else "| | | |"
    out.append(f"| {pair} | {peer} | {ours_ns:.1f} | {peer_ns:.1f} | {ratio:.2f} ({low:.2f}..{high:.2f}) {icells}")

small, large = counts.get(("defaults", "ours", 32)), counts.get(("defaults", "ours", 512))
if small and large:
    # i(block) = per frame + fixed / block, so two block sizes give the fixed part.
    fixed = (small - large) / (1.0 / 32 - 1.0 / 512)
    out.append(f"\nFixed cost per block of our defaults through the LV2 host (plug-in and JUCE's LV2 layers): "
               f"{fixed:.0f} instructions ({small:.0f} per frame at 32-frame blocks, {large:.0f} at 512).")
    own_small, own_large = own.get(("defaults", "ours", 32)), own.get(("defaults", "ours", 512))
    if own_small and own_large:
        own_fixed = (own_small - own_large) / (1.0 / 32 - 1.0 / 512)
        out.append(f"Of it the plug-in's own block work (everything below its processBlock): {own_fixed:.0f} "
                   f"instructions per block (budget 2000; {own_small:.0f} per frame at 32-frame blocks, {own_large:.0f} at 512).")
print("\n".join(out))
PY
echo "Wrote build/peer-results.md"
