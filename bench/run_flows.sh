#!/usr/bin/env bash
# Runs every benchmark and prints the figures of the README's "Benchmarks":
#   bench/run_flows.sh [BUILD_DIR] [--quick] [--skip-idle]
# BUILD_DIR (default: build) must hold a build with the benchmarks
# (cmake -DORV_BENCH=ON, Google Benchmark installed: libbenchmark-dev).
#   1. the pure rules (orv_bench, Google Benchmark);
#   2. every flow at three sizes against its floor (orv_flows);
#   3. the terminal front end idle at the main menu: CPU time over 30 seconds
#      of wall clock, in a private tmux, and the peak RSS of that session;
#   4. the window front end idle at the main menu on a private Xvfb server
#      (where the window is built and Xvfb is installed): CPU time over the
#      same span; a menu loop that spins shows here.
# Nothing here is a test: no figure makes anything fail.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
quick=0
idle=1
for a in "$@"; do
  case "$a" in
    --quick) quick=1 ;;
    --skip-idle) idle=0 ;;
    *) build=$a ;;
  esac
done
for t in orvantikus bench/orv_bench bench/orv_flows bench/orv_floor; do
  [ -x "$build/$t" ] || { echo "$build/$t fehlt: cmake --build $build (mit libbenchmark-dev)" >&2; exit 2; }
done

echo "== Pure rules (orv_bench)"
if [ $quick -eq 1 ]; then
  "$build/bench/orv_bench" --benchmark_min_time=0.05 2>/dev/null
else
  "$build/bench/orv_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    grep -E '^(Benchmark|-)|_median'
fi

echo
echo "== Flows against their floors (orv_flows; times are medians, ratio = wall / floor wall)"
if [ $quick -eq 1 ]; then
  "$build/bench/orv_flows" --runs 3 --min-seconds 0
else
  "$build/bench/orv_flows" --runs 15 --min-seconds 2
fi

[ $idle -eq 1 ] || exit 0
echo
echo "== Terminal front end idle at the main menu"
command -v tmux >/dev/null || { echo "tmux fehlt (apt-get install -y tmux)"; exit 0; }
work=$(mktemp -d)
sock="$work/tmux.sock"
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
bin=$(realpath "$build/orvantikus")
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
# utime + stime of /proc/PID/stat, in clock ticks (1/CLK_TCK s); where perf is
# installed, its task clock of the same span, to the microsecond.
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
seconds=$([ $quick -eq 1 ] && echo 5 || echo 30)
t0=$(ticks)
start=$(date +%s.%N)
task_ms=""
if command -v perf >/dev/null && perf stat -e task-clock -p "$pid" -o "$work/perf.txt" -- sleep "$seconds" 2>/dev/null; then
  task_ms=$(awk '/task-clock/ {gsub(",", "", $1); print $1}' "$work/perf.txt")
else
  sleep "$seconds"
fi
t1=$(ticks)
end=$(date +%s.%N)
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
awk -v t="$((t1 - t0))" -v hz="$hz" -v p="$task_ms" -v s="$start" -v e="$end" -v kb="$hwm" 'BEGIN {
  wall = e - s; cpu = t / hz
  printf "CPU time at the menu (utime+stime): %.2f s over %.1f s of wall clock (%.3f %%)\n", cpu, wall, 100 * cpu / wall
  if (p != "") printf "CPU time at the menu (perf task-clock): %.2f ms over %.1f s (%.4f %%)\n", p, wall, p / 10 / wall
  printf "peak RSS of the terminal session: %d KB\n", kb }'
tmux -S "$sock" send-keys -t T q

echo
echo "== Window front end idle at the main menu"
[ -e "$build/orvantikus-window.so" ] || { echo "window not built"; exit 0; }
command -v Xvfb >/dev/null || { echo "Xvfb fehlt (apt-get install -y xvfb)"; exit 0; }
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
DISPLAY=$display SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/xdg" "$bin" --ui window --drive-c "$work/C" --printer "file:$work/printer.prn" >"$work/window.log" 2>&1 &
pid=$!
trap 'kill "$pid" "$xvfb" 2>/dev/null || true; tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 8  # past the title, its wipe (about 4 s) and the first drawing of the menu
kill -0 "$pid" 2>/dev/null || { echo "the window did not start:"; cat "$work/window.log"; exit 0; }
t0=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks)
end=$(date +%s.%N)
awk -v t="$((t1 - t0))" -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN {
  wall = e - s; cpu = t / hz
  printf "CPU time of the window at the menu (utime+stime): %.2f s over %.1f s of wall clock (%.3f %%)\n", cpu, wall, 100 * cpu / wall }'
