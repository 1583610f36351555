#!/usr/bin/env python3
"""A browser that speaks just enough of the DevTools pipe to open one page and
stream its frames. After the first resize it sends, as the real engine does
on a busy machine, a frame of the new size and then one captured from the
former layout (fitted into the new size, keeping its proportions), and
nothing more until the screencast starts again. Every command's method goes
to the file FAKE_BROWSER_LOG names."""

import base64
import json
import os
import struct
import zlib

commands = os.fdopen(3, "rb", buffering=0)
replies = os.fdopen(4, "wb", buffering=0)
log = open(os.environ["FAKE_BROWSER_LOG"], "a", encoding="utf-8")


def send(message):
    replies.write(json.dumps(message).encode() + b"\0")


def png(width, height):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    row = b"\0" + b"\x20\x40\x60" * width
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def frame(width, height):
    data = base64.b64encode(png(width, height)).decode()
    send({"method": "Page.screencastFrame", "sessionId": "S",
          "params": {"data": data, "sessionId": 1,
                     "metadata": {"deviceWidth": width, "deviceHeight": height}}})


sizes = []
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
        elif method == "Emulation.setDeviceMetricsOverride":
            sizes.append((command["params"]["width"], command["params"]["height"]))
        send(reply)
        if method == "Page.startScreencast":
            screencasts += 1
            width, height = sizes[-1]
            frame(width, height)
            if screencasts == 2:
                former_width, former_height = sizes[-2]
                scale = min(width / former_width, height / former_height)
                frame(round(former_width * scale), round(former_height * scale))
