#!/usr/bin/python3
"""A screen reader's view of jotpin2 over AT-SPI: walks the main window, then listens for the
window and focus events of a new note, walks the note, asks its Reply button to act and walks
the Reply window. Prints one line per finding; names and descriptions are printed with repr(),
so direction marks show as escapes."""
import sys
import time

import pyatspi
from gi.repository import GLib

BOUND = 60


def find_app():
    deadline = time.time() + BOUND
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and (app.name or "") == "jotpin2":
                return app
        time.sleep(0.1)
    return None


def walk(node, prefix, depth=0):
    try:
        print("%s %s|%r|%r" % (prefix, node.getRoleName(), node.name, node.description), flush=True)
        children = list(node)
    except Exception:  # a node that went away meanwhile
        return
    for child in children:
        if child is not None and depth < 8:
            walk(child, prefix, depth + 1)


def window_of(app, role, test):
    for w in app:
        try:
            if w is not None and w.getRoleName() == role and test(w):
                return w
        except Exception:
            pass
    return None


def press(window, name):
    def visit(node):
        try:
            if node.getRoleName() == "push button" and node.name == name:
                node.queryAction().doAction(0)
                return True
            return any(visit(c) for c in node if c is not None)
        except Exception:
            return False
    return visit(window)


def main():
    app = find_app()
    if app is None:
        print("NO-APP", flush=True)
        return 1
    main_window = window_of(app, "dialog", lambda w: w.name == "Jotpin/2")
    if main_window is not None:
        walk(main_window, "MAIN")
    state = {"note": None, "reply": None}
    loop = GLib.MainLoop()

    def on_event(event):
        try:
            source = event.source
            role = source.getRoleName()
            print("EVENT %s %s|%r|%r" % (event.type, role, source.name, source.description),
                  flush=True)
        except Exception:
            return
        if state["note"] is None and (source.description or "").startswith("Note from "):
            state["note"] = source
            walk(source, "NOTE")
            press(source, "Reply")
        elif state["reply"] is None and (source.name or "").startswith("Reply to "):
            state["reply"] = source
            walk(source, "REPLY")
            loop.quit()

    pyatspi.Registry.registerEventListener(
        on_event, "window:create", "window:activate", "object:state-changed:focused")
    GLib.timeout_add_seconds(BOUND, loop.quit)
    print("LISTENING", flush=True)
    loop.run()
    print("DONE", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
