#!/usr/bin/env bash
# Smoke test of the terminal front end in a private tmux server of 80 x 25:
# title and menu with its clock, the info alert (Return, mouse click, Escape),
# the enlarge request of a small terminal, quitting with Q, ending on SIGTERM.
# Usage: terminal_smoke_test.sh PATH_TO_ORVANTIKUS
set -u
BIN=${1:?path of the orvantikus binary}
command -v tmux >/dev/null || { echo "tmux fehlt"; exit 77; }

WORK=$(mktemp -d)
SOCK="$WORK/tmux.sock"
export LC_ALL=C.UTF-8  # for tmux itself; the program runs without any locale below
cleanup() { tmux -S "$SOCK" kill-server 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT

fail() {
  echo "FEHLER: $*"
  echo "--- Bildschirm:"
  tmux -S "$SOCK" capture-pane -t T -p 2>/dev/null
  exit 1
}
screen_text() { tmux -S "$SOCK" capture-pane -t T -p; }
# Waits up to $2 seconds (default 10) until the screen matches the regex $1.
wait_for() {
  local deadline=$((SECONDS + ${2:-10}))
  until screen_text | grep -Eq -- "$1"; do
    ((SECONDS < deadline)) || fail "nicht erschienen: $1"
    sleep 0.1
  done
}
wait_gone() {
  local deadline=$((SECONDS + ${2:-10}))
  while screen_text | grep -Eq -- "$1"; do
    ((SECONDS < deadline)) || fail "nicht verschwunden: $1"
    sleep 0.1
  done
}
# The exit status comes from a shell around the program: tmux may keep a pane
# that has ended without its status for a long while on a busy machine.
wait_dead() {  # $1: what ended it
  local deadline=$((SECONDS + 10))
  until [ -s "$WORK/status" ]; do
    ((SECONDS < deadline)) || fail "Programm endet nicht nach $1"
    sleep 0.1
  done
  local status
  status=$(cat "$WORK/status")
  [ "$status" = 0 ] || fail "nach $1: Exit-Status $status statt 0"
}
start() {
  tmux -S "$SOCK" kill-server 2>/dev/null
  rm -f "$WORK/status"
  tmux -S "$SOCK" -f /dev/null new-session -d -s T -x 80 -y 25 \
    "env -u LANG -u LC_ALL -u LC_CTYPE -u COLORTERM XDG_DATA_HOME='$WORK/xdg' \
     '$BIN' --drive-c '$WORK/C' --printer 'dir:$WORK/print' --ui terminal; echo \$? >'$WORK/status'" ||
    fail "tmux startet nicht"
  tmux -S "$SOCK" set-option -t T remain-on-exit on >/dev/null
}
program_pid() { pgrep -P "$(tmux -S "$SOCK" display-message -p -t T '#{pane_pid}')" | head -1; }
keys() { tmux -S "$SOCK" send-keys -t T "$@"; }
# A left click at cell (col,row) as an SGR mouse report.
click() {
  local report hex=()
  report=$(printf '\033[<0;%d;%dM' "$1" "$2")
  for ((k = 0; k < ${#report}; k++)); do hex+=("$(printf '%02x' "'${report:k:1}")"); done
  keys -H "${hex[@]}"
}

mkdir -p "$WORK/C" "$WORK/print"
"$BIN" --drive-c "$WORK/C" --install >/dev/null || fail "--install"

start
wait_for "O R V A N T I K U S  P C"
wait_for "╔═+╗"
wait_for "E= Einstellung" 15
wait_for "^ {35}[0-9]{2}:[0-9]{2}:[0-9]{2}"
first=$(screen_text | sed -n 18p)
sleep 1.5
[ "$(screen_text | sed -n 18p)" != "$first" ] || fail "die Uhr steht"

keys -l i
wait_for "Fakturierungsprogramm"
keys Enter
wait_gone "Fakturierungsprogramm"
wait_for "O R V A N T I K U S  P C"

keys -l I
wait_for "Fakturierungsprogramm"
row=$(screen_text | grep -n " O K " | head -1 | cut -d: -f1)
[ -n "$row" ] || fail "kein Knopf O K"
line=$(screen_text | sed -n "${row}p")
before=${line%%" O K "*}
click "$((${#before} + 2))" "$row"  # on the O; ${#} counts characters in UTF-8
wait_gone "Fakturierungsprogramm"

keys -l i
wait_for "Fakturierungsprogramm"
keys Escape
wait_gone "Fakturierungsprogramm"

tmux -S "$SOCK" resize-window -t T -x 60 -y 20
wait_for "Bitte vergrößern Sie"
wait_for "Jetzt: 60 x 20"
keys -l i  # not delivered while the terminal is too small
sleep 0.3
tmux -S "$SOCK" resize-window -t T -x 80 -y 25
wait_for "E= Einstellung"
wait_for "O R V A N T I K U S  P C"
sleep 0.5
screen_text | grep -q "Fakturierungsprogramm" && fail "Taste im zu kleinen Terminal angenommen"

keys -l q
wait_dead "Q"
screen_text | grep -q "E= Einstellung" && fail "Terminal nach dem Ende nicht zurückgegeben"

start
wait_for "O R V A N T I K U S  P C"
pid=$(program_pid)
[ -n "$pid" ] || fail "Programm nicht gefunden"
kill -TERM "$pid"
wait_dead "SIGTERM"
screen_text | grep -q "O R V A N T" && fail "Terminal nach SIGTERM nicht zurückgegeben"

echo "terminal smoke test: ok"
