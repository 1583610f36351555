#!/usr/bin/env python3
"""Finds things in a screenshot by their pixels, for the end-to-end tests.

Usage: screen.py QUERY SHOT ARGS... ; prints the answer on one line, or exits
with status 1 when the thing is not there. Regions are X Y W H in pixels,
colours RRGGBB with a tolerance per channel (the browser's frames are JPEG
pictures, so a page's colours come back only near what the page drew).

  count SHOT RRGGBB TOL X Y W H   pixels near the colour in the region
  box   SHOT RRGGBB TOL X Y W H   bounding box (X Y W H) of those pixels
  bar   SHOT RRGGBB TOL X Y W H   the widest solid block of the colour: the
                                  longest run in a row, grown up and down
                                  over the rows that run on below it (X Y W H)
  runs  SHOT RRGGBB TOL X Y H     vertical runs of the colour down the strip
                                  of 6 pixels right of X, from Y, as
                                  START:LENGTH pairs
  ink   SHOT X Y W H              bounding box of the light pixels (text on a
                                  dark page)
  diff  SHOT OTHER TOL X Y W H    pixels that differ by more than TOL
"""
import os
import subprocess
import sys

CONVERT = os.environ.get("E2E_CONVERT", "convert")
# The width of the strip that runs look at: the mean of a few pixels side by
# side is the colour that the page drew, where single pixels near text carry
# JPEG noise.
STRIP = 6


class Shot:
    def __init__(self, path):
        ppm = subprocess.run([CONVERT, path, "-depth", "8", "ppm:-"], check=True,
                             capture_output=True).stdout
        magic, size, depth, self.data = ppm.split(b"\n", 3)
        if magic != b"P6" or depth != b"255":
            raise ValueError(f"{path}: not an 8-bit RGB picture")
        self.width, self.height = map(int, size.split())

    def clip(self, x, y, w, h):
        x0, y0 = max(0, x), max(0, y)
        return x0, y0, min(self.width, x + w), min(self.height, y + h)

    def mean(self, x, y, width):
        i = (y * self.width + x) * 3
        row = self.data[i : i + 3 * width]
        return bytes(sum(row[c::3]) // width for c in range(3))

    def rgb(self, x, y):
        i = (y * self.width + x) * 3
        return self.data[i : i + 3]


def matcher(colour, tolerance):
    # One lookup per channel: the queries look at hundreds of thousands of
    # pixels, and the tests poll them.
    tol = int(tolerance)
    r, g, b = ([abs(v - c) <= tol for v in range(256)] for c in bytes.fromhex(colour))
    return lambda p: r[p[0]] and g[p[1]] and b[p[2]]


def points(shot, region, test):
    x0, y0, x1, y1 = shot.clip(*region)
    return [(x, y) for y in range(y0, y1) for x in range(x0, x1) if test(shot.rgb(x, y))]


def bounding_box(found):
    if not found:
        return None
    xs = [x for x, _ in found]
    ys = [y for _, y in found]
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def longest_run(shot, y, x0, x1, test):
    best, start = (0, 0), None
    for x in range(x0, x1 + 1):
        if x < x1 and test(shot.rgb(x, y)):
            start = x if start is None else start
        elif start is not None:
            best = max(best, (x - start, start))
            start = None
    return best


def bar(shot, region, test):
    x0, y0, x1, y1 = shot.clip(*region)
    length, start, row = max(longest_run(shot, y, x0, x1, test) + (y,) for y in range(y0, y1))
    if length == 0:
        return None
    # A row belongs to the block while both ends of the run are the colour:
    # text on a button or in a dialog leaves gaps only inside. The ends lie
    # a little inside, past the antialiased edge; rounded corners end the
    # block a few pixels early.
    ends = [*range(start + 2, start + 6), *range(start + length - 6, start + length - 2)]

    def solid(y):
        return all(test(shot.rgb(x, y)) for x in ends)

    top, bottom = row, row
    while top > y0 and solid(top - 1):
        top -= 1
    while bottom + 1 < y1 and solid(bottom + 1):
        bottom += 1
    return start, top, length, bottom - top + 1


def runs(shot, x, y, h, test):
    found, start, end = [], None, min(shot.height, y + h)
    for row in range(y, end + 1):
        if row < end and test(shot.mean(x, row, STRIP)):
            start = row if start is None else start
        elif start is not None:
            found.append(f"{start}:{row - start}")
            start = None
    return " ".join(found) or None


def light(p):
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] > 128


def main(query, path, *args):
    shot = Shot(path)
    if query == "count":
        return len(points(shot, map(int, args[2:6]), matcher(args[0], args[1])))
    if query == "box":
        return bounding_box(points(shot, map(int, args[2:6]), matcher(args[0], args[1])))
    if query == "bar":
        return bar(shot, map(int, args[2:6]), matcher(args[0], args[1]))
    if query == "runs":
        return runs(shot, *map(int, args[2:5]), matcher(args[0], args[1]))
    if query == "ink":
        return bounding_box(points(shot, map(int, args[0:4]), light))
    if query == "diff":
        other, tol = Shot(args[0]), int(args[1])
        return sum(any(abs(a - b) > tol for a, b in zip(shot.rgb(x, y), other.rgb(x, y)))
                   for x, y in points(shot, map(int, args[2:6]), lambda p: True))
    raise SystemExit(f"unknown query {query}\n{__doc__}")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    answer = main(*sys.argv[1:])
    if answer is None:
        sys.exit(1)
    print(" ".join(map(str, answer)) if isinstance(answer, tuple) else answer)
