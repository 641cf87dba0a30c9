#!/usr/bin/env bash
# A key pressed during the title sequence ends it at once and is the menu's:
# in a private tmux server of 80 x 25, "i" typed while the title stands
# brings the menu's Info alert before the title would have ended (its pauses
# alone take 50 ticks, 2.7 s).
# Usage: title_key_test.sh PATH_TO_ORVANTIKUS
set -u
BIN=${1:?path of the orvantikus binary}
command -v tmux >/dev/null || { echo "tmux fehlt"; exit 77; }

WORK=$(mktemp -d)
SOCK="$WORK/tmux.sock"
export LC_ALL=C.UTF-8
cleanup() { tmux -S "$SOCK" kill-server 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT

fail() {
  echo "FEHLER: $*"
  echo "--- Bildschirm:"
  tmux -S "$SOCK" capture-pane -t T -p 2>/dev/null
  exit 1
}
screen_text() { tmux -S "$SOCK" capture-pane -t T -p; }
wait_for() {
  local deadline=$((SECONDS + ${2:-10}))
  until screen_text | grep -Eq -- "$1"; do
    ((SECONDS < deadline)) || fail "nicht erschienen: $1"
    sleep 0.02
  done
}
now() { date +%s%N; }

"$BIN" --drive-c "$WORK/C" --install >/dev/null || fail "--install"
tmux -S "$SOCK" -f /dev/null new-session -d -s T -x 80 -y 25 \
  "env -u LANG XDG_DATA_HOME='$WORK/xdg' '$BIN' --drive-c '$WORK/C' --printer 'dir:$WORK/print' --ui terminal" ||
  fail "tmux startet nicht"

wait_for "V e r s i o n  3 , 0"
start=$(now)
tmux -S "$SOCK" send-keys -t T -l i
wait_for "Fakturierungsprogramm" 10
elapsed_ms=$((($(now) - start) / 1000000))
echo "Info-Meldung ${elapsed_ms} ms nach der Taste"
((elapsed_ms < 2000)) || fail "das Menü kam erst nach ${elapsed_ms} ms: der Titel lief zu Ende"
tmux -S "$SOCK" send-keys -t T Enter
tmux -S "$SOCK" send-keys -t T -l q
exit 0
