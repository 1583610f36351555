"""What every fake browser of the tests shares: the DevTools pipe (commands
on fd 3, replies and events on fd 4, each a JSON text ended by a NUL byte),
one page target "T" attached as session "S", and every command's method
written to the file FAKE_BROWSER_LOG names."""

import json
import os

_replies = os.fdopen(4, "wb", buffering=0)


def send(message):
    _replies.write(json.dumps(message).encode() + b"\0")


def serve(answer):
    """Replies to every command until the pipe closes. answer(command, reply)
    may change the reply first; it returns True when it sent the reply itself."""
    commands = os.fdopen(3, "rb", buffering=0)
    log = open(os.environ["FAKE_BROWSER_LOG"], "a", encoding="utf-8")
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
            if not answer(command, reply):
                send(reply)
