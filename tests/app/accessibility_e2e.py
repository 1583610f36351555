#!/usr/bin/python3
"""Reads and drives the workspace through the desktop's accessibility bus
(AT-SPI2), as a screen reader would, for accessibility_e2e.sh.

Usage: accessibility_e2e.py STEP [ARGS...]; each step waits up to
E2E_WAIT seconds (default 60) for what it checks, prints "ok: ..." and exits
0, or prints why it failed and exits 1.

  tabs                 the page tabs "1" to "6": roles, names, states, actions
  address PREFIX       the address field: an entry whose text starts so
  button NAME          a push button of that name that can be pressed
  dialog TITLE TEXT    a dialog so named, with that text, "Deny" and "Allow"
  press NAME           presses the push button of that name (its action)
  press-in-tab TAB NAME  presses the push button of that name in the tab
  act TAB ACTION       does the tab's action of that name
  gone ROLE NAME       nothing of that role and name is left
  focused ROLE NAME    the focused object is of that role and name
  selected-text TEXT   the focused entry holds TEXT, all of it selected
  grab-focus ROLE NAME moves the keyboard focus there through its component
  listen READY HEARD...  prints READY once listening, then waits until it has
                       heard each of HEARD: "key:STRING" (a key pressed in the
                       window, seen by a keystroke listener), or an event type
                       with "=DETAIL" for what it must carry (an inserted or
                       removed text, the role of the object that moved)
"""
import os
import sys
import time

import pyatspi
from gi.repository import GLib

WAIT = float(os.environ.get("E2E_WAIT", "60"))


class NotYet(Exception):
    pass


def workspace():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "workspace":
            return app
    raise NotYet("the application is not on the accessibility bus")


def everything(accessible):
    yield accessible
    for child in accessible:
        if child is not None:
            yield from everything(child)


def find_all(role, name=None):
    return [a for a in everything(workspace())
            if a.getRoleName() == role and (name is None or a.name == name)]


def find(role, name):
    found = find_all(role, name)
    if len(found) != 1:
        raise NotYet(f"{len(found)} objects of role '{role}' named '{name}'")
    return found[0]


def states(accessible):
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def actions(accessible):
    action = accessible.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def press(accessible, name):
    action = accessible.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            if not action.doAction(i):
                raise NotYet(f"'{accessible.name}' refused to {name}")
            return
    raise NotYet(f"'{accessible.name}' offers no '{name}' but {actions(accessible)}")


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def check_tabs():
    # Panels 4 and 5 wait behind 3 in their group; 2 cannot be closed.
    for number in range(1, 7):
        tab = find("page tab", str(number))
        if tab.parent.getRoleName() != "page tab list":
            raise NotYet(f"tab {number} lies in a {tab.parent.getRoleName()}")
        selected = "selected" in states(tab)
        if selected != (number not in (4, 5)):
            raise NotYet(f"tab {number} is {'' if selected else 'not '}selected")
        if not {"selectable", "focusable"} <= states(tab):
            raise NotYet(f"tab {number} has the states {sorted(states(tab))}")
        wanted = ["select"] + (["close"] if number != 2 else [])
        if actions(tab)[:len(wanted)] != wanted:
            raise NotYet(f"tab {number} offers {actions(tab)}")
    return "the tabs 1 to 6 are page tabs in page tab lists, with their states and actions"


def check_address(prefix):
    entry = find("entry", "URL")
    text = text_of(entry)
    if not text.startswith(prefix):
        raise NotYet(f"the address field holds '{text}'")
    return f"the address field is an entry holding '{text}'"


def check_button(name):
    button = find("push button", name)
    if "press" not in actions(button) or "enabled" not in states(button):
        raise NotYet(f"'{name}' offers {actions(button)} with {sorted(states(button))}")
    return f"the '{name}' button can be pressed"


def check_dialog(title, text):
    dialog = find("dialog", title)
    parts = [(child.getRoleName(), child.name) for child in dialog]
    wanted = [("label", text), ("push button", "Deny"), ("push button", "Allow")]
    if parts != wanted:
        raise NotYet(f"the dialog holds {parts}")
    return f"the dialog '{title}' holds its text and its buttons"


def do_press(name):
    press(find("push button", name), "press")
    return f"pressed '{name}'"


def do_press_in_tab(tab, name):
    buttons = [child for child in find("page tab", tab) if child.name == name]
    if len(buttons) != 1:
        raise NotYet(f"tab {tab} holds {len(buttons)} buttons '{name}'")
    press(buttons[0], "press")
    return f"pressed '{name}' of tab {tab}"


def do_act(tab, action):
    press(find("page tab", tab), action)
    return f"did '{action}' on tab {tab}"


def check_gone(role, name):
    left = find_all(role, name)
    if left:
        raise NotYet(f"{len(left)} objects of role '{role}' named '{name}' are left")
    return f"no {role} '{name}' is left"


def focused():
    found = [a for a in everything(workspace()) if "focused" in states(a)]
    if len(found) != 1:
        raise NotYet(f"{len(found)} objects have the focus: {[a.name for a in found]}")
    return found[0]


def check_focused(role, name):
    accessible = focused()
    if (accessible.getRoleName(), accessible.name) != (role, name):
        raise NotYet(f"the focus is on the {accessible.getRoleName()} '{accessible.name}'")
    return f"the focus is on the {role} '{name}'"


def check_selected_text(text):
    entry = focused()
    content = entry.queryText()
    held = content.getText(0, -1)
    selections = [content.getSelection(i) for i in range(content.getNSelections())]
    if held != text or selections != [(0, len(text))]:
        raise NotYet(f"the focused {entry.getRoleName()} holds '{held}', selected {selections}")
    return f"the focused entry holds '{text}', all of it selected"


def do_grab_focus(role, name):
    if not find(role, name).queryComponent().grabFocus():
        raise NotYet(f"the {role} '{name}' refused the focus")
    return f"the {role} '{name}' was given the focus"


def detail_of(event):
    if event.type.startswith("object:text-changed"):
        return event.any_data
    return event.source.getRoleName()


def listen(ready, *heard):
    """Runs the bus's main loop until every one of heard came."""
    left = set(heard)
    registry = pyatspi.Registry

    def hear(what):
        if what in left:
            left.discard(what)
            print("heard:", what, flush=True)
        if not left:
            registry.stop()

    def on_key(event):
        hear(f"key:{event.event_string}")
        return False

    def on_event(event):
        hear(event.type)
        hear(f"{event.type}={detail_of(event)}")

    types = {h.split("=")[0] for h in heard if not h.startswith("key:")}
    for kind in types:
        registry.registerEventListener(on_event, kind)
    registry.registerKeystrokeListener(on_key, mask=pyatspi.allModifiers(),
                                       kind=(pyatspi.KEY_PRESSED_EVENT,))
    # The application learns of new listeners over the bus, a moment later.
    GLib.timeout_add(1000, lambda: print(ready, flush=True) and False)
    GLib.timeout_add(int(WAIT * 1000), registry.stop)
    registry.start()
    if left:
        raise NotYet(f"never heard {sorted(left)}")
    return f"heard {' '.join(heard)}"


STEPS = {
    "tabs": check_tabs,
    "address": check_address,
    "button": check_button,
    "dialog": check_dialog,
    "press": do_press,
    "press-in-tab": do_press_in_tab,
    "act": do_act,
    "gone": check_gone,
    "focused": check_focused,
    "selected-text": check_selected_text,
    "grab-focus": do_grab_focus,
}


def main():
    if sys.argv[1] == "listen":
        try:
            print("ok:", listen(*sys.argv[2:]))
            return 0
        except NotYet as error:
            print(f"FAIL: listen: {error}", file=sys.stderr)
            return 1
    step = STEPS[sys.argv[1]]
    deadline = time.monotonic() + WAIT
    while True:
        try:
            print("ok:", step(*sys.argv[2:]))
            return 0
        except (NotYet, LookupError) as error:
            why = error
        except Exception as error:  # the bus answers with errors while objects go
            why = f"{type(error).__name__}: {error}"
        if time.monotonic() > deadline:
            print(f"FAIL: {sys.argv[1]} {' '.join(sys.argv[2:])}: {why}", file=sys.stderr)
            return 1
        time.sleep(0.2)


if __name__ == "__main__":
    sys.exit(main())
