#!/usr/bin/env python3
"""Compares the escapers with Python's own: xml.sax.saxutils.escape, html.escape,
html.unescape and quopri.decodestring, over random texts.

Usage: escape_differential.py DRIVER
"""
import html
import quopri
import random
import subprocess
import sys
import xml.sax.saxutils

rng = random.Random(25)


def plain_char(controls_allowed=False):
    kind = rng.randrange(10)
    if kind == 0:
        return rng.choice("\t\n\r")
    if kind == 1:
        return rng.choice("<>&\"'")
    if kind == 2:
        return chr(rng.randrange(0xA0, 0x100))
    if kind == 3:
        return chr(rng.randrange(0x100, 0xD800))
    if kind == 4:
        c = rng.randrange(0xE000, 0xFFFE)
        # U+FDD0-U+FDEF are noncharacters, which html.unescape drops.
        return chr(c if not 0xFDD0 <= c <= 0xFDEF else 0xE000)
    if kind == 5:
        c = rng.randrange(0x10000, 0x110000)
        return chr(c if c & 0xFFFE != 0xFFFE else 0x10000)
    if kind == 6 and controls_allowed:
        return chr(rng.choice([rng.randrange(1, 32), 0x7F, rng.randrange(0x80, 0xA0)]))
    return chr(rng.randrange(32, 127))


def text(n, **kw):
    return "".join(plain_char(**kw) for _ in range(rng.randrange(n)))


def ascii_text(n):
    return "".join(chr(rng.randrange(32, 127)) for _ in range(rng.randrange(n)))


def reference_text(n):
    parts = []
    for _ in range(rng.randrange(n)):
        k = rng.randrange(4)
        if k == 0:
            parts.append(rng.choice(["&amp;", "&lt;", "&gt;", "&quot;", "&apos;"]))
        elif k in (1, 2):
            while True:
                c = rng.choice([rng.randrange(0x20, 0x7F), rng.randrange(0xA0, 0xD800),
                                rng.randrange(0xE000, 0xFDD0), rng.randrange(0xFDF0, 0xFFFE),
                                rng.randrange(0x10000, 0x110000)])
                if c & 0xFFFE != 0xFFFE:
                    break
            parts.append("&#%d;" % c if k == 1 else "&#x%x;" % c)
        else:
            parts.append(plain_char().replace("&", "+"))
    return "".join(parts)


def qp_expected(t):
    out = []
    i = 0
    while i < len(t):
        c = t[i]
        if c == "\r":
            out.append(b"\r\n")
            if t[i + 1:i + 2] == "\n":
                i += 1
        else:
            out.append(bytes([ord(c)]) if ord(c) < 256 else b"?")
        i += 1
    return b"".join(out)


def main():
    driver = sys.argv[1]
    cases = []  # (operation, input text, check)
    for _ in range(300):
        t = text(40)
        quoted = xml.sax.saxutils.escape(t, {'"': "&quot;", "'": "&apos;"})
        cases.append(("xml", t, lambda out, e=quoted: out == e))
        cases.append(("xmlw", t, lambda out, e=quoted: out == e))
        cases.append(("html", t, lambda out, t=t: html.unescape(out) == t))
        cases.append(("htmlw", t, lambda out, t=t: html.unescape(out) == t))
        a = ascii_text(40)
        escaped = html.escape(a).replace("&#x27;", "'")
        cases.append(("html", a, lambda out, e=escaped: out == e))
        cases.append(("htmlw", a, lambda out, e=escaped: out == e))
        r = reference_text(20)
        unescaped = html.unescape(r)
        cases.append(("decode", r, lambda out, e=unescaped: out == e))
        cases.append(("decodew", r, lambda out, e=unescaped: out == e))
        q = text(200, controls_allowed=True)

        def qp_check(out, q=q):
            raw = out.encode("ascii")
            lines_ok = all(len(line) <= 76 for line in raw.split(b"\r\n"))
            return lines_ok and quopri.decodestring(raw) == qp_expected(q)
        cases.append(("qp", q, qp_check))

    lines = "".join("%s %s\n" % (op, t.encode("utf-8").hex()) for op, t, _ in cases)
    run = subprocess.run([driver], input=lines, capture_output=True, text=True, check=True)
    outputs = run.stdout.splitlines()
    if len(outputs) != len(cases):
        print("driver gave %d results for %d cases" % (len(outputs), len(cases)))
        return 1
    failures = 0
    for (op, t, check), out in zip(cases, outputs):
        result = bytes.fromhex(out).decode("utf-8", errors="surrogateescape")
        if not check(result):
            failures += 1
            if failures <= 10:
                print("%s differs for %r: got %r" % (op, t, result))
    print("%d cases, %d differences" % (len(cases), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
