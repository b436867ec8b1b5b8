#!/usr/bin/env python3
"""Builds the solver's English language table from Debian's word lists and text corpora.

    tools/solver/make_language.py                 writes src/solver/data/english.wlng
    tools/solver/make_language.py --check         exits 1 when that file is out of date
    tools/solver/make_language.py --quotations N  prints N held-out quotations, one a line
                                                  (the solver benchmark's puzzles)

Sources (Debian packages): wamerican-small, wamerican, wamerican-large, wamerican-huge
(the words and their frequency classes), fortunes (quotations), fortune-anarchism and
fortunes-bofh-excuses (more of them), bible-kjv (its `bible` program prints the King James
text), wordnet-base (glosses and examples), dict-gcide, dict-jargon and dict-foldoc
(dictionary texts). A quarter of the fortunes package's fortunes, chosen by a checksum of
their text, are held out of the statistics: the solver's benchmark draws its quotations
from them, and a text of the other sources that reads as one of them is left out too.

The file is little-endian, 4-byte aligned; see src/solver/language.cpp for the reader:
    "WLNG" u32 version, u32 word_count, u32 pool_bytes, u32 pair_count
    u32 word_offsets[word_count + 1]     into the pool, words sorted by bytes
    f32 word_logp[word_count]            natural log of the word's probability
    f32 name_logp[word_count]            the same among the names of attributions ("-- Mark Twain")
    u32 by_pattern[word_count]           word ids sorted by pattern, most likely first
    u64 pair_keys[pair_count]            (first id << 32 | second id), sorted; 8-aligned
    f32 pair_bonus[pair_count]           log of the word-pair model's gain over the unigram
    f32 pair_miss                        the same for a pair never seen
    f32 start_bonus[word_count]          log of how much likelier the word is first in a part of
                                         the text (between marks other than blanks, ' and -)
    f32 end_bonus[word_count]            the same for last in a part
    f32 initial_logp[26]                 natural log of each letter's probability as an initial of a
                                         name in an attribution ("-- J. M. Barrie")
    u16 quadgrams[27^4]                  -log p(letter | three before) * 256 within a word, letters a-z,
                                         26 = gap (three before the word, one after)
    pool                                 the words' bytes
"""
import argparse
import collections
import glob
import gzip
import math
import os
import re
import struct
import subprocess
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUTPUT = os.path.join(ROOT, "src", "solver", "data", "english.wlng")
VERSION = 3

DICTS = [  # file, pseudo-count for a word of that class that the corpora never show
    ("/usr/share/dict/american-english-small", 3.0),
    ("/usr/share/dict/american-english", 1.0),
    ("/usr/share/dict/american-english-large", 0.3),
]
HUGE = "/usr/share/dict/american-english-huge"
FORTUNES = "/usr/share/games/fortunes"
SKIPPED_FORTUNE_FILES = {"art", "ascii-art"}
# Fortune files of other packages: statistics only, never benchmark quotations.
EXTRA_FORTUNE_FILES = {"anarchism": 1.0, "bofh-excuses": 1.0}
DICTD = "/usr/share/dictd"
DICTD_WEIGHTS = {"gcide": 0.25, "jargon": 0.5, "foldoc": 0.5}
WORDNET = "/usr/share/wordnet"
# Corpus weights: the King James text is large and old-fashioned, so it counts for less.
BIBLE_WEIGHT = 0.3
WORDNET_WEIGHT = 0.5
PAIR_LAMBDA = 0.6
# Word pairs seen once in a quotation, or twice in the weighted texts, are kept: the rarer
# pairs are what tells "wake him" from "wave him".
PAIR_MIN_COUNT = 0.45
WORD_RE = re.compile(r"[a-z]+(?:'[a-z]+)*")
CLAUSE_RE = re.compile(r"[.!?;:()\"]|--|\n\s*\n")
# The parts that the solver reads a text in: between any two marks other than blanks,
# apostrophes and hyphens, as a board separates its words.
PART_RE = re.compile(r"[^a-z'\s-]+|--|\n\s*\n")
EDGE_LAMBDA = 0.6


def fortunes(extra=False):
    """Every fortune of the fortunes package (or, with `extra`, of the other fortune
    packages) as (file, text), in a fixed order."""
    for path in sorted(glob.glob(os.path.join(FORTUNES, "*"))):
        name = os.path.basename(path)
        if "." in name or name in SKIPPED_FORTUNE_FILES or not os.path.isfile(path):
            continue
        if (name in EXTRA_FORTUNE_FILES) != extra:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for text in f.read().split("\n%\n"):
                text = text.strip("%\n")
                if text.strip():
                    yield name, text


def held_out(text):
    return zlib.crc32(text.encode("utf-8")) % 4 == 0


def quotation(text):
    """A fortune as a one-line quotation as a newspaper would print it, or None when it is
    not one (art, dialogue, chat logs, program code, ...)."""
    if any(ord(c) > 126 or (ord(c) < 32 and c not in "\n\t") for c in text):
        return None
    if re.search(r"[<>{}\[\]#*/\\|_=~@^`$%&+]", text):
        return None
    lines = text.split("\n")
    attribution = ""
    m = re.match(r"^\s*--\s*(.+?)\s*$", lines[-1])
    if m:
        attribution = m.group(1)
        lines = lines[:-1]
    body = " ".join(" ".join(lines).split())
    if not body or re.search(r"[A-Za-z]+:\s", body[:12]) or "  " in body:
        return None
    # Keep the attribution's name only (up to the first comma or bracket).
    attribution = re.split(r"[,(\[]", attribution)[0].strip()
    full = body + (" -- " + attribution if attribution else "")
    letters = sum(c.isalpha() for c in full)
    if not 20 <= len(full) <= 120 or letters < 12:
        return None
    return full


def attribution_names():
    """How often each word stands in the attribution line of a corpus fortune."""
    names = collections.Counter()
    for _, text in fortunes():
        if held_out(text):
            continue
        m = re.match(r"^\s*--\s*(.+?)\s*$", text.split("\n")[-1])
        if m:
            names.update(WORD_RE.findall(re.split(r"[,(\[]", m.group(1))[0].lower()))
    return names


def attribution_initials():
    """How often each letter stands as an initial ("J. M. Barrie") in the attribution line
    of a corpus fortune."""
    initials = collections.Counter()
    for _, text in fortunes():
        if held_out(text):
            continue
        m = re.match(r"^\s*--\s*(.+?)\s*$", text.split("\n")[-1])
        if m:
            initials.update(re.findall(r"\b([a-z])\.", re.split(r"[,(\[]", m.group(1))[0].lower()))
    return initials


def capitalized_entries():
    """Words that the lists spell with a capital (names, mostly), with the pseudo-count of
    their list."""
    found = {}
    for path, pseudo in DICTS + [(HUGE, 0.1)]:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                w = line.strip()
                if w[:1].isupper() and WORD_RE.fullmatch(w.lower()):
                    found.setdefault(w.lower(), pseudo)
    return found


DICTIONARY_MARKUP_RE = re.compile(r"\\[^\\\n]*\\|\[[^\]]*\]|<[^>]*>|\S+[@/.]\S+")


def dictionary_prose(paragraph):
    """A dictionary's paragraph without what is no prose: GCIDE's pronunciations
    (\\Al*ta"ic\\, whose syllables would count as words), etymologies in brackets,
    addresses and file names."""
    return DICTIONARY_MARKUP_RE.sub(" ", paragraph)


def corpus_texts():
    """(weight, text) of every text the statistics are built from."""
    benchmark = set()
    for _, text in fortunes():
        if held_out(text):
            benchmark.add(quotation(text))
        else:
            yield 1.0, text
    for name, text in fortunes(extra=True):
        if quotation(text) not in benchmark or quotation(text) is None:
            yield EXTRA_FORTUNE_FILES[name], text
    for name, weight in DICTD_WEIGHTS.items():
        with gzip.open(os.path.join(DICTD, name + ".dict.dz"), "rt", encoding="utf-8", errors="replace") as f:
            text = f.read()
        for paragraph in text.split("\n\n"):
            if quotation(paragraph) not in benchmark or quotation(paragraph) is None:
                yield weight, dictionary_prose(paragraph)
    bible = subprocess.run(["bible", "-f", "Gen1:1-Rev22:21"], capture_output=True, text=True, check=True)
    for line in bible.stdout.splitlines():
        yield BIBLE_WEIGHT, line.split(" ", 1)[1] if " " in line else line
    for part in ("adj", "adv", "noun", "verb"):
        with open(os.path.join(WORDNET, "data." + part), encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("  ") or "|" not in line:
                    continue
                yield WORDNET_WEIGHT, line.split("|", 1)[1]


def pattern(word):
    seen = {}
    out = []
    for c in word:
        if "a" <= c <= "z":
            if c not in seen:
                seen[c] = chr(ord("A") + len(seen))
            out.append(seen[c])
        else:
            out.append(c)
    return "".join(out)


def read_dict(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            w = line.strip().lower()
            if w and WORD_RE.fullmatch(w):
                yield w


def collect():
    """Word counts, word-pair counts and letter four-gram counts of the weighted texts."""
    counts = collections.Counter()
    pairs = collections.Counter()
    grams = collections.Counter()
    edges = collections.Counter()  # ("<", word): a part's first word; (word, ">"): its last
    for weight, text in corpus_texts():
        text = text.lower().replace("\u2019", "'")
        for part in PART_RE.split(text):
            words = WORD_RE.findall(part)
            if words:
                edges[("<", words[0])] += weight
                edges[(words[-1], ">")] += weight
        for clause in CLAUSE_RE.split(text):
            words = WORD_RE.findall(clause)
            prev = None
            for w in words:
                counts[w] += weight
                if prev is not None:
                    pairs[(prev, w)] += weight
                prev = w
            for w in words:  # each word on its own: the grams score words outside the dictionary
                padded = "   " + w.replace("'", "") + " "
                for i in range(len(padded) - 3):
                    grams[padded[i:i + 4]] += weight
    return counts, pairs, grams, edges


def build():
    counts, pairs, grams, edges = collect()

    prior = {}
    for path, pseudo in DICTS:
        for w in read_dict(path):
            prior.setdefault(w, pseudo)
    for w in read_dict(HUGE):  # the rarest class only where the corpora show the word
        if w not in prior and counts[w] >= 1:
            prior[w] = 0.1
    for w, c in counts.items():  # frequent corpus words missing from the lists
        if w not in prior and c >= 5 and len(w) > 1:
            prior[w] = 0.1
    # One-letter words: only "a" and "i" (the lists hold every letter).
    for c in "bcdefghjklmnopqrstuvwxyz":
        prior.pop(c, None)

    names = attribution_names()
    name_prior = capitalized_entries()
    for w, c in names.items():  # names of attributions missing from the lists
        if w not in prior and c >= 2 and len(w) > 1:
            prior[w] = 0.1

    mass = {w: counts[w] + p for w, p in prior.items()}
    total = sum(mass.values())
    words = sorted(prior, key=lambda w: w.encode())
    ids = {w: i for i, w in enumerate(words)}
    logp = [math.log(mass[w] / total) for w in words]
    # A name: seen in attributions, or spelt with a capital in the lists; other words
    # (initials, "anonymous", ...) keep a small share.
    name_mass = {w: names.get(w, 0) + name_prior.get(w, 0.0) + 0.01 * mass[w] / total * 1e4 for w in words}
    name_total = sum(name_mass.values())
    name_logp = [math.log(name_mass[w] / name_total) for w in words]
    by_pattern = sorted(range(len(words)), key=lambda i: (pattern(words[i]).encode(), -logp[i], words[i]))

    pair_list = []
    for (a, b), c in pairs.items():
        if c < PAIR_MIN_COUNT or a not in ids or b not in ids:
            continue
        p_bi = c / mass[a]
        p_uni = mass[b] / total
        bonus = math.log(PAIR_LAMBDA * p_bi + (1 - PAIR_LAMBDA) * p_uni) - math.log(p_uni)
        pair_list.append(((ids[a] << 32) | ids[b], bonus))
    pair_list.sort()
    pair_miss = math.log(1 - PAIR_LAMBDA)
    # How much likelier a word is at the start (or end) of a part than anywhere.
    part_count = sum(c for (a, _), c in edges.items() if a == "<")
    start_bonus, end_bonus = [], []
    for w in words:
        p_uni = mass[w] / total
        start_bonus.append(math.log(EDGE_LAMBDA * edges[("<", w)] / part_count + (1 - EDGE_LAMBDA) * p_uni) - math.log(p_uni))
        end_bonus.append(math.log(EDGE_LAMBDA * edges[(w, ">")] / part_count + (1 - EDGE_LAMBDA) * p_uni) - math.log(p_uni))

    letters = "abcdefghijklmnopqrstuvwxyz "
    context = collections.Counter()
    for g, c in grams.items():
        context[g[:3]] += c
    quad = []
    for i in range(27 ** 4):
        g = "".join(letters[(i // 27 ** k) % 27] for k in (3, 2, 1, 0))
        p = (grams.get(g, 0) + 0.01) / (context.get(g[:3], 0) + 0.27)
        quad.append(min(65535, int(round(-math.log(p) * 256))))

    pool = bytearray()
    offsets = []
    for w in words:
        offsets.append(len(pool))
        pool += w.encode()
    offsets.append(len(pool))

    out = bytearray()
    out += b"WLNG" + struct.pack("<IIII", VERSION, len(words), len(pool), len(pair_list))
    out += struct.pack("<%dI" % len(offsets), *offsets)
    out += struct.pack("<%df" % len(logp), *logp)
    out += struct.pack("<%df" % len(name_logp), *name_logp)
    out += struct.pack("<%dI" % len(by_pattern), *by_pattern)
    while len(out) % 8:  # the reader aligns each array to its item size
        out += b"\0"
    out += struct.pack("<%dQ" % len(pair_list), *(k for k, _ in pair_list))
    out += struct.pack("<%df" % len(pair_list), *(b for _, b in pair_list))
    out += struct.pack("<f", pair_miss)
    out += struct.pack("<%df" % len(start_bonus), *start_bonus)
    out += struct.pack("<%df" % len(end_bonus), *end_bonus)
    initials = attribution_initials()
    initial_total = sum(initials.values()) + 26
    out += struct.pack("<26f", *(math.log((initials[c] + 1) / initial_total) for c in "abcdefghijklmnopqrstuvwxyz"))
    out += struct.pack("<%dH" % len(quad), *quad)
    out += pool
    while len(out) % 4:
        out += b"\0"
    print(f"{len(words)} words, {len(pair_list)} word pairs, {len(out)} bytes", file=sys.stderr)
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--quotations", type=int, metavar="N")
    args = parser.parse_args()
    if args.quotations is not None:
        # Half with an attribution, half without, in the order of their checksums.
        found = sorted({q for _, text in fortunes() if held_out(text) for q in [quotation(text)] if q},
                       key=lambda q: (zlib.crc32(q.encode()), q))
        signed = [q for q in found if " -- " in q]
        unsigned = [q for q in found if " -- " not in q]
        chosen = []
        for pair in zip(signed, unsigned):
            chosen.extend(pair)
        for q in chosen[:args.quotations]:
            print(q)
        return 0
    data = build()
    if args.check:
        with open(OUTPUT, "rb") as f:
            if f.read() != data:
                print(f"{OUTPUT} is out of date", file=sys.stderr)
                return 1
        return 0
    with open(OUTPUT, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
