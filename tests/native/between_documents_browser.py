#!/usr/bin/env python3
"""A browser that speaks just enough of the DevTools pipe to open one page,
and then refuses the first screencast restart the way a page between two
documents does (a navigation moving it to a new renderer), telling of the
new document's commit before or after the refusal as FAKE_BROWSER_COMMIT
says."""

import os

from fake_browser import send, serve

commit_first = os.environ["FAKE_BROWSER_COMMIT"] == "before"
COMMIT = {
    "method": "Page.frameNavigated",
    "sessionId": "S",
    "params": {"frame": {"id": "T", "url": "https://next.test/"}},
}
screencasts = 0


def answer(command, reply):
    global screencasts
    if command["method"] != "Page.startScreencast":
        return False
    screencasts += 1
    if screencasts != 2:
        return False
    del reply["result"]
    reply["error"] = {"code": -32000, "message": "Not attached to an active page"}
    for message in (COMMIT, reply) if commit_first else (reply, COMMIT):
        send(message)
    return True


serve(answer)
