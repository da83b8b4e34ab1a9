#!/usr/bin/env python3
"""Compares percent-encoding and the file-URL conversions with Python's own:
PercentEncode against urllib.parse.quote with each mode's safe set,
PercentDecode against urllib.parse.unquote_to_bytes, and file URLs against
nturl2path.

The generated inputs stay where the two are meant to agree:
- decoding sees only well-formed escapes other than %00 (malformed escapes
  are dropped here and kept by unquote; %00 is kept here on purpose), and in
  the wide strings escapes of whole UTF-8 characters only;
- pathname2url is compared on drive paths with an upper-case drive letter
  and no trailing separator (it upper-cases the letter and drops a trailing
  separator), of names made of letters, digits, blanks, non-ASCII and "_.-~";
  it writes UNC paths with four slashes, so those go only the other way:
- url2pathname of our URL after "file:" must give back drive and UNC paths,
  whose names may also hold '%'.

Usage: url_differential.py DRIVER
"""
import nturl2path
import random
import subprocess
import sys
import urllib.parse

rng = random.Random(27)

SAFE = {
    0: "!#$&'()*+,-./:;=?@[\\]_~",
    1: "!'()*-.[\\]_~",
    2: "!'()*-.[]_~",
}
ALPHABET = [chr(c) for c in range(0x20, 0x7F)] + ["\t", "\n", "\x7f", "\x01",
                                                   "\u00e9", "\u00ff", "\u4e2d",
                                                   "\U0001f600", "\u20ac"]
NAME_CHARS = list("abcXYZ019 _.-~") + ["\u00e9", "\u4e2d", "\U0001f600"]


def random_text(alphabet, longest):
    return "".join(rng.choice(alphabet) for _ in range(rng.randrange(0, longest)))


def escaped_text():
    """Text with well-formed escapes (never %00), whole UTF-8 characters."""
    out = ""
    for _ in range(rng.randrange(0, 10)):
        kind = rng.randrange(4)
        if kind == 0:
            out += rng.choice("abc /\\~+")
        elif kind == 1:
            byte = rng.randrange(1, 0x80)
            out += "%" + format(byte, "02X" if rng.randrange(2) else "02x")
        elif kind == 2:
            out += "".join("%%%02X" % b for b in rng.choice("\u00e9\u4e2d\U0001f600").encode())
        else:
            out += rng.choice(["\u00e9", "\u4e2d", "\U0001f600"])
    return out


def name(extra=""):
    chars = NAME_CHARS + list(extra)
    text = random_text(chars, 8).strip(" ")
    return text or "n"


def drive_path(extra=""):
    return rng.choice("CDZ") + ":\\" + "\\".join(name(extra) for _ in range(rng.randrange(1, 4)))


def unc_path(extra=""):
    return "\\\\" + "srv" + "\\" + "\\".join(name(extra) for _ in range(rng.randrange(1, 4)))


def hexof(text):
    return text.encode("utf-8").hex()


def main():
    driver = sys.argv[1]
    cases = []  # (what, line, expected answer)
    for _ in range(2000):
        text = random_text(ALPHABET, 16)
        mode = rng.randrange(3)
        want = urllib.parse.quote(text, safe=SAFE[mode]).encode().hex()
        cases.append((f"quote {text!r} mode {mode}", f"enc {mode} {hexof(text)}", want))
    for _ in range(2000):
        text = escaped_text()
        want = urllib.parse.unquote_to_bytes(text).hex()
        cases.append((f"unquote {text!r}", f"dec {hexof(text)}", want))
    for _ in range(1000):
        path = drive_path()
        want = ("file:" + nturl2path.pathname2url(path)).encode().hex()
        cases.append((f"pathname2url {path!r}", f"url {hexof(path)}", want))
    urls = []
    for _ in range(1000):
        path = drive_path("%") if rng.randrange(2) else unc_path("%")
        urls.append(path)
        cases.append((f"url of {path!r}", f"url {hexof(path)}", None))
    lines = "".join(line + "\n" for _, line, _ in cases)
    out = subprocess.run([driver], input=lines, capture_output=True, text=True, check=True)
    got = out.stdout.splitlines()
    failures = 0

    def fail(message):
        nonlocal failures
        failures += 1
        if failures <= 20:
            print(message)

    for (what, _, want), have in zip(cases, got):
        if have == "!":
            fail(f"{what}: narrow and wide results differ")
        elif want is None:
            url = bytes.fromhex(have).decode("utf-8")
            path = urls.pop(0)
            if not url.startswith("file:"):
                fail(f"{what}: no file URL: {url!r}")
            elif nturl2path.url2pathname(url[len("file:"):]) != path:
                fail(f"{what}: url2pathname of {url!r} gives "
                     f"{nturl2path.url2pathname(url[len('file:'):])!r}")
        elif have != want:
            fail(f"{what}: expected {bytes.fromhex(want)!r}, got {bytes.fromhex(have)!r}")
    if len(got) != len(cases):
        fail(f"driver answered {len(got)} of {len(cases)} lines")
    print(f"{len(cases)} cases, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
