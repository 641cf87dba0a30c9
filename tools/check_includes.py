#!/usr/bin/env python3
"""Checks the rooms of src/ against each other by their #include lines.

Each folder may include only the folders listed for it below (and itself);
a new folder must be added here. Fails, naming the file and line, on an
include that breaks the list and on any circle between folders.

    tools/check_includes.py [SRC_DIR]
"""
import os
import re
import sys

SERVICES = {"services", "services/core", "services/text", "services/dos", "services/print", "services/screen",
            "services/session"}
SUBSYSTEM = {"flow"} | SERVICES
ALLOWED = {
    # The services in layers: the device interfaces at the top of the folder
    # (with the screen model they show) over the rules of text and numbers and
    # the program's control; the DOS file system and clock, the printer service,
    # the screen's widgets and the session (restart, end, printer alerts) each
    # use only those below them. The back ends are reached only from app/.
    "services/core": set(),
    "services/text": set(),
    "services": {"services/text"},
    "services/dos": {"services", "services/core", "services/text"},
    "services/print": {"services", "services/core", "services/text", "services/dos"},
    "services/screen": {"services", "services/core", "services/text", "services/dos", "services/print"},
    "services/session": {"services", "services/core", "services/text", "services/dos", "services/print",
                         "services/screen"},
    "services/frontends": SERVICES,
    "services/printers": {"services", "services/core", "services/text", "services/dos", "services/print"},
    "flow": SERVICES,
    # The e-invoice room is a library of the subsystems that print invoices
    # and edit the seller's and the customers' e-invoice data; it names none of them.
    "shell": SUBSYSTEM | {"einvoice"},
    "customers": SUBSYSTEM | {"einvoice"},
    "entry": SUBSYSTEM | {"einvoice"},
    "printing": SUBSYSTEM | {"einvoice"},
    "dunning": SUBSYSTEM,
    "einvoice": SUBSYSTEM,
    # Received e-invoices (the inbox and its screens) and the books of the
    # issued ones (the tax adviser's export): subsystems of the e-invoice menu.
    "inbox": SUBSYSTEM | {"einvoice"},
    "books": SUBSYSTEM,
    # App starts the program: it alone reaches every room, the back ends too.
    "app": SERVICES | {"services/frontends", "services/printers", "flow", "shell", "customers",
            "entry", "printing", "dunning", "einvoice", "inbox", "books"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def edges(src):
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            here = os.path.relpath(root, src)
            with open(path, encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        yield os.path.relpath(path, src), n, here, os.path.dirname(m.group(1))


def circle(graph):
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return trail[trail.index(nxt):] + [nxt] if nxt in trail else [node, nxt]
            if nxt not in state:
                found = visit(nxt, trail + [nxt])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    problems = []
    graph = {}
    for path, n, here, there in edges(src):
        if there in ("", here):
            continue
        graph.setdefault(here, set()).add(there)
        if here not in ALLOWED:
            problems.append(f"{path}:{n}: folder {here}/ is not in tools/check_includes.py")
        elif there not in ALLOWED[here]:
            problems.append(f"{path}:{n}: {here}/ may not include {there}/")
    found = circle(graph)
    if found:
        problems.append("include circle between folders: " + " -> ".join(found))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
