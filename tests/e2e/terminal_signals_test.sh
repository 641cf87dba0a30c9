#!/usr/bin/env bash
# The terminal after a signal: the program runs under a plain `sh -c` in a
# private tmux (no shell repairs the terminal), gets the signal from outside,
# and the terminal modes (stty -a) and the pane's modes (alternate screen,
# mouse reporting, cursor) must be those from before its start. SIGTSTP: the
# same while stopped, and the program's screen back after SIGCONT.
# Usage: terminal_signals_test.sh PATH_TO_ORVANTIKUS SIGNAL EXPECTED_STATUS|ignored
set -u
BIN=${1:?path of the orvantikus binary}
SIG=${2:?signal name}
WANT=${3:?expected exit status}
command -v tmux >/dev/null || { echo "tmux fehlt"; exit 77; }

WORK=$(mktemp -d)
SOCK="$WORK/tmux.sock"
export LC_ALL=C.UTF-8
cleanup() { tmux -S "$SOCK" kill-server 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT

tm() { tmux -S "$SOCK" "$@"; }
fail() {
  echo "FEHLER ($SIG): $*"
  tm capture-pane -t T -p 2>/dev/null
  exit 1
}
modes() { tm display-message -p -t T 'alternate=#{alternate_on} mouse=#{mouse_any_flag}#{mouse_standard_flag} cursor=#{cursor_flag}'; }
until_true() {  # $1 seconds, then the command
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}
menu_shown() { tm capture-pane -t T -p | grep -q "E= Einstellung"; }

mkdir -p "$WORK/C" "$WORK/print"
"$BIN" --drive-c "$WORK/C" --install >/dev/null || fail "--install"

# The shell notes the modes, waits for the go, runs the program, notes its
# status and the modes after it, and stays. The program runs under an inner
# shell in a process group of its own ("set -m"), so that a stop is not
# discarded as in a group without a parent in the session.
cat >"$WORK/run.sh" <<RUN
env -u LANG -u LC_ALL -u LC_CTYPE -u COLORTERM XDG_DATA_HOME='$WORK/xdg' \\
  '$BIN' --drive-c '$WORK/C' --printer 'dir:$WORK/print' --ui terminal
echo \$? >'$WORK/status'
RUN
mkfifo "$WORK/go"
tm -f /dev/null new-session -d -s T -x 80 -y 25 \
  "sh -c 'set -m; ulimit -c 0; stty -a >$WORK/before; read x <$WORK/go; sh $WORK/run.sh; \
   stty -a >$WORK/after; sleep 60'" || fail "tmux startet nicht"
until_true 10 test -s "$WORK/before" || fail "die Shell startet nicht"
sleep 0.2
before_modes=$(modes)
tty=$(tm display-message -p -t T '#{pane_tty}')
echo go >"$WORK/go"
until_true 15 menu_shown || fail "das Menü erscheint nicht"
running_modes=$(modes)
[ "$running_modes" != "$before_modes" ] || fail "das Programm hat die Modi nicht geändert: $running_modes"
pid=$(pgrep -f -n -- "--drive-c $WORK/C")
[ -n "$pid" ] || fail "Programm nicht gefunden"

if [ "$SIG" = TSTP ]; then
  kill -TSTP "$pid"
  until_true 10 sh -c "grep -q '^State:.*T' /proc/$pid/status" || fail "das Programm hält nicht an"
  sleep 0.2
  [ "$(modes)" = "$before_modes" ] || fail "angehalten: $(modes) statt $before_modes"
  stty -a <"$tty" >"$WORK/stopped"
  diff "$WORK/before" "$WORK/stopped" || fail "angehalten: andere Terminal-Modi"
  kill -CONT "$pid"
  until_true 10 menu_shown || fail "nach SIGCONT kein Menü"
  until_true 5 sh -c "[ \"\$(tmux -S '$SOCK' display-message -p -t T '#{alternate_on}#{mouse_any_flag}')\" = 11 ]" ||
    fail "nach SIGCONT: $(modes)"
  tm send-keys -t T -l q
elif [ "$WANT" = ignored ]; then
  kill -"$SIG" "$pid"
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || fail "das Programm endete"
  [ "$(modes)" = "$running_modes" ] || fail "danach: $(modes) statt $running_modes"
  menu_shown || fail "kein Menü mehr"
  tm send-keys -t T -l q
  WANT=0
else
  kill -"$SIG" "$pid"
fi
until_true 10 test -s "$WORK/after" || fail "das Programm endet nicht"
status=$(cat "$WORK/status")
[ "$status" = "$WANT" ] || fail "Exit-Status $status statt $WANT"
sleep 0.2
[ "$(modes)" = "$before_modes" ] || fail "danach: $(modes) statt $before_modes"
diff "$WORK/before" "$WORK/after" || fail "danach: andere Terminal-Modi"
echo "$SIG: ok"
