#!/usr/bin/env python3
"""A browser that speaks just enough of the DevTools pipe to open one page and
stream its frames. After the first resize it sends, as the real engine does
on a busy machine, a frame captured from the former layout (fitted into the
new size, keeping its proportions), and nothing more until the screencast
starts again. FAKE_BROWSER_STALE says when: "after" a frame of the new size
that follows the screencast's start, or "before" the start is answered (a
frame of the former screencast, or one the application sees only then)."""

import base64
import os
import struct
import time
import zlib

from fake_browser import send, serve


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


def answer(command, reply):
    global screencasts
    method = command["method"]
    if method == "Emulation.setDeviceMetricsOverride":
        sizes.append((command["params"]["width"], command["params"]["height"]))
    if method != "Page.startScreencast":
        return False
    screencasts += 1
    width, height = sizes[-1]
    if screencasts != 2:
        send(reply)
        frame(width, height)
        return True
    former_width, former_height = sizes[-2]
    scale = min(width / former_width, height / former_height)
    if os.environ["FAKE_BROWSER_STALE"] == "before":
        frame(round(former_width * scale), round(former_height * scale))
        # Time for the application to see the frame before the answer.
        time.sleep(0.2)
        send(reply)
    else:
        send(reply)
        frame(width, height)
        frame(round(former_width * scale), round(former_height * scale))
    return True


serve(answer)
