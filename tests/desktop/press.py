#!/usr/bin/python3
"""Presses a control of the running program through the accessibility bus, as a screen reader
would, or types into one: press.py NAME, or press.py NAME TEXT to set a text box's text."""
import sys

import pyatspi


def find(node, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.name == name and node.getRole() in (
                pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_MENU_ITEM):
            return node
        for child in node:
            found = find(child, name, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def main():
    name = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        control = find(app, name)
        if control is None:
            continue
        if len(sys.argv) > 2:
            control.queryEditableText().setTextContents(sys.argv[2])
        else:
            control.queryAction().doAction(0)
        return 0
    print(f"no control named {name!r}", file=sys.stderr)
    return 1


sys.exit(main())
