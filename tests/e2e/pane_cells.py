#!/usr/bin/env python3
"""Reads a tmux pane as `capture-pane -p -e` gives it and prints what each row
looks like: its text, then its colours as runs of fg/bg (B bold, d dim), the
colours as the terminal was told them (xN of 256, #rrggbb, 0..15, - its
default, ? not known). A blank shows no foreground: only its background counts."""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells(text, rows=25, cols=80):
    state = dict(fg="-", bg="-", bold=False, dim=False, reverse=False)
    screen = []
    for line in text.split("\n")[:rows]:
        row, at = [], 0
        while at < len(line):
            m = SGR.match(line, at)
            if m:
                apply(state, [int(p) if p else 0 for p in m.group(1).split(";")])
                at = m.end()
                continue
            if line[at] == "\x1b":
                raise SystemExit("unknown sequence in the pane: %r" % line[at : at + 12])
            row.append((line[at], dict(state)))
            at += 1
        # tmux leaves out the blanks at the end of a row: they have the last colours.        # tmux leaves out the blanks at the end of a row, whatever their colour.
        row += [(" ", None)] * (cols - len(row))
        screen.append(row)
    return screen


def apply(state, params):
    k = 0
    while k < len(params):
        p = params[k]
        if p == 0:
            state.update(fg="-", bg="-", bold=False, dim=False, reverse=False)
        elif p in (1, 2):
            state["bold" if p == 1 else "dim"] = True
        elif p == 22:
            state["bold"] = state["dim"] = False
        elif p == 7:
            state["reverse"] = True
        elif p == 27:
            state["reverse"] = False
        elif 30 <= p <= 37 or 90 <= p <= 97:
            state["fg"] = str(p - 30 if p < 90 else p - 82)
        elif 40 <= p <= 47 or 100 <= p <= 107:
            state["bg"] = str(p - 40 if p < 100 else p - 92)
        elif p in (39, 49):
            state["fg" if p == 39 else "bg"] = "-"
        elif p in (38, 48):
            if params[k + 1] == 5:
                value, k = "x%d" % params[k + 2], k + 2
            else:
                value, k = "#%02x%02x%02x" % tuple(params[k + 2 : k + 5]), k + 4
            state["fg" if p == 38 else "bg"] = value
        else:
            raise SystemExit("unknown attribute %d" % p)
        k += 1


def looks(ch, s):
    if s is None:
        return "?"
    fg, bg = (s["bg"], s["fg"]) if s["reverse"] else (s["fg"], s["bg"])
    if s["reverse"]:
        fg, bg = fg + "r", bg + "r"  # the terminal's default colours swapped
    if ch == " ":
        return "/" + bg
    return fg + ("B" if s["bold"] else "") + ("d" if s["dim"] else "") + "/" + bg


for row in cells(sys.stdin.read()):
    print("".join(ch for ch, _ in row).rstrip())
    runs = []
    for ch, s in row:
        look = looks(ch, s)
        if runs and runs[-1][0] == look:
            runs[-1][1] += 1
        else:
            runs.append([look, 1])
    print("  " + " ".join("%s*%d" % (look, n) for look, n in runs))
