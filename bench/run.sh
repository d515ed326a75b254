#!/usr/bin/env bash
# Runs the benchmarks of the Release build in build/ (made by ./test.sh or ./run.sh).
#
#   bench/run.sh                    builds the benchmarks and the memory tool, runs every benchmark
#                                   REPETITIONS times (5) and writes the medians, the budgets and the
#                                   memory figures and the peer table (bench/peers/run.sh) to bench/RESULTS.md
#   bench/run.sh --benchmark_...    runs the benchmark program with these arguments only
set -euo pipefail
cd "$(dirname "$0")/.."

bench=build/bench/KaTrivexBench
# The editor's benchmarks open a window: without a display they get a virtual one.
runner=()
if [ -z "${DISPLAY:-}" ]; then
    runner=(xvfb-run -a -s "-screen 0 1920x1080x24" ./scripts/with-window-manager.sh)
fi
if [ $# -gt 0 ]; then
    exec "${runner[@]}" "$bench" --benchmark_counters_tabular=true "$@"
fi

cmake --build build --target KaTrivexBench KaTrivexMemory >/dev/null

repetitions=${REPETITIONS:-5}
json=build/bench-results.json
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
"${runner[@]}" "$bench" --benchmark_counters_tabular=true --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.3 \
    --benchmark_out="$json" --benchmark_out_format=json
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

memory=build/memory-results.txt
: >"$memory"
for rate in 48000 192000; do
    build/tools/KaTrivexMemory "$rate" 512 >>"$memory"
done

bench/peers/run.sh

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -n 1)
cores=$(nproc)
python3 - "$json" "$memory" "$cpu" "$cores" "$load_before" "$load_after" "$repetitions" >bench/RESULTS.md <<'PY'
import json, sys, datetime

json_path, memory_path, cpu, cores, load_before, load_after, repetitions = sys.argv[1:]
runs = json.load(open(json_path))["benchmarks"]
medians = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}

def ns(name): return medians[name]["ns_per_frame"]
def rate_of(name): return next(int(p.split(":")[1]) for p in name.split("/") if p.startswith("rate:"))
def core_pct(name): return 100.0 / medians[name]["realtime_x"]

out = []
out.append("# Benchmark results\n")
out.append(f"- Machine: {cpu} ({cores} logical cores, shared with other builds)")
out.append(f"- Date: {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC")
out.append(f"- Load average (1, 5, 15 min) before: {load_before}; after: {load_after}")
out.append(f"- Figures: median of {repetitions} repetitions, CPU time of the running thread; stereo throughout")
out.append("- Written by `bench/run.sh`\n")

def row_cells(name):
    return f"| {ns(name):.1f} | {medians[name]['realtime_x']:.0f} | {core_pct(name):.2f} |"

out.append("## Budgets\n")
out.append("| What | Rate / block | Figure | Budget | Met |")
out.append("| --- | --- | --- | --- | --- |")
for rate, block, pct_budget in ((48000, 512, 4.0), (96000, 64, 6.0)):
    names = {c: f"processor/config:{c}/rate:{rate}/block:{block}" for c in range(4)}
    if not all(n in medians for n in names.values()):
        continue
    heavy = max((1, 2), key=lambda c: ns(names[c]))
    label = "Dual serial" if heavy == 1 else "Reso"
    figure = f"{ns(names[heavy]):.0f} ns per frame, {core_pct(names[heavy]):.2f} % of a core"
    if rate == 48000:
        budget, met = "830 ns per frame (4 %)", ns(names[heavy]) < 830.0
    else:
        budget, met = f"{pct_budget:.0f} % of a core", core_pct(names[heavy]) < pct_budget
    out.append(f"| Heaviest configuration ({label}) | {rate} / {block} | {figure} | {budget} | {'yes' if met else 'no'} |")
    extra = ns(names[3]) / ns(names[0]) - 1.0
    out.append(f"| All 610 parameters written every block, over the defaults | {rate} / {block} | +{100 * extra:.1f} % | under +10 % | {'yes' if extra < 0.10 else 'no'} |")
    unheard = f"processor/config:5/rate:{rate}/block:{block}"
    if unheard in medians:
        per_write = lambda n: (ns(n) - ns(names[0])) * block / 610.0
        juce_part = ns(unheard) / ns(names[0]) - 1.0
        out.append(f"| of which JUCE's parameter layer (the processor's listeners off) | {rate} / {block} | +{100 * juce_part:.1f} %, {per_write(unheard):.0f} ns per write | | |")
        out.append(f"| of which the plug-in: routing, and the engine following the moved values | {rate} / {block} | +{100 * (extra - juce_part):.1f} %, {per_write(names[3]) - per_write(unheard):.0f} ns per write | | |")
    routing = "parameterRouting"
    if routing in medians:
        block_ns = ns(names[0]) * block
        routing_ns = medians[routing]["ns_per_change"]
        out.append(f"| of which the routing alone (every ID at its own value, tables warm) | {rate} / {block} | +{100 * routing_ns * 610 / block_ns:.1f} %, {routing_ns:.1f} ns per change | | |")

for scenario, what in ((0, "the delay memory full (reverse delay, simple delay, reverse delay)"),
                       (1, "the reverb's lines full (reverb, compressor, reverb)")):
    switch = next((r for n, r in medians.items() if n.startswith(f"typeChangeBlocks/rate:192000/block:64/scenario:{scenario}")), None)
    if switch is None:
        continue
    figure = (f"clearing blocks up to {switch['clearing_vs_median']:.2f} x the median block ({switch['steady_median_us']:.1f} us); "
              f"largest block {switch['switch_vs_median']:.2f} x (the new unit's first); {switch['held_blocks']:.0f} blocks held")
    out.append(f"| Largest block under an effect type change with {what} | 192000 / 64 | {figure} | 1.5 x a normal block | "
               f"clearing blocks {'yes' if switch['clearing_vs_median'] <= 1.5 else 'no'}; "
               f"first block of the new unit {'yes' if switch['switch_vs_median'] <= 1.5 else 'no'} |")
cold = next((r for n, r in medians.items() if n.startswith("firstBlockOfANewUnit")), None)
if cold is not None:
    ratios = [v for k, v in cold.items() if k.startswith("type_")]
    out.append(f"| First block of a newly selected unit with nothing to clear, over that unit's settled block (every type but the overdrive, selected from it) | 192000 / 64 | "
               f"{min(ratios):.2f}..{max(ratios):.2f} x: its code and data run cold | | |")
editor_open = next((r for n, r in medians.items() if n.startswith("editorOpen")), None)
if editor_open is not None:
    ms = editor_open["real_time"]
    out.append(f"| Editor open: construction to first paint | 1198 x 711 | {ms:.1f} ms | 150 ms | {'yes' if ms < 150.0 else 'no'} |")
editor_idle = next((r for n, r in medians.items() if n.startswith("editorIdle")), None)
if editor_idle is not None and "message_thread_pct" in editor_idle:
    pct = editor_idle["message_thread_pct"]
    if "loop_alone_pct" in editor_idle:
        # JUCE's loop polls every 1 ms when idle, editor or not; a host whose loop waits for
        # messages pays only the editor's share, which is what the budget is for.
        loop = editor_idle["loop_alone_pct"]
        out.append(f"| Editor idle, meters fed, audio running: message thread | 48000 / 512 | {pct:.2f} % of a core | | |")
        out.append(f"| of which the message loop alone, no editor open (JUCE polls every 1 ms when idle) | 48000 / 512 | {loop:.2f} % of a core | | |")
        out.append(f"| of which the editor | 48000 / 512 | {pct - loop:.2f} % of a core | 3 % of a core | {'yes' if pct - loop < 3.0 else 'no'} |")
    else:
        out.append(f"| Editor idle, meters fed, audio running: message thread | 48000 / 512 | {pct:.2f} % of a core | 3 % of a core | {'yes' if pct < 3.0 else 'no'} |")
    out.append(f"| Beside it, the two meter threads (their own time-slice threads) | 48000 / 512 | {editor_idle['meter_threads_pct']:.2f} % of a core | | |")

out.append("\n## Resident memory added by one instance\n")
out.append("| Rate | Block | Constructed (MiB) | After prepareToPlay (MiB) | After 1 s of audio (MiB) | Second instance, prepared (MiB) |")
out.append("| --- | --- | --- | --- | --- | --- |")
out.extend(line.rstrip("\n") for line in open(memory_path) if line.strip())

out.append("\n## Every benchmark\n")
out.append("Processor configurations: 0 defaults, 1 heaviest with Dual serial, 2 heaviest with Reso, 3 defaults with all "
           "parameters written every block through the parameters, 4 the same changes handed straight to the "
           "engine, 5 the writes of 3 with the processor's listeners taken off (JUCE's parameter layer alone); "
           "`parameterRouting` hands the processor's listener every ID with the value it holds. Filter modes 0 SVF, 1 Reso, 2 Xover, 3 Dual, 4 Vowel; effect types 0..17 in "
           "the order of the type menu; modulation sources 0 LFO, 1 step LFO, 2 step sequencer, 3 envelope follower, "
           "4 multi-point envelope.\n")
out.append("| Benchmark | ns per frame | Real-time factor | % of a core |")
out.append("| --- | --- | --- | --- |")
for r in runs:
    if r.get("aggregate_name") == "median" and "ns_per_frame" in r:
        out.append(f"| `{r['run_name']}` " + row_cells(r["run_name"]))
out.append("")
out.extend(line.rstrip("\n") for line in open("build/peer-results.md"))
print("\n".join(out))
PY
echo "Wrote bench/RESULTS.md"
