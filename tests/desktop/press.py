#!/usr/bin/python3
"""Presses a shown button or a menu item of the running program through the accessibility bus,
as a screen reader would, or fills a shown text box: press.py NAME, or press.py NAME TEXT."""
import sys

import pyatspi


def find(node, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        role = node.getRole()
        if node.name == name and (
                role == pyatspi.ROLE_MENU_ITEM
                or (role in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT)
                    and node.getState().contains(pyatspi.STATE_SHOWING))):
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
