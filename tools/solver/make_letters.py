#!/usr/bin/env python3
"""Builds the solver's English letter statistics: how likely each letter is after the one
to four letters before it in running English with the blanks and marks taken out, as a
text coded in groups of five letters (a patristocrat) is read.

    tools/solver/make_letters.py              writes build/language/english.wlgr
    tools/solver/make_letters.py --if-stale   the same, only when the header says it was
                                              made by another generator or from other
                                              package versions (what the build runs)
    tools/solver/make_letters.py --verify     exits 1 (77 without dpkg-query) when so
--output FILE names another file.

The letters are those of the texts make_language.py reads for the English table, with the
same weights (the held-out quarter of the fortunes stays out: the benchmarks draw their
quotations from it); a text's letters run on across its blanks and lines, never from one
text into the next.

The file is little-endian; see src/solver/letter_statistics.cpp for the reader:
    "WLGR" u32 version, u32 body_offset  the header as in the English table (generator
                                         sha256 of this script and make_language.py, package
                                         NAME VERSION lines, checksum sha256 of the body)
    the body:
    u32 orders                           5
    u16 order1[26], order2[26^2], ... order5[26^5]
        -log p(last letter | the letters before it) * 256, indexed by the letters (a = 0)
        in base 26, the first letter the most significant; interpolated (Witten-Bell) with
        the order below.
"""
import argparse
import collections
import fcntl
import hashlib
import math
import os
import struct
import sys

import make_language

OUTPUT = os.path.join(make_language.ROOT, "build", "language", "english.wlgr")
VERSION = 1
ORDERS = 5
SCALE = 256
GENERATOR_SOURCES = [os.path.abspath(__file__), os.path.abspath(make_language.__file__)]
LETTERS = "abcdefghijklmnopqrstuvwxyz"
# Everything but a letter goes; "|" parts one text from the next.
KEEP = str.maketrans({chr(c): None for c in range(128) if not chr(c).isalpha()})


def letter_runs():
    """{weight: the texts' letters in lower case, one text after another parted by |}."""
    runs = collections.defaultdict(list)
    for weight, text in make_language.corpus_texts():
        letters = "".join(c for c in text.lower().translate(KEEP) if "a" <= c <= "z")
        if letters:
            runs[weight].append(letters)
    return {weight: "|".join(texts) for weight, texts in runs.items()}


def count_grams():
    """Weighted counts of the five-letter grams and of the shorter ones at a text's start
    (so that every order's counts add up as the grams of that length)."""
    counts = [collections.Counter() for _ in range(ORDERS + 1)]
    for weight, joined in sorted(letter_runs().items()):
        fives = collections.Counter(joined[i:i + ORDERS] for i in range(len(joined) - ORDERS + 1))
        for gram, c in fives.items():
            if "|" not in gram:
                counts[ORDERS][gram] += c * weight
        # The grams shorter than five: each is the end of a longer one (added below) but
        # the one that opens a text.
        for text in joined.split("|"):
            for n in range(1, min(ORDERS, len(text) + 1)):
                counts[n][text[:n]] += weight
    for n in range(ORDERS - 1, 0, -1):
        for gram, c in counts[n + 1].items():
            counts[n][gram[1:]] += c
    return counts


def tables(counts):
    """The orders' -log p * SCALE tables, each a list indexed as the file's."""
    out = []
    total = sum(counts[1].values())
    lower = [(counts[1].get(c, 0) + 1) / (total + 26) for c in LETTERS]
    out.append(lower)
    for n in range(2, ORDERS + 1):
        context_total = collections.Counter()
        context_types = collections.Counter()
        for gram, c in counts[n].items():
            context_total[gram[:-1]] += c
            context_types[gram[:-1]] += 1
        size = 26 ** n
        probs = [0.0] * size
        for h in range(26 ** (n - 1)):
            shorter = h % (26 ** (n - 2)) if n > 2 else 0  # the context less its first letter
            base = shorter * 26
            context = "".join(LETTERS[(h // 26 ** k) % 26] for k in range(n - 2, -1, -1))
            c_total = context_total.get(context, 0)
            t = context_types.get(context, 0)
            start = h * 26
            if c_total == 0:
                probs[start:start + 26] = lower[base:base + 26]
                continue
            denominator = c_total + t
            grams = counts[n]
            for i, letter in enumerate(LETTERS):
                probs[start + i] = (grams.get(context + letter, 0) + t * lower[base + i]) / denominator
        out.append(probs)
        lower = probs
    return [[min(65535, int(round(-math.log(p) * SCALE))) for p in probs] for probs in out]


def build():
    body = bytearray(struct.pack("<I", ORDERS))
    for order in tables(count_grams()):
        body += struct.pack("<%dH" % len(order), *order)
    return bytes(body)


def table(body, versions, generator):
    lines = ["generator sha256 " + generator]
    lines += ["package %s %s" % (name, versions[name]) for name in make_language.PACKAGES]
    lines.append("checksum sha256 " + hashlib.sha256(body).hexdigest())
    text = "".join(line + "\n" for line in lines).encode("ascii")
    body_offset = (12 + len(text) + 7) // 8 * 8
    return b"WLGR" + struct.pack("<II", VERSION, body_offset) + text + b"\0" * (body_offset - 12 - len(text)) + body


def stale_reasons(path, versions, generator):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return ["it is missing"]
    if len(data) < 12 or data[:4] != b"WLGR" or struct.unpack_from("<I", data, 4)[0] != VERSION:
        return ["it is no letter table of version %d" % VERSION]
    # The English table's header has the same lines: its reader checks them.
    header = make_language.read_header(b"WLNG" + struct.pack("<I", make_language.VERSION) + data[8:])
    if header is None:
        return ["its header is damaged"]
    made_by, made_from, checksum, body = header
    reasons = []
    if made_by != generator:
        reasons.append("another version of the generator made it")
    for name in make_language.PACKAGES:
        if made_from.get(name) != versions.get(name):
            reasons.append("it was made from %s %s, and %s is installed"
                           % (name, made_from.get(name, "(none)"), versions.get(name, "none")))
    if hashlib.sha256(body).hexdigest() != checksum:
        reasons.append("its checksum does not match its contents")
    return reasons


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    modes = parser.add_mutually_exclusive_group()
    modes.add_argument("--if-stale", action="store_true", help="make the file only when it is out of date")
    modes.add_argument("--verify", action="store_true", help="exit 1 when the file is out of date")
    parser.add_argument("--output", default=OUTPUT, help="the file (default: %(default)s)")
    args = parser.parse_args()
    generator = make_language.generator_digest(GENERATOR_SOURCES)
    if args.verify:
        import shutil
        if shutil.which("dpkg-query") is None:
            return 77
        reasons = stale_reasons(args.output, make_language.installed_versions(), generator)
        if reasons:
            print("%s is out of date: %s; rebuild it" % (args.output, "; ".join(reasons)), file=sys.stderr)
            return 1
        return 0
    versions = make_language.required_versions()
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(os.path.join(os.path.dirname(os.path.abspath(args.output)), ".letters.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if args.if_stale:
            reasons = stale_reasons(args.output, versions, generator)
            if not reasons:
                return 0
            print("%s: made anew (about a minute): %s" % (args.output, "; ".join(reasons)), file=sys.stderr)
        make_language.write_atomically(args.output, table(build(), versions, generator))
    return 0


if __name__ == "__main__":
    sys.exit(main())
