# Sourced by the host scripts that run the LV2 bundle in jalv on a JACK server of their own: a work
# folder removed at exit, with the server and the host stopped first.
work=$(mktemp -d)
jackd_pid=
jalv_pid=

cleanup() {
    [ -n "$jalv_pid" ] && kill "$jalv_pid" 2>/dev/null && wait "$jalv_pid" 2>/dev/null
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# Polls `$@` every 0.1 s for up to 20 s.
wait_for() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# install_bundle BUNDLE: into a private LV2 folder, the way ./run.sh installs it.
install_bundle() {
    mkdir -p "$work/lv2"
    cp -r "$1" "$work/lv2/"
    export LV2_PATH="$work/lv2"
}

# start_jack NAME: a server of that name, so a JACK server already running here is left alone.
start_jack() {
    export JACK_DEFAULT_SERVER="$1-$$"
    export JACK_NO_AUDIO_RESERVATION=1
    jackd --no-realtime -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
    jackd_pid=$!
    wait_for jack_lsp > /dev/null 2>&1 || fail "the JACK server did not start: $(cat "$work/jackd.log")"
}

# start_jalv COMMAND...: jalv reads commands from its standard input and stops at its end, so it
# gets one that stays open.
start_jalv() {
    mkfifo "$work/commands"
    "$@" < "$work/commands" > "$work/jalv.log" 2>&1 &
    jalv_pid=$!
    exec 3> "$work/commands"
}
