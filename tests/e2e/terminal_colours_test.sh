#!/usr/bin/env bash
# The screens of the terminal front end as a terminal shows them, per colour
# mode: the main menu, the info alert over it and the menu again after Escape,
# in a private tmux of 80 x 25; glyphs and colours of every cell (see
# pane_cells.py) are compared with the fixture, the clock left out.
# Usage: terminal_colours_test.sh PATH_TO_ORVANTIKUS FIXTURE [--write]
set -u
BIN=${1:?path of the orvantikus binary}
FIXTURE=${2:?fixture file}
WRITE=${3:-}
command -v tmux >/dev/null || { echo "tmux fehlt"; exit 77; }
command -v python3 >/dev/null || { echo "python3 fehlt"; exit 77; }
HERE=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d)
SOCK=""
export LC_ALL=C.UTF-8
cleanup() {
  for s in "$WORK"/tmux.*; do tmux -S "$s" kill-server 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FEHLER: $*"
  exit 1
}

# A terminal of 16 colours, which the installed terminfo lacks.
mkdir -p "$WORK/terminfo"
infocmp -x xterm-256color | sed -e 's/^xterm-256color|[^,]*,/xterm-16test|xterm with 16 colours,/' \
  -e 's/colors#0x100/colors#16/' -e 's/pairs#0x10000/pairs#256/' | tic -x -o "$WORK/terminfo" - ||
  fail "tic"

mkdir -p "$WORK/C" "$WORK/print"
"$BIN" --drive-c "$WORK/C" --install >/dev/null || fail "--install"

pane() { tmux -S "$SOCK" capture-pane -t T -p -e | sed -E 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/hh:mm:ss/g'; }
wait_for() {
  local deadline=$((SECONDS + 15))
  until pane | grep -q -- "$1"; do
    ((SECONDS < deadline)) || fail "$mode: nicht erschienen: $1"
    sleep 0.1
  done
  sleep 0.3  # the rest of the frame
}
# One mode: TERM and COLORTERM.
screens() {
  mode="$1${2:+ COLORTERM=$2}"
  [ -n "$SOCK" ] && tmux -S "$SOCK" kill-server 2>/dev/null
  SOCK="$WORK/tmux.$1.${2:-}"  # a server of its own: one that ends may not take a new session
  tmux -S "$SOCK" -f /dev/null new-session -d -s T -x 80 -y 25 \
    "env -u LANG -u LC_ALL -u LC_CTYPE -u COLORTERM TERM=$1 ${2:+COLORTERM=$2} TERMINFO='$WORK/terminfo' \
     TERMINFO_DIRS=/etc/terminfo:/lib/terminfo:/usr/share/terminfo XDG_DATA_HOME='$WORK/xdg' \
     '$BIN' --drive-c '$WORK/C' --printer 'dir:$WORK/print' --ui terminal \
     --date 14.07.1995 --time 09:00:00; sleep 30" || fail "tmux startet nicht"
  wait_for "E= Einstellung"
  echo "== $mode: Hauptmenü"
  pane | python3 "$HERE/pane_cells.py" | tee "$WORK/menu" || fail "pane_cells.py"
  tmux -S "$SOCK" send-keys -t T -l i
  wait_for "Fakturierungsprogramm"
  echo "== $mode: Info"
  pane | python3 "$HERE/pane_cells.py"
  tmux -S "$SOCK" send-keys -t T Escape
  local deadline=$((SECONDS + 15))
  while pane | grep -q Fakturierungsprogramm; do
    ((SECONDS < deadline)) || fail "$mode: Info bleibt"
    sleep 0.1
  done
  sleep 0.3
  pane | python3 "$HERE/pane_cells.py" >"$WORK/again"
  cmp -s "$WORK/menu" "$WORK/again" || { diff "$WORK/menu" "$WORK/again"; fail "$mode: Menü nach der Info anders"; }
}

{
  screens xterm-256color truecolor
  screens xterm-256color
  screens xterm-16test
  screens xterm
  screens vt100
} >"$WORK/seen" || { cat "$WORK/seen"; exit 1; }

if [ "$WRITE" = --write ]; then
  cp "$WORK/seen" "$FIXTURE"
  echo "geschrieben: $FIXTURE"
  exit 0
fi
diff "$FIXTURE" "$WORK/seen" || fail "Bildschirme anders als $FIXTURE"
echo "terminal colours: ok"
