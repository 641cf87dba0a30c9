#!/usr/bin/env bash
# Runs every benchmark and prints the figures of doc/benchmarks.md:
#   bench/run_flows.sh [BUILD_DIR] [--quick] [--skip-flows] [--skip-idle] [--skip-window]
#                      [--baseline BASE_BUILD_DIR] [--terminal-runs N]
# BUILD_DIR (default: build) must hold a build with the benchmarks
# (Google Benchmark installed for orv_bench: libbenchmark-dev).
#   1. the pure rules (orv_bench, Google Benchmark);
#   2. every flow at three sizes against its floor (orv_flows), headless, and
#      the same flows typed into the terminal front end in a pseudo-terminal
#      (CPU time), beside another build's terminal when --baseline is given
#      (e.g. a build of an earlier commit: git worktree add /tmp/base COMMIT);
#   3. the terminal front end idle at the main menu: CPU time over 30 seconds
#      of wall clock, in a private tmux, and the peak RSS of that session;
#   4. the window front end under Xvfb: start-up to the main menu, idle at the
#      menu for 60 seconds (CPU, threads, wake-ups), 1,000 keys of position
#      entry typed with xdotool.
# Nothing here is a test: no figure makes anything fail.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
quick=0
idle=1
flows=1
window=1
baseline=""
terminal_runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --skip-idle) idle=0 ;;
    --skip-flows) flows=0 ;;
    --skip-window) window=0 ;;
    --baseline) baseline=$(realpath "$2/orvantikus"); shift ;;
    --terminal-runs) terminal_runs=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
for t in orvantikus bench/orv_bench bench/orv_flows bench/orv_floor; do
  [ -x "$build/$t" ] || { echo "$build/$t fehlt: cmake --build $build (mit libbenchmark-dev)" >&2; exit 2; }
done
bin=$(realpath "$build/orvantikus")

if [ $flows -eq 1 ]; then
echo "== Pure rules (orv_bench)"
if [ $quick -eq 1 ]; then
  "$build/bench/orv_bench" --benchmark_min_time=0.05 2>/dev/null
else
  "$build/bench/orv_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    grep -E '^(Benchmark|-)|_median'
fi

echo
echo "== Flows against their floors (orv_flows; times are medians, ratio = wall / floor wall;"
echo "   terminal = CPU time of the same flow typed into the terminal front end, a key at a time)"
flows_args=(--terminal)
[ -n "$baseline" ] && flows_args+=(--baseline "$baseline")
if [ $quick -eq 1 ]; then
  "$build/bench/orv_flows" --runs 3 --min-seconds 0 --terminal-runs 1 --smallest "${flows_args[@]}"
else
  "$build/bench/orv_flows" --runs 15 --min-seconds 2 --terminal-runs "$terminal_runs" "${flows_args[@]}"
fi
fi

work=$(mktemp -d)
sock="$work/tmux.sock"
xpid=""
cleanup() {
  tmux -S "$sock" kill-server 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# utime + stime of /proc/PID/stat (or of one thread), in clock ticks.
ticks() { awk '{print $14 + $15}' "$1"; }
hz=$(getconf CLK_TCK)

if [ $idle -eq 1 ]; then
  echo
  echo "== Terminal front end idle at the main menu"
  if command -v tmux >/dev/null; then
    "$bin" --install --drive-c "$work/C" >/dev/null
    tmux -S "$sock" -f /dev/null new-session -d -s T -x 80 -y 25 \
      "exec '$bin' --drive-c '$work/C' --printer 'file:$work/printer.prn'"
    pid=$(tmux -S "$sock" display-message -p -t T '#{pane_pid}')
    for _ in $(seq 100); do
      tmux -S "$sock" capture-pane -t T -p | grep -q 'E= Einstellung' && break
      sleep 0.1
    done
    tmux -S "$sock" capture-pane -t T -p | grep -q 'E= Einstellung' || { echo "the main menu did not appear"; exit 1; }
    sleep 2  # past the first drawing of the menu
    seconds=$([ $quick -eq 1 ] && echo 5 || echo 30)
    t0=$(ticks "/proc/$pid/stat")
    start=$(date +%s.%N)
    task_ms=""
    if command -v perf >/dev/null && perf stat -e task-clock -p "$pid" -o "$work/perf.txt" -- sleep "$seconds" 2>/dev/null; then
      task_ms=$(awk '/task-clock/ {gsub(",", "", $1); print $1}' "$work/perf.txt")
    else
      sleep "$seconds"
    fi
    t1=$(ticks "/proc/$pid/stat")
    end=$(date +%s.%N)
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    awk -v t="$((t1 - t0))" -v hz="$hz" -v p="$task_ms" -v s="$start" -v e="$end" -v kb="$hwm" 'BEGIN {
      wall = e - s; cpu = t / hz
      printf "CPU time at the menu (utime+stime): %.2f s over %.1f s of wall clock (%.3f %%)\n", cpu, wall, 100 * cpu / wall
      if (p != "") printf "CPU time at the menu (perf task-clock): %.2f ms over %.1f s (%.4f %%)\n", p, wall, p / 10 / wall
      printf "peak RSS of the terminal session: %d KB\n", kb }'
    tmux -S "$sock" send-keys -t T q
  else
    echo "tmux fehlt (apt-get install -y tmux)"
  fi
fi

[ $window -eq 1 ] || exit 0
echo
echo "== Window front end under Xvfb"
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || [ ! -e "$build/orvantikus-window.so" ]; then
  echo "Xvfb, xdotool or the window module fehlt (apt-get install -y xvfb xdotool libsdl2-dev)"
  exit 0
fi
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
sleep 1
export DISPLAY=$display
# One window session from the title to the main menu; prints its pid.
start_window() {
  rm -rf "$work/W" && mkdir -p "$work/W"
  "$bin" --install --drive-c "$work/W/C" >/dev/null
  "$bin" --ui window --drive-c "$work/W/C" --printer "file:$work/W/printer.prn" \
    --date 14.07.1995 --time 09:00:00 >"$work/W/out.txt" 2>&1 &
  local p=$!
  for _ in $(seq 100); do
    xdotool search --name 'ORVANTIKUS PC' >/dev/null 2>&1 && break
    sleep 0.1
  done
  echo "$p"
}
wpid=$(start_window)
wid=$(xdotool search --name 'ORVANTIKUS PC' | head -1)
# The title screen lasts its pauses and the wipe; the menu waits in a poll.
for _ in $(seq 100); do
  grep -q poll "/proc/$wpid/wchan" 2>/dev/null && break
  sleep 0.1
done
startup=$(ticks "/proc/$wpid/stat")
printf "start-up to the main menu: %d ms of CPU time\n" $((startup * 1000 / hz))
sleep 2
seconds=$([ $quick -eq 1 ] && echo 10 || echo 60)
declare -A before
for t in /proc/"$wpid"/task/*; do before[$t]="$(ticks "$t/stat") $(awk '/^voluntary/ {print $2}' "$t/status")"; done
task_ms=""
if command -v perf >/dev/null && perf stat -e task-clock -p "$wpid" -o "$work/wperf.txt" -- sleep "$seconds" 2>/dev/null; then
  task_ms=$(awk '/task-clock/ {gsub(",", "", $1); print $1}' "$work/wperf.txt")
else
  sleep "$seconds"
fi
echo "idle at the menu for $seconds s: $(ls /proc/"$wpid"/task | wc -l) threads${task_ms:+, perf task-clock $task_ms ms}" \
  "($(awk -v p="${task_ms:-0}" -v s="$seconds" 'BEGIN {printf "%.3f", p / 10 / s}') % of a core)"
for t in /proc/"$wpid"/task/*; do
  read -r t0 v0 <<<"${before[$t]:-0 0}"
  echo "  thread $(cat "$t/comm"): $(($(ticks "$t/stat") - t0)) ticks, $(($(awk '/^voluntary/ {print $2}' "$t/status") - v0)) wake-ups"
done
# Position entry: the key script of the 1,000-key case, typed into the window.
"$build/bench/orv_flows" --prepare entry-1000 --work "$work/E" >/dev/null
keys=$(cat "$work/E/entry-1000/keys.txt")
keys=${keys%\{SNAP\}q}  # the window stays open to be measured
script="$work/xdo.txt"
: >"$script"
text=""
# At xdotool's own pace (12 ms a key): an alert drops keys typed ahead of it.
flush_text() { [ -n "$text" ] && printf 'type "%s"\n' "$text" >>"$script"; text=""; }
i=1  # the leading "r" chooses the invoice from the menu
printf 'key r\nsleep 0.5\n' >>"$script"
while [ $i -lt ${#keys} ]; do
  c=${keys:$i:1}
  if [ "$c" = "{" ]; then
    token=${keys:$i}; token=${token%%\}*}; token=${token#\{}
    i=$((i + ${#token} + 2))
    flush_text
    case "$token" in
      RET) printf 'key Return\n' >>"$script" ;;
      RIGHT) printf 'key Right\n' >>"$script" ;;
      SNAP) ;;
      *) echo "no window key for {$token}"; exit 1 ;;
    esac
  else
    text+=$c
    i=$((i + 1))
  fi
done
flush_text
before_entry=$(ticks "/proc/$wpid/stat")
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool - <"$script"
sleep 2
after_entry=$(ticks "/proc/$wpid/stat")
printf "position entry, %d keys: %d ms of CPU time\n" "$(grep -o '{[A-Z]*}\|[^{}]' <<<"$keys" | wc -l)" \
  $(((after_entry - before_entry) * 1000 / hz))
kill -TERM "$wpid" 2>/dev/null || true
wait "$wpid" 2>/dev/null || true
echo "working file after the entry: $(stat -c %s "$work/W/C/FK/INTER.RDM" 2>/dev/null || echo 0) bytes (want $(( $(grep -o '{RET} ' <<<"$keys" | wc -l) * 69 + 138 )))"
