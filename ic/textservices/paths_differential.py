#!/usr/bin/env python3
"""Compares the path normaliser with Python's ntpath.normpath, and PathsEqual
with full normalisation against ntpath.normcase(ntpath.normpath(...)), over
random drive paths of names, '.' and '..' joined by backslash runs.

Usage: paths_differential.py DRIVER
"""
import ntpath
import random
import subprocess
import sys

rng = random.Random(26)
SEGMENTS = ["a", "b", "Dir", "x.y", "a.", "...", ".", "..", "..", "."]


def random_path():
    parts = [rng.choice(SEGMENTS) for _ in range(rng.randrange(0, 8))]
    out = "C:\\"
    for i, part in enumerate(parts):
        if i:
            out += "\\" * rng.choice([1, 1, 1, 2, 3])
        out += part
    return out


def variant(path):
    kind = rng.randrange(4)
    if kind == 0:
        return path.upper()
    if kind == 1:
        return path.replace("\\", "\\.\\", 1)
    if kind == 2:
        # Appended as a segment: a second separator right after "C:\\" would
        # make the drive a host ("C:\\\\x"), which ntpath reads differently.
        return path + ("x\\.." if path.endswith("\\") else "\\x\\..")
    return random_path()


def main():
    driver = sys.argv[1]
    cases = []
    for _ in range(3000):
        path = random_path()
        cases.append(("norm", path, None, ntpath.normpath(path)))
        other = variant(path)
        same = ntpath.normcase(ntpath.normpath(path)) == ntpath.normcase(ntpath.normpath(other))
        cases.append(("eq", path, other, "1" if same else "0"))
    lines = "".join(f"{op} {a} {b or ''}\n" for op, a, b, _ in cases)
    out = subprocess.run([driver], input=lines, capture_output=True, text=True, check=True)
    got = out.stdout.splitlines()
    failures = 0
    for (op, a, b, want), have in zip(cases, got):
        if have != want:
            failures += 1
            if failures <= 20:
                print(f"{op} {a!r} {b!r}: expected {want!r}, got {have!r}")
    if len(got) != len(cases):
        print(f"driver answered {len(got)} of {len(cases)} lines")
        failures += 1
    print(f"{len(cases)} cases, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
