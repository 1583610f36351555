#!/usr/bin/env python3
"""A browser that speaks just enough of the DevTools pipe to open one page,
and then refuses the first screencast restart the way a page between two
documents does (a navigation moving it to a new renderer), telling of the
new document's commit before or after the refusal as FAKE_BROWSER_COMMIT
says. Every command's method goes to the file FAKE_BROWSER_LOG names."""

import json
import os

commands = os.fdopen(3, "rb", buffering=0)
replies = os.fdopen(4, "wb", buffering=0)
commit_first = os.environ["FAKE_BROWSER_COMMIT"] == "before"
log = open(os.environ["FAKE_BROWSER_LOG"], "a", encoding="utf-8")


def send(message):
    replies.write(json.dumps(message).encode() + b"\0")


COMMIT = {
    "method": "Page.frameNavigated",
    "sessionId": "S",
    "params": {"frame": {"id": "T", "url": "https://next.test/"}},
}
screencasts = 0
pending = b""
while chunk := commands.read(65536):
    pending += chunk
    while b"\0" in pending:
        text, pending = pending.split(b"\0", 1)
        command = json.loads(text)
        method = command["method"]
        log.write(method + "\n")
        log.flush()
        reply = {"id": command["id"], "result": {}}
        if "sessionId" in command:
            reply["sessionId"] = command["sessionId"]
        if method == "Target.createTarget":
            reply["result"] = {"targetId": "T"}
        elif method == "Target.attachToTarget":
            reply["result"] = {"sessionId": "S"}
        elif method == "Page.startScreencast":
            screencasts += 1
            if screencasts == 2:
                del reply["result"]
                reply["error"] = {"code": -32000, "message": "Not attached to an active page"}
                for message in (COMMIT, reply) if commit_first else (reply, COMMIT):
                    send(message)
                continue
        send(reply)
